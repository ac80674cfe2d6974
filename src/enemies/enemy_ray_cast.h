#pragma once
// A gunman's laser sight: draws a short line and casts a longer ray each frame, telling
// the cursor whether it has a line on the hero's target object.
#include "platform/core/object.h"
#include "platform/core/render.h"

#include <string_view>

namespace game {

class EnemyTargeter;
class TargetAnimController;

class EnemyRayCast : public plat::Component {
public:
    static constexpr std::string_view kHeroTarget = "Korvu_TheTargeter";

    // Fixed here, not a scene value: the drawn line is a third of it.
    const float range = 35.0f;
    plat::Handle<plat::LineRenderer> lineRend;
    plat::Handle<plat::GameObject> shooterCol;
    plat::Handle<plat::GameObject> targetObj;
    plat::Handle<EnemyTargeter> enemyTarget;
    plat::Handle<TargetAnimController> tarCur;

    void Start() override;
    void Update() override;
    void CheckRayCast();
};

}  // namespace game
