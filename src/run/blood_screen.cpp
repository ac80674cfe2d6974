#include "run/blood_screen.h"

#include "platform/anim/animator.h"
#include "platform/core/ui.h"
#include "run/effect_names.h"
#include "run/game_play.h"
#include "run/motion_comfort.h"

namespace game {

plat::MethodTable BloodScreen::DeclareMethods() {
    return plat::MethodTable().Add(std::string(fx::kHitBulletOff), &BloodScreen::HitBulletOff);
}

void BloodScreen::Start() {
    hitBulletEffectOn = true;
    GamePlay* gp = GamePlay::instance.Get();
    auto* anim = GetComponent<plat::Animator>();
    if (gp && anim) anim->speed = 1.0f / gp->bulletReleaseTime;
}

void BloodScreen::OnPreRender() {
    const float scale = MotionScale(ctx());
    if (auto* image = image_.Get(gameObject()))
        image->color.a = static_cast<std::uint8_t>(255.0f * scale + 0.5f);
    if (scale >= 1.0f) return;
    // The animation sets the pop each frame; only its distance from rest shrinks.
    plat::Vec3 s = transform().localScale();
    s.x = 1.0f + (s.x - 1.0f) * scale;
    s.y = 1.0f + (s.y - 1.0f) * scale;
    transform().SetLocalScale(s);
}

void BloodScreen::HitBulletOff() {
    hitBulletEffectOn = false;
    // The run controller hides the overlay once the flag is down.
    if (GamePlay* gp = GamePlay::instance.Get()) gp->bulletHitted = false;
}

}  // namespace game
