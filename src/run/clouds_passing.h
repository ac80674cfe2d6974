#pragma once
// A cloud drifting towards the hero while fading in; once behind the hero it makes way
// for a new one.
#include "platform/core/object.h"
#include "platform/core/render.h"
#include "run/picture_names.h"

namespace game {

class CloudsPassing : public plat::Component {
public:
    float cloudDisp = 0.001f;
    PictureNames cloudImg = PictureNames::Blank(4);
    plat::Handle<plat::SpriteRenderer> rend;

    void Start() override;
    void Update() override;
};

}  // namespace game
