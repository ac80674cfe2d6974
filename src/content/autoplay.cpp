// The autoplay bot: tilts back and forth and taps the middle of the screen now and then.
// Headless soaks and balance runs use it; it plays through the same input path as a
// player.
#include "content/scenes.h"
#include "platform/core/services.h"

#include <cmath>

namespace game {
namespace {

class AutoplayBot : public plat::InputSource {
public:
    explicit AutoplayBot(std::uint64_t seed) : random_(seed ^ 0x5eedb07ULL) {}
    plat::InputState Sample(plat::Engine& engine, plat::GameObject*&) override {
        plat::InputState s;
        const auto frame = engine.time().frameCount();
        s.acceleration = {0.6f * std::sin(static_cast<float>(frame) / 40.0f) + random_.Range(-0.1f, 0.1f), 0, 0};
        const float w = static_cast<float>(engine.screen().width());
        const float h = static_cast<float>(engine.screen().height());
        if (held_) {
            s.pressReleased = true;
            s.position = {w * 0.5f, h * 0.4f};
            held_ = false;
        } else if (frame % 20 == 0) {
            s.pressBegan = s.pressHeld = true;
            s.position = {w * 0.5f, h * 0.4f};
            held_ = true;
        }
        return s;
    }

private:
    plat::Random random_;
    bool held_ = false;
};

}  // namespace

std::unique_ptr<plat::InputSource> MakeAutoplay(std::uint64_t seed) { return std::make_unique<AutoplayBot>(seed); }

}  // namespace game
