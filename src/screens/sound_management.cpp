#include "screens/sound_management.h"

#include "state/game_manager.h"

#include <string>

namespace game {

plat::MethodTable SoundManagement::DeclareMethods() {
    return plat::MethodTable().Add(std::string(kStartMusic), &SoundManagement::StartMusic);
}

// Delayed so that the scene's game manager has read the music switch first.
void SoundManagement::Start() {
    audioScr = GetComponent<plat::AudioSource>();
    Invoke(kStartMusic, kStartDelay);
}

void SoundManagement::StartMusic() {
    plat::AudioSource* audio = audioScr.Get();
    if (!audio || !MusicAllowed()) return;
    audio->loop = true;
    audio->Play();
}

}  // namespace game
