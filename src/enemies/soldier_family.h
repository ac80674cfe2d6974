#pragma once
// The three enemy soldiers. They behave alike apart from the few points in kSoldierFamily:
// each component is SoldierBase under its own name, over the shared free functions below.
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/collider.h"
#include "platform/core/object.h"
#include "platform/core/render.h"
#include "run/game_play.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class SoldierKind { Standing, Kneeling, Shielded };
enum class SoldierReaction { Hitting, ShieldSequence };

struct SoldierTraits {
    std::string_view component;
    int GamePlay::*hitPoints;  // copied by the run controller from the equipped gun's row
    bool twoHitsOnGunOne;      // the second gun lands two hits per accepted press
    SoldierReaction reaction;  // what a non-lethal hit shows
};

// The table of differences; everything else is shared.
inline constexpr SoldierTraits kSoldierFamily[] = {
    {"Korvu_Enemy_01", &GamePlay::enemyStanding, true, SoldierReaction::Hitting},
    {"Korvu_Enemy_kneel", &GamePlay::enemyKneel, false, SoldierReaction::Hitting},
    {"Korvu_Enemy_Sheild", &GamePlay::enemySheild, false, SoldierReaction::ShieldSequence},
};
constexpr const SoldierTraits& Traits(SoldierKind k) { return kSoldierFamily[static_cast<int>(k)]; }

namespace soldier {
inline constexpr std::string_view kHitting = "Hitting";
inline constexpr std::string_view kDeath = "Death";
inline constexpr std::string_view kHitted = "Hitted";
inline constexpr std::string_view kSheildFall = "SheildFall";
inline constexpr std::string_view kShooted = "Shooted";  // on the highlight glow
inline constexpr std::string_view kCallShootAgain = "CallShootAgain";
inline constexpr float kHeldHitInterval = 0.25f;
inline constexpr int kDeathVibrationMs = 35;
inline constexpr float kRemoveAtZ = -0.5f;
inline constexpr float kTurnRate = 100.0f;  // slerp factor per second of frame time
inline constexpr int kDeathClipSlots = 5;
}  // namespace soldier

// Shared steps; S is one of the three components below.
template <class S> void SoldierStart(S& s, SoldierKind kind);
template <class S> void SoldierUpdate(S& s, SoldierKind kind);
template <class S> void SoldierHit(S& s, SoldierKind kind);
template <class S> void SoldierContact(S& s, plat::Collider& other, bool touching);

// The fields and hooks every soldier has; each kind is this base under its own name.
template <class Self, SoldierKind Kind>
class SoldierBase : public plat::Behaviour<Self> {
public:
    static constexpr SoldierKind kKind = Kind;
    static plat::MethodTable DeclareMethods() {
        return plat::MethodTable().Add(std::string(soldier::kCallShootAgain), &SoldierBase::CallShootAgain);
    }

    plat::Handle<plat::GameObject> extraElements;
    plat::Handle<plat::Animator> anim;
    bool canShoot = false;
    bool shootAgain = true;
    float angle = 0;
    int bullets = 1;
    plat::Handle<plat::GameObject> laserRay;
    plat::Handle<plat::GameObject> targeter;
    plat::Handle<plat::GameObject> curser;
    plat::Handle<plat::GameObject> highlighGlow;
    plat::Handle<plat::AudioSource> audioSource;
    std::vector<plat::AudioClip> audioClips = std::vector<plat::AudioClip>(soldier::kDeathClipSlots);
    plat::AudioClip audioClip;
    plat::Handle<plat::Collider> thisCol;
    plat::Handle<plat::ParticleSystem> blood;

    void Start() override { SoldierStart(self(), kKind); }
    void Update() override { SoldierUpdate(self(), kKind); }
    void OnTriggerEnter(plat::Collider& other) override { SoldierContact(self(), other, true); }
    void OnTriggerExit(plat::Collider& other) override { SoldierContact(self(), other, false); }
    void Dead() { SoldierHit(self(), kKind); }
    void CallShootAgain() { Dead(); }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

class Korvu_Enemy_01 : public SoldierBase<Korvu_Enemy_01, SoldierKind::Standing> {};

class Korvu_Enemy_kneel : public SoldierBase<Korvu_Enemy_kneel, SoldierKind::Kneeling> {};

class Korvu_Enemy_Sheild : public SoldierBase<Korvu_Enemy_Sheild, SoldierKind::Shielded> {
public:
    bool hitted = false;
    bool sheildFallen = false;
};

}  // namespace game
