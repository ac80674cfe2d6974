/*
 * Turns commands into voices and voices into frames. Apply starts voices or changes their flags,
 * volume and pitch; Mix then carries those changes out, moving each gain a small step per frame
 * towards its target. The voices are resampled and summed into the first channel, finished ones
 * are dropped, and only then are master volume and limiter applied and the result copied to the
 * other channels. Nothing here locks, so calls on one mixer must not overlap.
 */
#include "frontend/mixer.h"

#include <algorithm>
#include <cmath>

namespace fe {

namespace {
// Transparent below the knee, then bends smoothly towards full scale: a burst of
// gunfire over the music gets louder, not harsher.
float Limit(float x) {
    constexpr float kKnee = 0.9f;
    const float a = std::abs(x);
    if (a <= kKnee) return x;
    // tanh has slope 1 at 0, so the curve leaves the knee without a kink. An input of 1.0 comes
    // out at about 0.976.
    const float bent = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return x < 0 ? -bent : bent;
}

// Stops exactly on the target, never past it: Mix waits for a gain of 0 before it ends a voice.
float Glide(float now, float target, float step) {
    if (now < target) return std::min(target, now + step);
    return std::max(target, now - step);
}
}  // namespace

std::int16_t ToPcm(float sample) {
    if (std::isnan(sample)) return 0;
    const float scaled = std::round(std::clamp(sample, -1.0f, 1.0f) * kPcmScale);
    // +1.0 would scale to kPcmScale itself, so the top is held one step lower; -1.0 keeps its full
    // value.
    return static_cast<std::int16_t>(std::min(scaled, kPcmScale - 1.0f));
}

PcmClip ToPcm(const Sound& sound) {
    PcmClip c{sound.sampleRate, {}};
    c.samples.reserve(sound.samples.size());
    for (const float x : sound.samples) c.samples.push_back(ToPcm(x));
    return c;
}

// A rate below 1 becomes 1, which keeps the divisions by it defined. At 48000 a glide from 0 to 1
// takes 288 frames.
Mixer::Mixer(int outputRate)
    : rate_(std::max(outputRate, 1)), step_(1.0f / (kRampSeconds * static_cast<float>(rate_))) {
    voices_.reserve(kMaxVoices);
}

template <class Fn>
void Mixer::ForSource(SourceKey key, Fn&& fn) {
    for (Voice& v : voices_)
        if (v.source == key) fn(v);
}

void Mixer::Start(const MixCommand& c, bool own) {
    // Checked before anything is stopped, so a null or empty clip leaves the source's current one
    // playing.
    if (!c.clip || c.clip->empty()) return;
    if (own)
        ForSource(c.source, [](Voice& v) {
            if (v.own) v.stopping = true;
        });
    if (static_cast<int>(voices_.size()) >= kMaxVoices) {
        // Make room: a voice already fading out, else the oldest one-shot. Loops stay.
        auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.stopping; });
        if (victim == voices_.end()) {
            for (auto it = voices_.begin(); it != voices_.end(); ++it)
                if (!it->own && (victim == voices_.end() || it->serial < victim->serial)) victim = it;
        }
        // Reached when every voice is an own clip still playing: the new sound is dropped. A Play
        // that replaces a clip has just marked a voice as stopping, so it finds room.
        if (victim == voices_.end()) return;
        voices_.erase(victim);
    }
    Voice v;
    v.source = c.source;
    v.own = own;
    v.clip = c.clip;
    v.volume = std::max(0.0f, c.volume);
    v.scale = std::max(0.0f, c.scale);
    v.pitch = c.pitch;
    // One-shots never loop, as Stop would not reach them.
    v.loop = own && c.loop;
    v.bus = c.bus;
    v.serial = ++serial_;
    v.gain = v.target(bus_[static_cast<std::size_t>(v.bus)]);  // no fade in: a gunshot's attack is the point of it
    voices_.push_back(std::move(v));
}

void Mixer::Apply(const MixCommand& c) {
    using Op = MixCommand::Op;
    switch (c.op) {
        case Op::Play: Start(c, true); break;
        case Op::OneShot: Start(c, false); break;
        case Op::Stop:
            ForSource(c.source, [](Voice& v) {
                if (v.own) v.stopping = true;
            });
            break;
        case Op::Pause: ForSource(c.source, [](Voice& v) { v.paused = true; }); break;
        case Op::Resume: ForSource(c.source, [](Voice& v) { v.paused = false; }); break;
        case Op::Release:
            // One-shots outlive their source (a death cry on a removed enemy), unless
            // they were paused with it and would never be resumed.
            ForSource(c.source, [](Voice& v) {
                if (v.own || v.paused) v.stopping = true;
                v.paused = false;
            });
            break;
        case Op::Update:
            ForSource(c.source, [&](Voice& v) {
                v.volume = std::max(0.0f, c.volume);
                v.pitch = c.pitch;
                if (v.own) v.loop = c.loop;
            });
            break;
    }
}

void Mixer::SetMasterVolume(float volume) { master_ = std::clamp(volume, 0.0f, 1.0f); }

void Mixer::SetBusVolume(MixBus bus, float volume) { bus_[static_cast<std::size_t>(bus)] = std::clamp(volume, 0.0f, 1.0f); }

void Mixer::Mix(std::span<float> out, int channels) {
    channels = std::max(channels, 1);
    const std::size_t frames = out.size() / static_cast<std::size_t>(channels);
    const auto ch = static_cast<std::size_t>(channels);
    std::fill(out.begin(), out.end(), 0.0f);

    for (Voice& v : voices_) {
        const std::vector<std::int16_t>& s = v.clip->samples;
        const std::size_t n = s.size();
        const double len = static_cast<double>(n);
        const double step = static_cast<double>(v.clip->sampleRate) / rate_ * std::clamp(static_cast<double>(v.pitch), 0.01, 16.0);
        const float target = v.target(bus_[static_cast<std::size_t>(v.bus)]);
        for (std::size_t f = 0; f < frames; ++f) {
            v.gain = Glide(v.gain, target, step_);
            // Breaking before the position moves lets Resume carry on from here.
            if (v.gain <= 0.0f && (v.paused || v.stopping)) break;  // paused holds its place; stopped ends
            // The position stays below the clip's length, by the wrap or the end below, so i0 is a
            // valid index.
            const auto i0 = static_cast<std::size_t>(v.position);
            const auto frac = static_cast<float>(v.position - static_cast<double>(i0));
            const auto a = static_cast<float>(s[i0]);
            const auto b = static_cast<float>(i0 + 1 < n ? s[i0 + 1] : (v.loop ? s[0] : std::int16_t{0}));
            out[f * ch] += (a + (b - a) * frac) * (v.gain / kPcmScale);
            v.position += step;
            if (v.position >= len) {
                if (!v.loop) {
                    // Both are set so that the sweep after this loop removes the voice in the same
                    // call.
                    v.stopping = true;
                    v.gain = 0.0f;
                    break;
                }
                // One step can pass a short clip's end more than once: length 4, position 13 wraps
                // to 1.
                v.position = std::fmod(v.position, len);
            }
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return v.stopping && v.gain <= 0.0f; });

    for (std::size_t f = 0; f < frames; ++f) {
        masterNow_ = Glide(masterNow_, master_, step_);
        const float v = Limit(out[f * ch] * masterNow_);
        for (std::size_t c = 0; c < ch; ++c) out[f * ch + c] = v;
    }
}

}  // namespace fe
