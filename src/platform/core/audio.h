#pragma once
// Audio sources keep their state here; what is heard is the AudioOut's business (the
// desktop mixes it, headless runs only log the clips).
#include "platform/core/object.h"

#include <string>

namespace plat {

struct AudioClip {
    std::string name;
    float length = 1.0f;  // seconds
    explicit operator bool() const { return !name.empty(); }
};

class AudioSource;

// Receives every audible change; one per engine.
class AudioOut {
public:
    virtual ~AudioOut() = default;
    virtual void OneShot(const AudioSource& source, const AudioClip& clip, float volume) = 0;
    virtual void Play(const AudioSource& source) = 0;
    virtual void Stop(const AudioSource& source) = 0;
    virtual void SetPaused(const AudioSource& source, bool paused) = 0;
    virtual void Released(const AudioSource& source) = 0;  // the source is going away
};

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const { return playing_ && !paused_; }
    bool paused() const { return paused_; }
    double playTime() const { return playTime_; }

    // Engine only: advances playback of the main clip by unscaled frame time.
    void Advance(float dt);

protected:
    void Awake() override;
    void OnAttach() override;
    void OnDetach() override;

private:
    bool playing_ = false;
    bool paused_ = false;
    double playTime_ = 0;
};

}  // namespace plat
