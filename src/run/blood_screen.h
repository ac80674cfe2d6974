#pragma once
// The blood overlay shown while the hero has been shot. Its animation, slowed to last
// the run controller's bulletReleaseTime, calls HitBulletOff where it is to disappear.
#include "platform/core/component_cache.h"
#include "platform/core/object.h"
#include "platform/core/ui.h"

namespace game {

class BloodScreen : public plat::Behaviour<BloodScreen> {
public:
    static plat::MethodTable DeclareMethods();

    bool hitBulletEffectOn = false;

    void Start() override;
    // With reduced motion on, the overlay is fainter and barely pops.
    void OnPreRender() override;
    void HitBulletOff();

private:
    plat::ComponentCache<plat::UIImage> image_;
};

}  // namespace game
