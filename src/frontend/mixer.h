#pragma once
// The software mixer behind the sound output. It knows nothing of devices or game
// objects: it takes commands that carry everything it needs (copied on the main thread)
// and writes frames, so it runs on the audio thread and in tests alike.
#include "frontend/media.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace fe {

// Which audio source a voice belongs to: the source's tracked slot and generation, so a
// reused slot never reaches a dead source's voices.
struct SourceKey {
    std::uint32_t slot = 0, generation = 0;
    friend bool operator==(const SourceKey&, const SourceKey&) = default;
};

// The player's two volume groups: the music, and every other sound.
enum class MixBus : std::uint8_t { Effects, Music };
inline constexpr std::size_t kMixBuses = 2;

struct MixCommand {
    enum class Op : std::uint8_t {
        Play,     // the source's own clip; replaces the one it was playing
        OneShot,  // an extra voice on the source, left to finish
        Stop,     // the source's own clip fades out
        Pause,    // every voice of the source holds its place, silent
        Resume,
        Release,  // the source is gone: its clip stops, one-shots play out
        Update,   // new volume and pitch (and loop, for the source's own clip)
    };
    Op op = Op::Play;
    SourceKey source;
    std::shared_ptr<const PcmClip> clip = nullptr;  // Play and OneShot
    float volume = 1.0f;                // the source's volume
    float scale = 1.0f;                 // a one-shot's own factor on top of it
    float pitch = 1.0f;                 // playback speed: 2 is an octave up and half as long
    bool loop = false;
    MixBus bus = MixBus::Effects;       // Play and OneShot
};

class Mixer {
public:
    static constexpr int kMaxVoices = 48;
    static constexpr float kRampSeconds = 0.006f;  // stops, pauses and volume changes glide, never click

    explicit Mixer(int outputRate);

    void Apply(const MixCommand& command);
    // 0 .. 1 over everything; changes glide like a voice's volume.
    void SetMasterVolume(float volume);
    // 0 .. 1 over one group's voices; changes glide too.
    void SetBusVolume(MixBus bus, float volume);
    // Overwrites `out` (interleaved frames of `channels`) with the mono mix on every channel.
    // Allocates nothing, so it is safe on the audio thread.
    void Mix(std::span<float> out, int channels);

    int outputRate() const { return rate_; }
    int voiceCount() const { return static_cast<int>(voices_.size()); }

private:
    struct Voice {
        SourceKey source;
        bool own = false;  // the source's own clip, not a one-shot
        std::shared_ptr<const PcmClip> clip;
        double position = 0;  // in clip samples
        float volume = 1, scale = 1, pitch = 1;
        MixBus bus = MixBus::Effects;
        bool loop = false, paused = false, stopping = false;
        float gain = 0;  // what is heard now; glides to target()
        std::uint64_t serial = 0;
        float target(float busVolume) const { return paused || stopping ? 0.0f : volume * scale * busVolume; }
    };

    void Start(const MixCommand& c, bool own);
    template <class Fn>
    void ForSource(SourceKey key, Fn&& fn);

    int rate_;
    float step_;  // gain change per frame while gliding
    float master_ = 1.0f, masterNow_ = 1.0f;
    float bus_[kMixBuses] = {1.0f, 1.0f};
    std::uint64_t serial_ = 0;
    std::vector<Voice> voices_;
};

}  // namespace fe
