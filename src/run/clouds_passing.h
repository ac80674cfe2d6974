#pragma once
// A cloud drifting towards the hero while fading in; once behind the hero it makes way
// for a new one.
#include "platform/core/object.h"
#include "platform/core/render.h"

#include <string>
#include <vector>

namespace game {

class CloudsPassing : public plat::Component {
public:
    float cloudDisp = 0.001f;
    std::vector<std::string> cloudImg = std::vector<std::string>(4);
    plat::Handle<plat::SpriteRenderer> rend;

    void Start() override;
    void Update() override;
};

}  // namespace game
