#include "run/cam_animations.h"

#include "platform/anim/animator.h"
#include "run/effect_names.h"
#include "run/game_play.h"

namespace game {

namespace {
constexpr float kRollStart = 0.05f;
constexpr float kRollGrowth = 1.06f;
constexpr float kRollEndDegrees = 340.0f;
constexpr float kSlowMotion = 0.05f;
}  // namespace

void CamAnimations::Trigger(std::string_view name) {
    if (auto* cam = tempCam.Get())
        if (auto* anim = cam->GetComponent<plat::Animator>()) anim->SetTrigger(name);
}

void CamAnimations::Update() {
    plat::Time& time = *ctx().time;
    if (GamePlay* gp = GamePlay::instance.Get()) {
        // A second flipper mid-roll only restarts the slow motion; the roll carries on.
        if (gp->flippingCam) {
            gp->flippingCam = false;
            scaleDown = true;
            rotationMode = true;
            time.SetTimeScale(kSlowMotion);
        }
        // Not gated on the run being on: a crash ends the run in the same contact.
        if (gp->camShake) {
            gp->camShake = false;
            Trigger(fx::kShake);
        }
    }

    if (scaleDown) {
        plat::Transform& t = transform();
        if (t.localEulerAngles().z < kRollEndDegrees) {
            t.SetLocalRotation(plat::Quat::Euler(0, 0, rotationVal * plat::kRad2Deg));
            rotationVal *= kRollGrowth;
        } else {
            t.SetLocalRotation(plat::Quat::Identity());
            Trigger(fx::kSettle);
            rotationVal = kRollStart;
            scaleDown = false;
        }
    }

    if (rotationMode) {
        const float scale = time.timeScale();
        if (scale < 1.0f) {
            time.SetTimeScale(scale * tempScaleval);
        } else if (scale > 1.0f) {
            time.SetTimeScale(1.0f);
            rotationMode = false;
        }
    }
}

}  // namespace game
