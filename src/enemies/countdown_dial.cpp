/*
 * Turns the frames left on a TargetAnim countdown into the name of a ring picture and writes it
 * into the sprite on the same object. OnPreRender recounts the tenths only when the countdown's
 * value or the frame rate has changed, and rewrites the name only when the tenths differ from
 * those shown.
 */
#include "enemies/countdown_dial.h"

#include "platform/core/render.h"
#include "platform/core/services.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <iterator>

namespace game {

void CountdownDial::Start() {
    if (!countdown.Get()) countdown = GetComponent<TargetAnim>();
}

int CountdownDial::TenthsLeft(int framesLeft, int framesPerSecond) {
    if (framesLeft <= 0) return 1;
    const int fps = std::max(1, framesPerSecond);
    // Integer division rounded up: at 45 frames a second, 5 frames give (50 + 44) / 45 = 2 tenths.
    return std::clamp((framesLeft * 10 + fps - 1) / fps, 1, kSteps);
}

std::string CountdownDial::PictureFor(int tenths) {
    std::string name;
    WritePicture(tenths, name);
    return name;
}

void CountdownDial::WritePicture(int tenths, std::string& out) {
    out.assign("countdown_ring_");
    fmt::format_to(std::back_inserter(out), "{}", std::clamp(tenths, 1, kSteps));
}

void CountdownDial::OnPreRender() {
    const TargetAnim* c = countdown.Get();
    auto* sprite = sprite_.Get(gameObject());
    if (!c || !sprite) return;
    // Compared as bits, so even a NaN equals itself and is not recounted every frame.
    const auto value = std::bit_cast<std::uint32_t>(c->animval);
    const int fps = ctx().time->EffectiveFrameRate();
    if (value != tenthsValue_ || fps != tenthsFps_) {
        tenths_ = TenthsLeft(c->FramesLeft(), fps);
        tenthsValue_ = value;
        tenthsFps_ = fps;
    }
    const int tenths = tenths_;
    if (tenths == shown_ && !sprite->sprite.empty()) return;
    shown_ = tenths;
    // Written over the name it had: every ring's name fits the first one's room.
    WritePicture(tenths, sprite->sprite);
}

}  // namespace game
