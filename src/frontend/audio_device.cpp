/*
 * Turns the game's sound calls into commands for a mixer that runs in SDL's audio callback. The
 * main thread looks up or makes the clip, packs it with the source's levels into a MixCommand and
 * queues it; the callback swaps the queue out, applies it and mixes. Volumes and the mute flag
 * bypass the queue as atomics, read afresh in each callback. sent_ remembers what the mixer was
 * told about a source, so Sync queues only real changes.
 */
#include "frontend/audio_device.h"

#include "platform/core/log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <thread>

namespace fe {

namespace {
constexpr int kRate = 44100;
constexpr int kFramesPerCallback = 512;  // about 12 ms: a shot is heard with the flash

SourceKey KeyOf(const plat::AudioSource& s) { return {s.slot(), s.generation()}; }
// Slot 2 with generation 5 packs to 0x0000000200000005, so a slot used again under a new
// generation does not meet the old entry in sent_.
std::uint64_t Packed(SourceKey k) { return (static_cast<std::uint64_t>(k.slot) << 32) | k.generation; }
}  // namespace

AudioDevice::AudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        plat::log::Warn("audio", "no sound output ({}); the game plays silently", SDL_GetError());
        return;
    }
    ownsSubsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kFramesPerCallback;
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Our mixer resamples anyway, so take the device's own rate; SDL converts the rest.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        plat::log::Warn("audio", "no sound output ({}); the game plays silently", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return;
    }
    channels_ = have.channels;
    mixer_ = std::make_unique<Mixer>(have.freq);
    // The two buffers trade places and clear() keeps their capacity, so queueing allocates only
    // when more than 256 commands gather between callbacks.
    pending_.reserve(256);
    applying_.reserve(256);
    device_ = id;
    const char* driver = SDL_GetCurrentAudioDriver();
    plat::log::Info("audio", "sound output: {} at {} Hz, {} channels", driver ? driver : "?", have.freq, have.channels);
    // SDL opens a device paused. The mixer, channel count and buffers must be in place before this
    // call, because the callback may run at once on another thread.
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    prep_.reset();  // the worker finishes the clip it is on
    // Members are destroyed after this body, so the callback has to be over before the mixer and
    // queues go.
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Callback(void* user, std::uint8_t* stream, int bytes) {
    auto* self = static_cast<AudioDevice*>(user);
    {
        // Never wait for the main thread: if it is mid-push, its commands come next time.
        std::unique_lock lock(self->queueMutex_, std::try_to_lock);
        // applying_ was cleared at the end of the previous callback, so the swap hands the main
        // thread an empty queue. When the lock is missed, the loop below finds nothing to apply.
        if (lock.owns_lock()) std::swap(self->pending_, self->applying_);
    }
    for (const MixCommand& c : self->applying_) self->mixer_->Apply(c);
    self->applying_.clear();
    const bool muted = self->muted_.load(std::memory_order_relaxed);
    self->mixer_->SetMasterVolume(muted ? 0.0f : self->master_.load(std::memory_order_relaxed));
    for (std::size_t b = 0; b < kMixBuses; ++b)
        self->mixer_->SetBusVolume(static_cast<MixBus>(b), self->bus_[b].load(std::memory_order_relaxed));
    auto* samples = reinterpret_cast<float*>(stream);
    // The span counts floats over all channels: 4096 bytes are 1024 floats, or 512 stereo frames.
    self->mixer_->Mix(std::span<float>(samples, static_cast<std::size_t>(bytes) / sizeof(float)), self->channels_);
}

void AudioDevice::SetMasterVolume(float volume) {
    master_.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

void AudioDevice::SetBusVolume(MixBus bus, float volume) {
    bus_[static_cast<std::size_t>(bus)].store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

MixBus AudioDevice::BusOf(const std::string& clipName) {
    return clipName.starts_with("music_") ? MixBus::Music : MixBus::Effects;
}

std::shared_ptr<const PcmClip> AudioDevice::Clip(const std::string& name) {
    auto it = clips_.find(name);
    // A clip the worker was not asked for, or any clip when Prepare was not called, may cost its
    // full making time here. Afterwards the map keeps it for later plays.
    if (it == clips_.end())
        it = clips_.emplace(name, std::make_shared<const PcmClip>(prep_ ? prep_->Take(name) : ToPcm(GenerateSound(name)))).first;
    return it->second;
}

void AudioDevice::Prepare(std::vector<std::string> clipNames, std::shared_ptr<const MediaCache> cache) {
    if (!available()) return;
    prep_ = PrepareSounds(std::move(clipNames), std::move(cache));
}

void AudioDevice::Preload(const std::vector<std::string>& clipNames) {
    if (!available()) return;
    std::vector<std::string> missing;
    for (const std::string& n : clipNames)
        if (!clips_.contains(n) && std::find(missing.begin(), missing.end(), n) == missing.end()) missing.push_back(n);
    // The music takes most of the time; a few helpers make the rest alongside it.
    std::vector<std::shared_ptr<const PcmClip>> made(missing.size());
    // Each index is handed out once, so the threads write to different elements of made and need
    // no lock.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < missing.size();)
            made[i] = std::make_shared<const PcmClip>(ToPcm(GenerateSound(missing[i])));
    };
    // Two missing clips on eight cores give min(3, 2, 7) = 2 helpers. With one core, or an unknown
    // count of 0, there are none and the calling thread does all the work.
    const std::size_t helpers = std::min<std::size_t>({3, missing.size(), std::max(1u, std::thread::hardware_concurrency()) - 1u});
    {
        // The jthreads join when this block ends, so every element of made is filled before it is
        // moved into the map.
        std::vector<std::jthread> pool;
        for (std::size_t i = 0; i < helpers; ++i) pool.emplace_back(work);
        work();
    }
    for (std::size_t i = 0; i < missing.size(); ++i) clips_.emplace(missing[i], std::move(made[i]));
}

void AudioDevice::Send(MixCommand command) {
    std::lock_guard lock(queueMutex_);
    pending_.push_back(std::move(command));
}

void AudioDevice::OneShot(const plat::AudioSource& source, const plat::AudioClip& clip, float volume) {
    if (!available() || !clip) return;
    const SourceKey key = KeyOf(source);
    MixCommand c{.op = MixCommand::Op::OneShot, .source = key, .clip = Clip(clip.name), .volume = source.volume,
                 .scale = volume, .pitch = source.pitch, .loop = false, .bus = BusOf(clip.name)};
    // An existing entry is left as it is, so a change of volume, pitch or loop not yet sent is
    // still noticed by Sync.
    sent_.try_emplace(Packed(key), Sent{source.volume, source.pitch, source.loop});
    Send(std::move(c));
}

void AudioDevice::Play(const plat::AudioSource& source) {
    if (!available() || !source.clip) return;
    const SourceKey key = KeyOf(source);
    Send({.op = MixCommand::Op::Play, .source = key, .clip = Clip(source.clip.name), .volume = source.volume,
          .scale = 1.0f, .pitch = source.pitch, .loop = source.loop, .bus = BusOf(source.clip.name)});
    sent_[Packed(key)] = {source.volume, source.pitch, source.loop};
}

void AudioDevice::Stop(const plat::AudioSource& source) {
    if (!available()) return;
    Send({.op = MixCommand::Op::Stop, .source = KeyOf(source)});
}

void AudioDevice::SetPaused(const plat::AudioSource& source, bool paused) {
    if (!available()) return;
    Send({.op = paused ? MixCommand::Op::Pause : MixCommand::Op::Resume, .source = KeyOf(source)});
}

void AudioDevice::Released(const plat::AudioSource& source) {
    if (!available()) return;
    const SourceKey key = KeyOf(source);
    Send({.op = MixCommand::Op::Release, .source = key});
    sent_.erase(Packed(key));
}

void AudioDevice::Sync(const std::vector<plat::AudioSource*>& sources) {
    if (!available()) return;
    constexpr float kEpsilon = 1e-4f;
    for (const plat::AudioSource* s : sources) {
        const SourceKey key = KeyOf(*s);
        auto it = sent_.find(Packed(key));
        if (it == sent_.end()) continue;  // never heard: nothing to keep in step
        Sent& last = it->second;
        // The comparison is with the value last sent, not with the last frame. A fade of 0.00004 a
        // frame is therefore sent on the third frame, when the difference reaches 0.00012, instead
        // of being lost.
        if (std::abs(last.volume - s->volume) < kEpsilon && std::abs(last.pitch - s->pitch) < kEpsilon && last.loop == s->loop)
            continue;
        last = {s->volume, s->pitch, s->loop};
        Send({.op = MixCommand::Op::Update, .source = key, .volume = s->volume, .pitch = s->pitch, .loop = s->loop});
    }
}

}  // namespace fe
