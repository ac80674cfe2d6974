/*
 * Holds the behaviour shared by the three soldier kinds, with their differences looked up through
 * Traits. SoldierStart collects the components and the hit points, and SoldierContact opens or
 * closes the soldier to shots as it touches the Shooter trigger. SoldierUpdate turns presses and
 * holds into SoldierHit calls, then turns, removes or freezes the soldier. SoldierHit takes one
 * from bullets and picks a reaction or the death sequence, which reports the kill to GamePlay.
 */
#include "enemies/soldier_family.h"

#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "run/world_names.h"
#include "state/game_manager.h"
#include "state/equipped.h"
#include "state/pref_keys.h"
#include "weapons/shooting_area.h"

#include <cmath>

namespace game {

namespace {

void Deactivate(const plat::Handle<plat::GameObject>& o) {
    if (plat::GameObject* g = o.Get()) g->SetActive(false);
}

void Fire(const plat::Handle<plat::Animator>& a, std::string_view trigger) {
    if (plat::Animator* anim = a.Get()) anim->SetTrigger(trigger);
}

// Non-lethal reaction of the shielded soldier: first hit staggers, second drops the
// shield, later ones stagger again; a count below zero shows nothing.
void ShieldReaction(Korvu_Enemy_Sheild& s) {
    // With 3 hit points, the first hit leaves 2 and staggers, the second leaves 1 and drops the
    // shield, and the third leaves 0 and goes to DeathSequence instead.
    if (s.bullets > 0 && !s.hitted) {
        Fire(s.anim, soldier::kHitted);
        s.hitted = true;
    } else if (s.sheildFallen) {
        if (s.bullets > 0) Fire(s.anim, soldier::kHitted);
    } else if (s.bullets > 0) {
        Fire(s.anim, soldier::kSheildFall);
        s.sheildFallen = true;
    }
}

template <class S>
void NonLethal(S& s, SoldierKind kind) {
    if (Traits(kind).reaction == SoldierReaction::ShieldSequence) {
        // The reaction is a run-time value, so this branch is compiled for every kind; the
        // requires test keeps it valid for those without sheildFallen.
        if constexpr (requires { s.sheildFallen; }) ShieldReaction(s);
    } else {
        Fire(s.anim, soldier::kHitting);
    }
}

template <class S>
void DeathSequence(S& s) {
    Fire(s.anim, soldier::kDeath);
    if (VibrationAllowed() && s.ctx().vibration) s.ctx().vibration->Vibrate(soldier::kDeathVibrationMs);
    if (plat::GameObject* glow = s.highlighGlow.Get())
        if (auto* glowAnim = glow->template GetComponent<plat::Animator>()) glowAnim->SetTrigger(soldier::kShooted);
    // An unnamed clip is an empty slot: nothing to play.
    if (MusicAllowed() && s.audioClip)
        if (plat::AudioSource* src = s.audioSource.Get()) src->PlayOneShot(s.audioClip, 1.0f);
    // No further contacts may reach the body.
    if (plat::Collider* col = s.thisCol.Get()) s.scene().Destroy(*col);
    if (GamePlay* gp = GamePlay::instance.Get()) {
        gp->deadCount += 1;
        gp->enemyDead = true;
    }
    // With canShoot false, neither press test in SoldierUpdate can pass for the body.
    s.canShoot = false;
    Deactivate(s.laserRay);
    Deactivate(s.targeter);
    Deactivate(s.curser);
}

}  // namespace

template <class S>
void SoldierStart(S& s, SoldierKind kind) {
    Deactivate(s.extraElements);
    s.anim = s.template GetComponent<plat::Animator>();
    s.audioSource = s.template GetComponent<plat::AudioSource>();
    s.thisCol = s.template GetComponent<plat::Collider>();
    // Read once, so later changes in GamePlay do not reach this soldier. Without a GamePlay,
    // bullets keeps its default of 1 and one hit kills.
    if (const GamePlay* gp = GamePlay::instance.Get()) s.bullets = gp->*Traits(kind).hitPoints;
    if (s.audioClips.empty()) {
        // Nothing to draw from: the soldier dies silently rather than reading out of range.
        plat::log::Warn(Traits(kind).component, "audioClips is empty; no death sound");
        s.audioClip = {};
        return;
    }
    // Drawn once and kept until death. The list starts as five unnamed slots, so the draw can land
    // on one that DeathSequence leaves silent.
    const int r = s.ctx().random->Range(0, static_cast<int>(s.audioClips.size()));
    s.audioClip = s.audioClips[static_cast<std::size_t>(r)];
}

template <class S>
void SoldierUpdate(S& s, SoldierKind kind) {
    GamePlay* gp = GamePlay::instance.Get();
    if (!gp) return;
    const plat::Input& input = *s.ctx().input;
    const bool inArea = InShootingArea(input.PressPosition(), *gp, *s.ctx().screen);

    if (input.PressBegan() && s.canShoot && gp->bulletsCount > 0 && gp->gameOngoing && inArea) {
        SoldierHit(s, kind);
        // A second full hit: with 2 hit points, one press goes from 2 to 1 with a reaction, then
        // from 1 to 0 with the death.
        if (Traits(kind).twoHitsOnGunOne && EquippedGun(*s.ctx().prefs) == 1) SoldierHit(s, kind);
    }

    // Paced by this soldier, not by the gun's own fire rate.
    if (input.PressHeld() && s.canShoot && s.shootAgain && gp->bulletsCount > 0 && gp->continousShooting &&
        gp->gameOngoing && inArea) {
        // Holding does not hit at once: it books a hit 0.25 s ahead, and shootAgain stays false
        // until a hit sets it again, so frames in between book no more.
        s.Invoke(soldier::kCallShootAgain, soldier::kHeldHitInterval);
        s.shootAgain = false;
    }

    plat::Transform& t = s.transform();
    const plat::Vec3 me = t.position();
    const plat::Vec3 hero = gp->shootingPoint;
    // With the hero at x 0, z 0 and the soldier at x 0, z 10.25, this is atan2(10, 0) = 90
    // degrees, and the yaw below becomes -180, facing back along z. Once the soldier is past the
    // hero the angle is negative and it keeps its last rotation.
    s.angle = std::atan2(me.z - (hero.z + 0.25f), me.x - hero.x) * plat::kRad2Deg;
    if (s.angle > 0) {
        const float dt = s.ctx().time->deltaTime();
        t.SetRotation(plat::Quat::Slerp(t.rotation(), plat::Quat::Euler(0, -(s.angle + 90.0f), 0),
                                        dt * soldier::kTurnRate));
    }

    if (me.z <= soldier::kRemoveAtZ) {
        // The whole group goes: laser, zone and cursor live beside the soldier.
        plat::GameObject* group = s.gameObject().parent();
        plat::GameObject& target = group ? *group : s.gameObject();
        if (!target.destroyed()) s.scene().Destroy(target);
    }

    if (plat::Animator* a = s.anim.Get()) a->SetEnabled(gp->gameOngoing);
}

template <class S>
void SoldierHit(S& s, SoldierKind kind) {
    // Any hit, from a press or from CallShootAgain, lets a held press book the next one.
    s.shootAgain = true;
    s.bullets -= 1;
    if (plat::ParticleSystem* fx = s.blood.Get()) fx->Play();
    // Tested against exactly 0, so a hit landing after death takes bullets to -1 and cannot run
    // DeathSequence and count the kill twice.
    if (s.bullets != 0)
        NonLethal(s, kind);
    else
        DeathSequence(s);
}

template <class S>
void SoldierContact(S& s, plat::Collider& other, bool touching) {
    if (other.gameObject().CompareTag(world::ShooterTag)) s.canShoot = touching;
}

// The template bodies are in this source file, so each soldier class must be instantiated here for
// the header's calls to link; a new kind needs its own line.
#define KORVU_SOLDIER_INSTANTIATE(T)                \
    template void SoldierStart<T>(T&, SoldierKind);  \
    template void SoldierUpdate<T>(T&, SoldierKind); \
    template void SoldierHit<T>(T&, SoldierKind);    \
    template void SoldierContact<T>(T&, plat::Collider&, bool);

KORVU_SOLDIER_INSTANTIATE(Korvu_Enemy_01)
KORVU_SOLDIER_INSTANTIATE(Korvu_Enemy_kneel)
KORVU_SOLDIER_INSTANTIATE(Korvu_Enemy_Sheild)

#undef KORVU_SOLDIER_INSTANTIATE

}  // namespace game
