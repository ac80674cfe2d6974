#include "run/cam_animations.h"

#include "platform/anim/animator.h"
#include "run/effect_names.h"
#include "run/game_play.h"
#include "run/motion_comfort.h"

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
        // The end is judged on the full roll, so a scaled-down roll lasts just as long.
        if (rollDegrees_ < kRollEndDegrees) {
            rollDegrees_ = rotationVal * plat::kRad2Deg;
            t.SetLocalRotation(plat::Quat::Euler(0, 0, rollDegrees_ * MotionScale(ctx())));
            rotationVal *= kRollGrowth;
        } else {
            t.SetLocalRotation(plat::Quat::Identity());
            Trigger(fx::kSettle);
            rotationVal = kRollStart;
            rollDegrees_ = 0;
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

void CamAnimations::OnPreRender() {
    const float scale = MotionScale(ctx());
    plat::GameObject* cam = tempCam.Get();
    if (scale >= 1.0f || !cam) return;
    // The shaker rests at no offset and no turn, so scaling its pose scales the shake.
    plat::Transform& t = cam->transform();
    t.SetLocalPosition(t.localPosition() * scale);
    t.SetLocalRotation(plat::Quat::Slerp(plat::Quat::Identity(), t.localRotation(), scale));
}

}  // namespace game
