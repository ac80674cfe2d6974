#pragma once
// Draws its object see-through while the run controller's gameStartAgain is set (the
// grace after a continue), and opaque otherwise, rewritten every frame. It also holds the
// game's table of the four blend modes of the standard lit material.
#include "platform/core/object.h"
#include "platform/core/render.h"

namespace game {

class RestartAgainMode : public plat::Component {
public:
    enum BlendMode { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

    static constexpr int kOpaqueAlpha = 255;
    static constexpr int kSeeThroughAlpha = 50;

    plat::Handle<plat::Renderer> rend;

    void Start() override;
    void Update() override;

    // Writes the blend mode's integer properties, keywords and render queue, in that
    // order; a value that is not a BlendMode changes nothing.
    static void ChangeRenderMode(plat::Material& standardShaderMaterial, int blendMode);

private:
    void Show(BlendMode mode, int alpha);
};

}  // namespace game
