#pragma once
// A video surface. Playback runs on unscaled time; the end-of-video event fires once
// when the last frame has been shown.
#include "platform/core/object.h"

#include <cstdint>
#include <functional>
#include <string>

namespace plat {

class VideoPlayer : public Component {
public:
    std::string clip;
    std::int64_t frameCount = 0;  // frames in the clip
    float frameRate = 30.0f;
    bool playOnAwake = true;
    bool isLooping = false;
    std::function<void(VideoPlayer&)> loopPointReached;

    void Play() { playing_ = true; }
    void Pause() { playing_ = false; }
    void Stop() {
        playing_ = false;
        frame_ = 0;
        time_ = 0;
    }
    bool isPlaying() const { return playing_; }
    std::int64_t frame() const { return frame_; }
    void Advance(float dt);  // engine only

protected:
    void Awake() override {
        if (playOnAwake) Play();
    }
    void OnAttach() override;
    void OnDetach() override;

private:
    bool playing_ = false;
    std::int64_t frame_ = 0;
    double time_ = 0;
};

}  // namespace plat
