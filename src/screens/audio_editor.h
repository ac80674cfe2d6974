#pragma once
// Sounds cued by an animation: its events name the clip to play on the object's own source.
#include "platform/core/audio.h"
#include "platform/core/object.h"

#include <string>
#include <string_view>

namespace game {

class AudioEditor : public plat::Behaviour<AudioEditor> {
public:
    static constexpr std::string_view kPlayAudioNow = "PlayAudioNow";
    static plat::MethodTable DeclareMethods();

    plat::Handle<plat::AudioSource> audioScr;  // its own source, taken on start

    void Start() override;
    void PlayAudioNow(const std::string& clipName);
};

}  // namespace game
