#include "platform/core/video.h"

#include "platform/core/scene.h"

#include <algorithm>

namespace plat {

void VideoPlayer::OnAttach() { scene().Registry<VideoPlayer>().push_back(this); }
void VideoPlayer::OnDetach() { std::erase(scene().Registry<VideoPlayer>(), this); }

void VideoPlayer::Advance(float dt) {
    if (!playing_) return;
    time_ += static_cast<double>(dt);
    frame_ = static_cast<std::int64_t>(time_ * static_cast<double>(frameRate));
    if (frame_ < frameCount) return;
    frame_ = frameCount;
    if (isLooping) {
        time_ = 0;
        frame_ = 0;
    } else {
        playing_ = false;
    }
    // The handler may destroy this player's object; it stays alive until the frame ends.
    if (loopPointReached) loopPointReached(*this);
}

}  // namespace plat
