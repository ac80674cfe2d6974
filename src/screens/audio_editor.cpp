#include "screens/audio_editor.h"

#include "state/game_manager.h"

namespace game {

plat::MethodTable AudioEditor::DeclareMethods() {
    return plat::MethodTable().Add(std::string(kPlayAudioNow), &AudioEditor::PlayAudioNow);
}

void AudioEditor::Start() { audioScr = GetComponent<plat::AudioSource>(); }

void AudioEditor::PlayAudioNow(const std::string& clipName) {
    plat::AudioSource* audio = audioScr.Get();
    if (!audio || !MusicAllowed()) return;
    // An event carries only the name; a clip named alone is one second long, as in screen files.
    audio->PlayOneShot({clipName, 1.0f}, 1.0f);
}

}  // namespace game
