#include "weapons/gun_family.h"

#include "platform/core/prefs_api.h"
#include "run/game_play.h"
#include "state/game_manager.h"
#include "state/pref_keys.h"
#include "weapons/shooting_area.h"

#include <string>

namespace game::gunfamily {

namespace {

plat::ParticleSystem* Effect(const GunParts& g, std::size_t index) {
    return index < g.effects.size() ? g.effects[index].Get() : nullptr;
}

void PlayEffect(const GunParts& g, std::size_t index) {
    if (plat::ParticleSystem* fx = Effect(g, index)) fx->Play();
}

// Held fire is off: the chain ends at its next step, and the looping effect and sound run out.
void StopHeldFire(const GunParts& g, plat::Animator& anim) {
    anim.SetBool(kShooting, false);
    if (plat::ParticleSystem* fx = Effect(g, 0)) fx->loop = false;
    if (plat::AudioSource* audio = g.audioSource.Get()) audio->loop = false;
    anim.speed = 1;
}

void Press(const GunParts& g, plat::Animator& anim) {
    for (const PressStep step : g.traits.press) {
        switch (step) {
            case Shoot: ShootingBullet(g); break;
            case TriggerFire: anim.SetTrigger(kFireTrigger); break;
            case ArmSecond:
                if (g.secBullet) *g.secBullet = true;
                break;
            case Effect0: PlayEffect(g, 0); break;
            case Effect1: PlayEffect(g, 1); break;
            case StartChain: g.gun.Invoke(kContinousFiring, g.bulletShootingSpeed); break;
        }
    }
}

void SecondBullet(const GunParts& g, GamePlay& gp, const std::string& state) {
    if (state != kFiring2 || !g.secBullet || !*g.secBullet) return;
    // The second shot needs its own bullet; with none left it is simply dropped.
    *g.secBullet = false;
    if (gp.bulletsCount > 0) {
        ShootingBullet(g);
        PlayEffect(g, 0);
    }
}

void Hold(const GunParts& g, GamePlay& gp, plat::Animator& anim, const std::string& state, bool gate) {
    const plat::Input& input = *g.gun.ctx().input;
    if (!input.PressHeld() || !g.traits.heldStates.Contains(state) || !gate) {
        StopHeldFire(g, anim);
        return;
    }
    anim.SetBool(kShooting, true);
    gp.continousShooting = true;
    anim.speed = 1;
    plat::ParticleSystem* fx = Effect(g, 0);
    if (fx) fx->loop = true;
    if (plat::AudioSource* audio = g.audioSource.Get()) audio->loop = true;
    if (!g.traits.holdRestartsFire) return;
    // The machine gun picks held fire up again on its own: once its effect has run out
    // (a press that began mid-loop, a reload, a slide back into the area) a new chain starts.
    if (fx && !fx->isPlaying()) {
        fx->Play();
        anim.SetBool(kShooting, true);
        ContinousFiring(g);
    }
    if (state == kIdle || state == kFireout) anim.SetTrigger(kFireTrigger);
}

void Release(const GunParts& g, GamePlay& gp, plat::Animator& anim) {
    if (!g.gun.ctx().input->PressReleased()) return;
    StopHeldFire(g, anim);
    gp.continousShooting = false;
}

void PickUp(const GunParts& g, GamePlay& gp, plat::Animator& anim) {
    if (!gp.picupAmmo) return;
    gp.picupAmmo = false;
    // A lowered gun comes up by itself once the bullets count; only a gun that is up reloads.
    if (!anim.GetBool(kGunOut)) {
        anim.SetTrigger(kReloadTrigger);
        PlaySoundClip(g, g.reload);
    }
    PlaySoundClip(g, g.ammo);
}

void LowerOrRaise(const GunParts& g, const GamePlay& gp, plat::Animator& anim) {
    if (gp.bulletsCount <= 0) {
        anim.SetBool(kGunOut, true);
        if (!g.gunOutSnd) {
            PlaySoundClip(g, g.gunOut);
            g.gunOutSnd = true;
            g.gunInSnd = false;
        }
    } else {
        anim.SetBool(kGunOut, false);
        if (!g.gunInSnd) {
            PlaySoundClip(g, g.gunIn);
            g.gunOutSnd = false;
            g.gunInSnd = true;
        }
    }
}

}  // namespace

bool FiringGate(const GamePlay& gp, plat::Vec2 pos, const plat::Screen& screen) {
    return gp.gameOngoing && InShootingArea(pos, gp, screen) && gp.bulletsCount > 0 && gp.BuildingsPan;
}

void Start(const GunParts& g) {
    g.audioSource = g.gun.GetComponent<plat::AudioSource>();
    g.anim = g.gun.GetComponent<plat::Animator>();
    // Every run starts empty-handed, so the gun starts lowered and silent.
    if (plat::Animator* anim = g.anim.Get()) anim->SetBool(kGunOut, true);
}

void Update(const GunParts& g) {
    GamePlay* gp = GamePlay::instance.Get();
    plat::Animator* anim = g.anim.Get();
    if (!gp || !anim) return;
    const plat::Context& ctx = g.gun.ctx();
    const plat::Input& input = *ctx.input;
    // The state only changes in the animation phase, after every frame step.
    const std::string state = anim->GetCurrentStateName();
    // Read again at every step: a step before may have spent the last bullet.
    auto gate = [&] { return FiringGate(*gp, input.PressPosition(), *ctx.screen); };

    if (input.PressBegan() && g.traits.pressStates.Contains(state) &&
        (!g.traits.pressNeedsFirstTime || ctx.prefs->GetInt(keys::FirstTime) == 1) && gate())
        Press(g, *anim);

    switch (g.traits.mode) {
        case Single: break;
        case TwoPerPress: SecondBullet(g, *gp, state); break;
        case Continuous:
            Hold(g, *gp, *anim, state, gate());
            Release(g, *gp, *anim);
            if (g.traits.resetsFireInLoop && state == kLoopFire) anim->ResetTrigger(kFireTrigger);
            break;
    }

    PickUp(g, *gp, *anim);
    LowerOrRaise(g, *gp, *anim);
}

void ShootingBullet(const GunParts& g) {
    GamePlay* gp = GamePlay::instance.Get();
    if (!gp) return;
    PlaySoundClip(g, g.fire);
    gp->bulletsCount -= 1;
}

void PlaySoundClip(const GunParts& g, const plat::AudioClip& clip) {
    if (!MusicAllowed()) return;
    if (plat::AudioSource* audio = g.audioSource.Get()) audio->PlayOneShot(clip, 1.0f);
}

void ContinousFiring(const GunParts& g) {
    GamePlay* gp = GamePlay::instance.Get();
    plat::Animator* anim = g.anim.Get();
    // Checked before every bullet, so a release or an empty count ends every chain at its next step.
    if (!gp || !anim || !anim->GetBool(kShooting) || gp->bulletsCount <= 0) return;
    g.gun.Invoke(kContinousFiring, g.bulletShootingSpeed);
    ShootingBullet(g);
}

}  // namespace game::gunfamily
