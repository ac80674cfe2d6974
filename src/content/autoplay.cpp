// The autoplay bot: plays through the same input path as a player. In a run it picks a
// lane a few times a second: clear of buildings, out of the cops' sight, lined up with
// the nearest live soldier in range, or on the way to a pick-up when bullets run low. It
// taps while something is in the shooter volume and closes the first-run windows.
// Headless soaks and the balance runs use it.
#include "content/scenes.h"
#include "enemies/cop_shooter.h"
#include "enemies/heli_copter.h"
#include "enemies/soldier_family.h"
#include "platform/core/collider.h"
#include "platform/core/services.h"
#include "run/game_play.h"
#include "run/player_movements.h"
#include "run/world_names.h"
#include "weapons/glass_break.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace game {
namespace {

constexpr int kTapEvery = 8;  // frames between taps, about what a thumb manages
constexpr float kLookAhead = 70.0f;
constexpr float kLowOnBullets = 12;
constexpr float kSafeAhead = 36.0f;  // units of free way the bot wants before it

struct Box {
    plat::Vec3 lo, hi;
    float x() const { return 0.5f * (lo.x + hi.x); }
    float z() const { return 0.5f * (lo.z + hi.z); }
};

Box BoundsOf(const plat::Collider& c) {
    Box b;
    c.WorldBounds(b.lo, b.hi);
    return b;
}

// What a collider's object is to the bot: the first component of each class it looks
// for, as GetComponent finds them. Worked out when the collider is first seen and again
// only when its object's components change, not with casts every frame.
struct Kind {
    std::uint32_t generation = 0;  // the collider's: a slot's next tenant is someone else
    std::uint32_t version = 0;     // of its object's component list
    const Korvu_Enemy_01* standing = nullptr;
    const Korvu_Enemy_kneel* kneeling = nullptr;
    const Korvu_Enemy_Sheild* shielded = nullptr;
    const HeliCopter* heli = nullptr;
    const GlassBreak* glass = nullptr;
    const CopShooter* cop = nullptr;

    bool soldier() const { return standing || kneeling || shielded; }
    // A component marked for destruction is still listed until the frame's end, but
    // GetComponent already passes it by.
    bool stale() const {
        const plat::Component* found[] = {standing, kneeling, shielded, heli, glass, cop};
        return std::any_of(std::begin(found), std::end(found),
                           [](const plat::Component* c) { return c && c->destroyed(); });
    }
};

template <class S>
bool Touched(const S* s) {
    return s && s->canShoot;
}

class AutoplayBot : public plat::InputSource {
public:
    explicit AutoplayBot(std::uint64_t seed) : random_(seed ^ 0x5eedb07ULL) {}

    plat::InputState Sample(plat::Engine& engine, plat::GameObject*& forced) override {
        plat::InputState s;
        const auto frame = engine.time().frameCount();
        const float w = static_cast<float>(engine.screen().width());
        const float h = static_cast<float>(engine.screen().height());
        const plat::Vec2 aim{w * 0.5f, h * 0.4f};
        if (held_) {  // every press is a tap: released on the next frame
            s.pressReleased = true;
            s.position = lastPress_;
            s.acceleration = lastTilt_;  // the phone stays tilted through a tap
            held_ = false;
            return s;
        }
        GamePlay* gp = GamePlay::instance.Get();
        plat::GameObject* hero = gp ? gp->newPlayer.Get() : nullptr;
        if (!gp || !hero || !engine.scene()) {
            s.acceleration = {0.6f * std::sin(static_cast<float>(frame) / 40.0f), 0, 0};
            if (frame % 20 == 0) Press(s, aim);
            return s;
        }
        if (plat::GameObject* close = OpenWindowButton(*gp); close && frame % 15 == 0) {
            if (auto p = engine.ScreenPointOf(*close)) {
                forced = close;
                Press(s, *p);
                return s;
            }
        }
        const plat::Vec3 me = hero->transform().position();
        copFrames_ = gp->heroTargeted ? copFrames_ + 1 : 0;
        if (frame % 4 == 0 || frame < lastPick_) {
            lane_ = PickLane(*engine.scene(), *gp, me);
            lastPick_ = frame;
        }
        s.acceleration = {std::clamp((lane_ - me.x) / 1.5f, -1.0f, 1.0f) + random_.Range(-0.03f, 0.03f), 0, 0};
        lastTilt_ = s.acceleration;
        if (gp->bulletsCount > 0 && gp->gameOngoing && frame >= lastTap_ + kTapEvery &&
            SomethingToShoot(*engine.scene())) {
            Press(s, aim);
            lastTap_ = frame;
        }
        return s;
    }

private:
    void Press(plat::InputState& s, plat::Vec2 at) {
        s.pressBegan = s.pressHeld = true;
        s.position = at;
        lastPress_ = at;
        held_ = true;
    }

    static plat::GameObject* OpenWindowButton(GamePlay& gp) {
        for (auto* w : {gp.controlWindow1.Get(), gp.controlWindow2.Get(), gp.controlWindow3.Get()})
            if (w && w->activeInHierarchy())
                if (auto* close = w->FindChild("Close")) return close;
        return nullptr;
    }

    const Kind& KindOf(const plat::Collider& c) {
        const std::uint32_t slot = c.slot();
        if (slot >= kinds_.size()) kinds_.resize(slot + 1);
        Kind& k = kinds_[slot];
        const plat::GameObject& o = c.gameObject();
        // In this order: the cached pointers are only looked at while they are still ours.
        if (k.generation != c.generation() || k.version != o.componentsVersion() || k.stale()) {
            k = {c.generation(),
                 o.componentsVersion(),
                 o.GetComponent<Korvu_Enemy_01>(),
                 o.GetComponent<Korvu_Enemy_kneel>(),
                 o.GetComponent<Korvu_Enemy_Sheild>(),
                 o.GetComponent<HeliCopter>(),
                 o.GetComponent<GlassBreak>(),
                 o.GetComponent<CopShooter>()};
        }
        return k;
    }

    bool SomethingToShoot(plat::Scene& scene) {
        for (plat::Collider* c : scene.Registry<plat::Collider>()) {
            if (!c->isActiveAndEnabled()) continue;
            const Kind& k = KindOf(*c);
            if (Touched(k.standing) || Touched(k.kneeling) || Touched(k.shielded)) return true;
            if (k.heli && k.heli->canShoot && k.heli->copterAlive) return true;
            if (k.glass && k.glass->canShoot && !k.glass->hitted) return true;
        }
        return false;
    }

    // What lies ahead, sorted once per pick so that scoring the lanes is cheap. Kept
    // between picks so that its lists keep their memory.
    struct Ahead {
        std::vector<Box> buildings;  // at the hero's height
        std::vector<Box> copZones;
        bool soldier = false, ammo = false;
        float soldierX = 0, ammoX = 0;
    };

    void Look(plat::Scene& scene, const GamePlay& gp, plat::Vec3 me) {
        Ahead& a = ahead_;
        a.buildings.clear();
        a.copZones.clear();
        a.soldier = a.ammo = false;
        a.soldierX = a.ammoX = 0;
        const float range = gp.ShootingColliderLength;
        float soldierZ = std::numeric_limits<float>::max(), ammoZ = soldierZ;
        for (plat::Collider* c : scene.Registry<plat::Collider>()) {
            if (!c->isActiveAndEnabled()) continue;
            const plat::GameObject& o = c->gameObject();
            const Kind& k = KindOf(*c);
            const Box b = BoundsOf(*c);
            if (b.hi.z < me.z - 1) continue;  // behind him
            if (o.CompareTag(world::BuildingsTag)) {
                if (b.hi.y >= me.y - 1.5f && b.lo.y <= me.y + 1.5f) a.buildings.push_back(b);
            } else if (o.CompareTag(world::AmmoTag)) {
                if (b.z() >= me.z + 4 && b.z() <= me.z + kLookAhead && b.z() < ammoZ && std::fabs(b.x()) <= 22) {
                    ammoZ = b.z();
                    a.ammoX = b.x();
                    a.ammo = true;
                }
            } else if (k.cop) {
                a.copZones.push_back(b);
            } else if (k.soldier()) {
                if (b.z() >= me.z + 4 && b.z() <= me.z + range + 10 && b.z() < soldierZ) {
                    soldierZ = b.z();
                    const float limit = PlayerMovements::kSideLimit - 0.2f;
                    a.soldierX = std::clamp(b.x(), -limit, limit);
                    a.soldier = true;
                }
            }
        }
    }

    // Scores a handful of lanes and the lanes of what is worth reaching; the best wins.
    float PickLane(plat::Scene& scene, const GamePlay& gp, plat::Vec3 me) {
        Look(scene, gp, me);
        const Ahead& ahead = ahead_;
        std::array<float, 10> lanes{};
        std::size_t n = 0;
        for (float x : {-20.0f, -14.0f, -8.0f, 0.0f, 8.0f, 14.0f, 20.0f}) lanes[n++] = x;
        if (ahead.soldier) lanes[n++] = ahead.soldierX;
        if (ahead.ammo) lanes[n++] = ahead.ammoX;
        lanes[n++] = me.x;

        float best = me.x, bestScore = -std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < n; ++i) {
            const float x = lanes[i];
            // A lane whose way is blocked soon is worth less the sooner it is blocked; when
            // every lane is blocked the one blocked last wins.
            const float clear = Clearance(ahead.buildings, me, x, gp.speed);
            float score = -0.4f * std::fabs(x - me.x) - 0.05f * std::fabs(x);
            if (clear < kSafeAhead) score -= 300.0f * (1.0f - clear / kSafeAhead);
            // The longer a cop has him in sight the more a way out is worth.
            if (InCopSight(ahead.copZones, me, x)) score -= 60.0f + 6.0f * static_cast<float>(copFrames_);
            if (ahead.soldier && std::fabs(x - ahead.soldierX) < 0.6f) score += 30;
            if (ahead.ammo && std::fabs(x - ahead.ammoX) < 0.6f)
                score += static_cast<float>(gp.bulletsCount) < kLowOnBullets ? 45.0f : 12.0f;
            if (score > bestScore) {
                bestScore = score;
                best = x;
            }
        }
        return best;
    }

    static bool InCopSight(const std::vector<Box>& zones, plat::Vec3 me, float x) {
        for (const Box& b : zones) {
            if (b.hi.z < me.z || b.lo.z > me.z + 30) continue;
            if (x > b.lo.x - 1.5f && x < b.hi.x + 1.5f) return true;
        }
        return false;
    }

    // How far ahead the way to lane x stays free of buildings at the hero's height. The
    // hero slides towards x while the world comes on, somewhere between a slow and a fast
    // slide, so each building is checked against every x he may be at while it passes him.
    static float Clearance(const std::vector<Box>& buildings, plat::Vec3 me, float x, float speed) {
        const float worldSpeed = std::max(speed, 1.0f);
        const float steer = PlayerMovements::SteeringFactor(speed);  // units a second sideways at full tilt
        const float dir = x >= me.x ? 1.0f : -1.0f;
        const float far = std::fabs(x - me.x);
        const auto xAt = [&](float dz, float slide) {
            return me.x + dir * std::min(far, slide * std::max(dz, 0.0f) / worldSpeed);
        };
        float clear = kSafeAhead;
        for (const Box& b : buildings) {
            if (b.lo.z > me.z + clear) continue;
            const float a0 = xAt(b.lo.z - me.z - 1.0f, 0.5f * steer), a1 = xAt(b.hi.z - me.z + 1.0f, 1.1f * steer);
            if (std::max(a0, a1) + 1.6f < b.lo.x || std::min(a0, a1) - 1.6f > b.hi.x) continue;
            clear = std::max(0.0f, b.lo.z - me.z);
        }
        return clear;
    }

    std::vector<Kind> kinds_;  // by the collider's Tracked slot
    Ahead ahead_;
    plat::Random random_;
    bool held_ = false;
    plat::Vec2 lastPress_;
    plat::Vec3 lastTilt_;
    float lane_ = 0;
    int copFrames_ = 0;
    std::uint64_t lastTap_ = 0;
    std::uint64_t lastPick_ = 0;
};

}  // namespace

std::unique_ptr<plat::InputSource> MakeAutoplay(std::uint64_t seed) { return std::make_unique<AutoplayBot>(seed); }

}  // namespace game
