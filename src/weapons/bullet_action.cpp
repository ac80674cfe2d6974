/*
 * Schedules the object's removal by method name, then moves it once per frame, so the distance
 * flown in its lifetime depends on the frame rate.
 */
#include "weapons/bullet_action.h"

#include "platform/core/scene.h"

namespace game {

plat::MethodTable BulletAction::DeclareMethods() {
    return plat::MethodTable().Add("RemoveBullet", &BulletAction::RemoveBullet);
}

void BulletAction::Start() { Invoke("RemoveBullet", kLifetime); }

void BulletAction::Update() { transform().Translate(bulletSpeed, plat::Space::Self); }

void BulletAction::RemoveBullet() { scene().Destroy(gameObject()); }

}  // namespace game
