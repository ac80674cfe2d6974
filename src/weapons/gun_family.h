#pragma once
// The six gun controllers. A gun keeps no magazine: every bullet comes out of the run's
// shared count, and a gun only decides whether a press spends one. The six differ in a
// handful of columns (GunTraits, one row per gun below); everything else (the firing
// gate, the sounds, pick-ups, lowering an empty gun) is one set of steps in `gunfamily`,
// run on a GunParts view of whichever controller calls it.
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/render.h"
#include "platform/core/services.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace game {

class GamePlay;

// Names shared with the guns' animation graphs; the graphs are content, so these
// spellings are a contract with them.
namespace gunanim {
inline constexpr std::string_view kIdle = "Idle";
inline constexpr std::string_view kReload = "Reload";
inline constexpr std::string_view kFiring = "Firing";
inline constexpr std::string_view kFiring2 = "Firing_2";
inline constexpr std::string_view kFireout = "Fireout";
inline constexpr std::string_view kLoopFire = "LoopFire";
inline constexpr std::string_view kFireTrigger = "Fire";
inline constexpr std::string_view kReloadTrigger = "Reload";
inline constexpr std::string_view kShooting = "Shooting";
inline constexpr std::string_view kGunOut = "GunOut";
}  // namespace gunanim

// The scheduled call that carries held fire, one bullet per call.
inline constexpr std::string_view kContinousFiring = "ContinousFiring";

enum class FireMode : std::uint8_t { Single, TwoPerPress, Continuous };

// What a press does, step by step, in the order a gun does it.
enum class PressStep : std::uint8_t {
    Shoot,        // spend a bullet
    TriggerFire,  // the "Fire" trigger
    ArmSecond,    // arm the dual pistol's second bullet
    Effect0,      // play muzzle effect 0
    Effect1,      // play muzzle effect 1 (the dual pistol's other hand)
    StartChain,   // schedule held fire after one interval
};

// A short fixed list usable in constant tables.
template <class T, std::size_t N>
struct ShortList {
    std::array<T, N> items{};
    std::size_t size = 0;
    constexpr ShortList() = default;
    constexpr ShortList(std::initializer_list<T> values) {
        for (const T& v : values) items[size++] = v;
    }
    constexpr bool Contains(const T& v) const {
        for (std::size_t i = 0; i < size; ++i)
            if (items[i] == v) return true;
        return false;
    }
    constexpr const T* begin() const { return items.data(); }
    constexpr const T* end() const { return items.data() + size; }
    constexpr bool empty() const { return size == 0; }
};

struct GunTraits {
    FireMode mode;
    ShortList<std::string_view, 3> pressStates;  // a press fires only while the gun plays one of these
    bool pressNeedsFirstTime;                    // and only once the first-run control windows are done
    ShortList<PressStep, 4> press;
    ShortList<std::string_view, 3> heldStates;  // held fire goes on only in these (continuous guns)
    bool holdRestartsFire;                      // a hold restarts a stopped effect and chain, and re-fires from rest
    bool resetsFireInLoop;                      // the "Fire" trigger is dropped while the fire loop plays
};

namespace gunfamily {
using enum FireMode;
using enum PressStep;
using namespace gunanim;

// The family, one row per gun ("restart" is holdRestartsFire, "reset" resetsFireInLoop).
//                                          mode         press accepted in             "FirstTime"  press action, in order                    held in                       restart   reset
inline constexpr GunTraits kPistol{         Single,      {kIdle, kReload},             true,        {Shoot, TriggerFire, Effect0},             {},                           false,    false};
inline constexpr GunTraits kDualPistol{     TwoPerPress, {kIdle, kReload},             false,       {TriggerFire, ArmSecond, Shoot, Effect1},  {},                           false,    false};
inline constexpr GunTraits kShotGun{        Single,      {kIdle, kReload},             false,       {Shoot, TriggerFire, Effect0},             {},                           false,    false};
inline constexpr GunTraits kRifle{          Continuous,  {kIdle, kReload},             false,       {Shoot, TriggerFire, Effect0, StartChain}, {kFiring},                    false,    false};
inline constexpr GunTraits kSMG{            Continuous,  {kIdle, kFiring, kReload},    false,       {Shoot, TriggerFire, Effect0, StartChain}, {kFiring},                    false,    false};
inline constexpr GunTraits kMachineGun{     Continuous,  {kIdle, kFireout, kReload},   false,       {Shoot, TriggerFire, Effect0, StartChain}, {kLoopFire, kIdle, kFireout}, true,     true};
}  // namespace gunfamily

// One controller's fields as the shared steps read and write them.
struct GunParts {
    plat::Component& gun;  // the controller: its object, context and scheduled calls
    const GunTraits& traits;
    plat::Handle<plat::Animator>& anim;
    plat::Handle<plat::AudioSource>& audioSource;
    std::span<const plat::Handle<plat::ParticleSystem>> effects;
    const plat::AudioClip& gunIn;
    const plat::AudioClip& fire;
    const plat::AudioClip& reload;
    const plat::AudioClip& gunOut;
    const plat::AudioClip& ammo;
    bool& gunOutSnd;
    bool& gunInSnd;
    float bulletShootingSpeed = 0;
    bool* secBullet = nullptr;
};

namespace gunfamily {

// Whether a press at `pos` may fire: the run is on, the world moves, the press is inside
// the shooting area and a bullet is left.
bool FiringGate(const GamePlay& gp, plat::Vec2 pos, const plat::Screen& screen);

void Start(const GunParts& g);
void Update(const GunParts& g);
void ShootingBullet(const GunParts& g);
void PlaySoundClip(const GunParts& g, const plat::AudioClip& clip);
void ContinousFiring(const GunParts& g);

}  // namespace gunfamily

// The view of any of the six controllers below.
template <class Gun>
GunParts PartsOf(Gun& g) {
    std::span<const plat::Handle<plat::ParticleSystem>> effects;
    if constexpr (requires { g.particleAnim.size(); })
        effects = g.particleAnim;
    else
        effects = std::span(&g.particleAnim, 1);
    GunParts p{g, Gun::kTraits, g.anim, g.audioSource, effects, g.gunIn, g.fire, g.reload, g.gunOut, g.ammo,
               g.gunOutSnd, g.gunInSnd, 0.0f, nullptr};
    if constexpr (requires { g.bulletShootingSpeed; }) p.bulletShootingSpeed = g.bulletShootingSpeed;
    if constexpr (requires { g.secBullet; }) p.secBullet = &g.secBullet;
    return p;
}

// The fields and hooks every controller has; each gun is this under its own name, with
// its row of GunTraits and the few fields only it has.
template <class Self, class Effects = plat::Handle<plat::ParticleSystem>>
class GunController : public plat::Behaviour<Self> {
public:
    Effects particleAnim;
    plat::Handle<plat::Animator> anim;
    plat::Handle<plat::AudioSource> audioSource;
    plat::AudioClip gunIn, fire, reload, gunOut, ammo;
    bool gunOutSnd = true;
    bool gunInSnd = false;

    void Start() override { gunfamily::Start(PartsOf(self())); }
    void Update() override { gunfamily::Update(PartsOf(self())); }
    void ShootingBullet() { gunfamily::ShootingBullet(PartsOf(self())); }
    void PlaySoundClip(const plat::AudioClip& clip) { gunfamily::PlaySoundClip(PartsOf(self()), clip); }

protected:
    Self& self() { return static_cast<Self&>(*this); }
};

// The guns that keep firing while the press is held, one bullet per scheduled call.
template <class Self>
class HeldFireGun : public GunController<Self> {
public:
    static plat::MethodTable DeclareMethods() {
        return plat::MethodTable().Add(std::string(kContinousFiring), &HeldFireGun::ContinousFiring);
    }

    float bulletShootingSpeed = 0.05f;

    void ContinousFiring() { gunfamily::ContinousFiring(PartsOf(this->self())); }
};

class FPSPistol : public GunController<FPSPistol> {
public:
    static constexpr const GunTraits& kTraits = gunfamily::kPistol;
};

class FPS_Dual_Pistol : public GunController<FPS_Dual_Pistol, std::array<plat::Handle<plat::ParticleSystem>, 2>> {
public:
    static constexpr const GunTraits& kTraits = gunfamily::kDualPistol;
    bool secBullet = false;
};

class FPS_Shot_Gun : public GunController<FPS_Shot_Gun> {
public:
    static constexpr const GunTraits& kTraits = gunfamily::kShotGun;
};

class FPS_Rifle : public HeldFireGun<FPS_Rifle> {
public:
    static constexpr const GunTraits& kTraits = gunfamily::kRifle;
};

class FPS_SMG : public HeldFireGun<FPS_SMG> {
public:
    static constexpr const GunTraits& kTraits = gunfamily::kSMG;
};

class FPS_MachineGun : public HeldFireGun<FPS_MachineGun> {
public:
    static constexpr const GunTraits& kTraits = gunfamily::kMachineGun;
    plat::AudioClip charge, loopFire;  // for the scene's own use; the controller never plays them
};

}  // namespace game
