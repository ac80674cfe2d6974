// The autoplay bot: plays through the same input path as a player. In a run it steers
// for the nearest pick-up it can reach without hitting a building, holds the middle of
// the street otherwise, taps to fire while it has bullets and closes the first-run
// windows. Headless soaks and balance runs use it.
#include "content/scenes.h"
#include "platform/core/collider.h"
#include "platform/core/services.h"
#include "run/game_play.h"
#include "run/world_names.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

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
        const float target = TargetLane(*engine.scene(), me);
        s.acceleration = {std::clamp((target - me.x) / 6.0f, -1.0f, 1.0f) + random_.Range(-0.03f, 0.03f), 0, 0};
        if (gp->bulletsCount > 0 && gp->gameOngoing && frame % 9 == 0) Press(s, aim);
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

    // The nearest pick-up ahead whose straight path is clear, else the middle of the street.
    static float TargetLane(plat::Scene& scene, plat::Vec3 me) {
        const auto& colliders = scene.Registry<plat::Collider>();
        float best = 0.0f;
        float bestZ = 1e9f;
        for (plat::Collider* c : colliders) {
            if (!c->isActiveAndEnabled() || !c->gameObject().CompareTag(world::AmmoTag)) continue;
            plat::Vec3 lo, hi;
            c->WorldBounds(lo, hi);
            const float x = 0.5f * (lo.x + hi.x), z = 0.5f * (lo.z + hi.z);
            if (z < me.z + 4 || z > me.z + 70 || z >= bestZ || std::fabs(x) > 22) continue;
            if (!PathClear(colliders, me, x, z)) continue;
            best = x;
            bestZ = z;
        }
        return best;
    }

    static bool PathClear(const std::vector<plat::Collider*>& colliders, plat::Vec3 me, float x, float z) {
        const float left = std::min(me.x, x) - 1.5f, right = std::max(me.x, x) + 1.5f;
        for (plat::Collider* c : colliders) {
            if (!c->isActiveAndEnabled() || !c->gameObject().CompareTag(world::BuildingsTag)) continue;
            plat::Vec3 lo, hi;
            c->WorldBounds(lo, hi);
            if (hi.y < me.y - 1.5f || lo.y > me.y + 1.5f) continue;
            if (hi.z < me.z || lo.z > z + 2) continue;
            if (hi.x < left || lo.x > right) continue;
            return false;
        }
        return true;
    }

    plat::Random random_;
    bool held_ = false;
    plat::Vec2 lastPress_;
};

}  // namespace

std::unique_ptr<plat::InputSource> MakeAutoplay(std::uint64_t seed) { return std::make_unique<AutoplayBot>(seed); }

}  // namespace game
