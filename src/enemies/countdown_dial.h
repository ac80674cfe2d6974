#pragma once
// The face of a cop's countdown: picks the ring picture that shows the seconds left, in
// tenths, with the spent part of the ring dark. It only reads the countdown beside it,
// after the frame's logic, so the countdown's timing is its own.
#include "enemies/target_anim.h"
#include "platform/core/component_cache.h"
#include "platform/core/object.h"
#include "platform/core/render.h"

#include <cstdint>
#include <string>

namespace game {

class CountdownDial : public plat::Component {
public:
    // Pictures "countdown_ring_1" .. "countdown_ring_16": 0.1 s to 1.6 s left, the whole
    // countdown at the run's 45 frames a second (69 frames) rounded up.
    static constexpr int kSteps = 16;

    plat::Handle<TargetAnim> countdown;

    void Start() override;
    void OnPreRender() override;

    // Tenths of a second left, rounded up so it never reads 0 while the hero still has a
    // frame, and held to the pictures there are.
    static int TenthsLeft(int framesLeft, int framesPerSecond);
    static std::string PictureFor(int tenths);  // "countdown_ring_<tenths>"

private:
    // PictureFor written into `out`, which keeps its room: a dial allocates nothing.
    static void WritePicture(int tenths, std::string& out);

    int shown_ = 0;
    // The tenths worked out last and what they came from: the countdown sits at full for
    // most of a run, and counting its frames left takes up to 69 steps.
    int tenths_ = 0;
    std::uint32_t tenthsValue_ = 0;  // the countdown's value, as bits
    int tenthsFps_ = 0;              // no frame rate is 0: nothing is worked out yet
    plat::ComponentCache<plat::SpriteRenderer> sprite_;
};

}  // namespace game
