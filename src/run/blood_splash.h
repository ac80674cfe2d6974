#pragma once
// One splash of blood: pops up from a tenth of its size to full size while it fades,
// then removes itself. The picture is a UI image on its object (or a sprite).
#include "platform/core/component_cache.h"
#include "platform/core/object.h"
#include "platform/core/render.h"
#include "platform/core/ui.h"
#include "run/picture_names.h"

#include <cstdint>
#include <string>

namespace game {

class BloodSplash : public plat::Component {
public:
    PictureNames splashes = PictureNames::Blank(1);  // pictures to choose from
    bool animNow = true;                              // still growing
    float animateVal = 0.2f;
    float animateSmooth = 0.85f;
    std::uint8_t tintVal = 255;  // current alpha

    void Start() override;
    void Update() override;

private:
    void SetPicture(const std::string& sprite);
    void SetAlpha(std::uint8_t alpha);

    plat::ComponentCache<plat::UIImage> image_;
    plat::ComponentCache<plat::SpriteRenderer> renderer_;
};

}  // namespace game
