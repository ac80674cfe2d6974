#include "screens/logo_scene.h"

#include "platform/core/audio.h"
#include "platform/core/prefs_api.h"
#include "state/pref_keys.h"

namespace game {

void LogoScene::Start() {
    if (logo) logoCopy = &scene().Instantiate(logo);
    if (auto* audio = GetComponent<plat::AudioSource>()) {
        audio->pitch = kStingPitch;
        // The scene comes before any game manager has read the switch: the stored key
        // decides, and only a switch turned off keeps the sting quiet.
        if (ctx().prefs->GetInt(keys::MusicOn) != keys::kSwitchOff && !audio->isPlaying()) audio->Play();
    }
    ctx().prefs->SetInt(keys::TitleAnimSeen, 0);
}

}  // namespace game
