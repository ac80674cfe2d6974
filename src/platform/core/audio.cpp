/*
 * Keeps the playback state of a source's main clip and passes changes on to the context's
 * AudioOut, when there is one. A source is in its scene's registry from attach to detach. Play
 * starts the clip from the beginning, Advance moves its time on and loops or ends it, and
 * one-shots go to the output without touching that state. Sounds are logged before the output is
 * asked for them, so a run without one still records them.
 */
#include "platform/core/audio.h"

#include "platform/core/event_log.h"
#include "platform/core/scene.h"

#include <fmt/format.h>

#include <algorithm>

namespace plat {

namespace {
void LogSound(const AudioSource& s, const AudioClip& c, float volume, bool oneShot) {
    Context& ctx = s.ctx();
    if (!ctx.events) return;
    // Written on the stack: a sound is logged each time it plays.
    fmt::basic_memory_buffer<char, 256> path;
    path.resize(s.gameObject().PathLength());
    s.gameObject().WritePath(path.data());
    fmt::basic_memory_buffer<char, 32> vol;
    fmt::format_to(std::back_inserter(vol), "{:g}", volume);
    ctx.events->Add("sound", {{"clip", c.name},
                              {"object", std::string_view(path.data(), path.size())},
                              {"volume", std::string_view(vol.data(), vol.size())},
                              {"mode", oneShot ? "oneshot" : (s.loop ? "loop" : "play")}});
}
}  // namespace

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnAttach() { scene().Registry<AudioSource>().push_back(this); }

void AudioSource::OnDetach() {
    if (ctx().audio) ctx().audio->Released(*this);
    std::erase(scene().Registry<AudioSource>(), this);
}

void AudioSource::Play() {
    playing_ = static_cast<bool>(clip);
    paused_ = false;
    playTime_ = 0;
    if (!playing_) return;
    LogSound(*this, clip, volume, false);
    if (ctx().audio) ctx().audio->Play(*this);
}

void AudioSource::Stop() {
    // A clip that ran out in Advance has already cleared playing_, so stopping it then tells the
    // output nothing.
    if (!playing_) return;
    playing_ = false;
    paused_ = false;
    if (ctx().audio) ctx().audio->Stop(*this);
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    if (ctx().audio) ctx().audio->SetPaused(*this, true);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (ctx().audio) ctx().audio->SetPaused(*this, false);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (!oneShot) return;
    LogSound(*this, oneShot, volumeScale, true);
    if (ctx().audio) ctx().audio->OneShot(*this, oneShot, volumeScale);
}

void AudioSource::Advance(float dt) {
    if (!playing_ || paused_) return;
    // Pitch scales time: at pitch 2 a clip of 1 second is over after 0.5 seconds of dt.
    playTime_ += static_cast<double>(dt * pitch);
    if (playTime_ >= static_cast<double>(clip.length)) {
        if (loop)
            playTime_ = 0;
        else
            playing_ = false;
    }
}

}  // namespace plat
