/*
 * While the cursor is active, casts a ray forward each frame and stores in the cursor's
 * canShootNow whether it met the hero's target object. Once the cursor is inactive it clears the
 * zone's flag instead, and EnemyTargeter then hides the cursor.
 */
#include "enemies/enemy_ray_cast.h"

#include "enemies/enemy_targeter.h"
#include "enemies/target_anim_controller.h"
#include "platform/core/collider.h"
#include "platform/core/services.h"

namespace game {

void EnemyRayCast::Start() {
    lineRend = GetComponent<plat::LineRenderer>();
    if (auto* line = lineRend.Get()) {
        line->SetPosition(0, {0, 0, 0});
        line->SetPosition(1, {0, 0, range / 3});
    }
    if (auto* o = shooterCol.Get()) enemyTarget = o->GetComponent<EnemyTargeter>();
    if (auto* o = targetObj.Get()) tarCur = o->GetComponent<TargetAnimController>();
}

void EnemyRayCast::Update() {
    auto* cur = tarCur.Get();
    if (cur && cur->thisIsActive) {
        CheckRayCast();
    } else if (auto* zone = enemyTarget.Get()) {
        zone->thisIsActive = false;  // fired (or gone): the cursor stays hidden for good
    }
}

void EnemyRayCast::CheckRayCast() {
    auto* cur = tarCur.Get();
    if (!cur || !ctx().physics) return;
    const auto hit = ctx().physics->Raycast(transform().position(), transform().forward(), range);
    // A miss keeps the last verdict.
    if (!hit || !hit->collider) return;
    // Any other object in the way makes this false, and angleCompleted then replays the aim
    // instead of firing.
    cur->canShootNow = hit->collider->gameObject().name() == kHeroTarget;
}

}  // namespace game
