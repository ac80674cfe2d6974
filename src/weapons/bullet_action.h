#pragma once
// A bullet object that flies a fixed step per frame along its own axes and removes
// itself after two seconds.
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace game {

class BulletAction : public plat::Behaviour<BulletAction> {
public:
    static constexpr float kLifetime = 2.0f;
    static plat::MethodTable DeclareMethods();

    plat::Vec3 bulletSpeed;  // per frame, set by the scene

    void Start() override;
    void Update() override;
    void RemoveBullet();
};

}  // namespace game
