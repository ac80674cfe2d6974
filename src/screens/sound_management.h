#pragma once
// A music object: starts its own source looping a moment after the scene starts, if
// music is on.
#include "platform/core/audio.h"
#include "platform/core/object.h"

#include <string_view>

namespace game {

class SoundManagement : public plat::Behaviour<SoundManagement> {
public:
    static constexpr std::string_view kStartMusic = "StartMusic";
    static constexpr float kStartDelay = 0.01f;
    static plat::MethodTable DeclareMethods();

    plat::Handle<plat::AudioSource> audioScr;  // its own source, taken on start

    void Start() override;
    void StartMusic();
};

}  // namespace game
