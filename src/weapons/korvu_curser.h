#pragma once
// The crosshair's kick on a shot. It answers every press the targets accept, not the
// gun's firing, so it also kicks when the gun is still busy with its last shot.
#include "platform/anim/animator.h"
#include "platform/core/object.h"

#include <string_view>

namespace game {

class KorvuCurser : public plat::Component {
public:
    static constexpr std::string_view kShootingTrigger = "Shooting";

    plat::Handle<plat::Animator> anim;

    void Start() override;
    void Update() override;
};

}  // namespace game
