#pragma once
// The kill indicator: flashes red when an enemy dies and returns to its resting colour
// a quarter of a second later.
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ui.h"

namespace game {

class UIKillMode : public plat::Behaviour<UIKillMode> {
public:
    static plat::MethodTable DeclareMethods();

    plat::Handle<plat::UIImage> image;  // the indicator, taken on start
    plat::Color32 color;                // the colour last set

    void Start() override;
    void Update() override;
    void BackMode();

private:
    void SetColor(plat::Color32 c);
};

}  // namespace game
