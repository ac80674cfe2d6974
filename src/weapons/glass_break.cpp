#include "weapons/glass_break.h"

#include "platform/core/scene.h"
#include "run/game_play.h"
#include "run/world_names.h"
#include "state/game_manager.h"
#include "weapons/shooting_area.h"

namespace game {

plat::MethodTable GlassBreak::DeclareMethods() { return plat::MethodTable().Add("EndThis", &GlassBreak::EndThis); }

void GlassBreak::Start() {
    anim = GetComponent<plat::Animator>();
    audioScr = GetComponent<plat::AudioSource>();
    breakGlass = true;
}

void GlassBreak::OnTriggerEnter(plat::Collider& other) {
    const plat::GameObject& o = other.gameObject();
    // Never cleared: a pane the volume has passed can still be shot while it is in view.
    if (o.CompareTag(world::ShooterTag)) canShoot = true;
    if (o.CompareTag(world::HeroTag)) Break(kHitBreakTrigger);
}

void GlassBreak::Update() {
    const plat::Input& input = *ctx().input;
    const GamePlay* gp = GamePlay::instance.Get();
    if (!gp || !input.PressReleased()) return;
    if (canShoot && gp->bulletsCount > 0 && !hitted && gp->gameOngoing &&
        InShootingArea(input.PressPosition(), *gp, *ctx().screen)) {
        Break(kBulletBreakTrigger);
        hitted = true;
    }
}

void GlassBreak::Break(std::string_view trigger) {
    if (plat::Animator* a = anim.Get()) a->SetTrigger(trigger);
    // The sound belongs to the first break: a pane that broke while sound was off stays
    // silent, even if sound is back on for a later shot at it.
    if (!breakGlass) return;
    breakGlass = false;
    if (MusicAllowed())
        if (plat::AudioSource* source = audioScr.Get()) source->PlayOneShot(audioClp, 1.0f);
}

void GlassBreak::EndThis() { scene().Destroy(gameObject()); }

}  // namespace game
