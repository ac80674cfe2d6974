#pragma once
// The desktop's sound output: an SDL audio device whose callback runs our own mixer.
// The game talks to it on the main thread through plat::AudioOut; everything the audio
// thread needs travels in commands, so the callback never touches a game object.
// Without a sound device it stays silent and says so once.
#include "frontend/mixer.h"
#include "frontend/picture_preload.h"
#include "platform/core/audio.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace fe {

class AudioDevice final : public plat::AudioOut {
public:
    // Opens the default output (SDL_AUDIODRIVER picks the driver; "dummy" works).
    AudioDevice();
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool available() const { return device_ != 0; }

    // 0 .. 1 over every sound (the player's setting).
    void SetMasterVolume(float volume);
    float masterVolume() const { return master_.load(std::memory_order_relaxed); }
    // 0 .. 1 over the music, or over every other sound.
    void SetBusVolume(MixBus bus, float volume);
    // Silences everything (the window is in the background) without touching the levels.
    void SetMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
    // The music is every clip whose name starts "music_"; the rest are effects.
    static MixBus BusOf(const std::string& clipName);

    // Makes clips now, so their first use does not stall a frame.
    void Preload(const std::vector<std::string>& clipNames);
    // Gets clips ready on a worker through `cache` (null: in memory) without waiting for
    // them: a clip is loaded when first played, and only the clips played are kept.
    void Prepare(std::vector<std::string> clipNames, std::shared_ptr<const MediaCache> cache);

    // Once a frame: carries changed volume, pitch and loop of sources into their voices.
    // Pass scene.Registry<plat::AudioSource>().
    void Sync(const std::vector<plat::AudioSource*>& sources);

    void OneShot(const plat::AudioSource& source, const plat::AudioClip& clip, float volume) override;
    void Play(const plat::AudioSource& source) override;
    void Stop(const plat::AudioSource& source) override;
    void SetPaused(const plat::AudioSource& source, bool paused) override;
    void Released(const plat::AudioSource& source) override;

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);
    std::shared_ptr<const PcmClip> Clip(const std::string& name);
    void Send(MixCommand command);

    std::uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
    int channels_ = 2;
    std::unique_ptr<Mixer> mixer_;  // the audio thread's once the device runs

    std::mutex queueMutex_;
    std::vector<MixCommand> pending_;   // filled by the main thread
    std::vector<MixCommand> applying_;  // the audio thread's; swapped with pending_
    std::atomic<float> master_{1.0f};
    std::atomic<float> bus_[kMixBuses] = {1.0f, 1.0f};
    std::atomic<bool> muted_{false};

    // Main thread only.
    std::unordered_map<std::string, std::shared_ptr<const PcmClip>> clips_;
    std::unique_ptr<MediaPrep<PcmClip>> prep_;
    struct Sent {
        float volume, pitch;
        bool loop;
    };
    std::unordered_map<std::uint64_t, Sent> sent_;  // what the mixer was last told, per source
};

}  // namespace fe
