#pragma once
// The settings window's two switches, music and vibration. Both keep a stored switch key
// (0 never set, 1 on, 2 off), mirror it into the game manager, draw one of two pictures
// and click when pressed while music is on. What differs is one row of SwitchTraits
// below; the start-up and the flip are one set of steps in `switchfamily`.
#include "platform/core/audio.h"
#include "platform/core/object.h"
#include "platform/core/ui.h"
#include "platform/ui/component_types.h"
#include "state/game_manager.h"
#include "state/pref_keys.h"

#include <string>
#include <string_view>

namespace game {

// Something a switch does to the rest of the game around a flip.
using SwitchHook = void (*)(plat::Component& self);

struct SwitchTraits {
    std::string_view key;                  // the stored switch
    void (GameManager::*setFlag)(bool);    // the manager's copy of it
    SwitchHook beforeTurningOff;           // runs while the flag still reads on
    SwitchHook afterTurningOn;             // runs once the flag, key and picture are on
};

namespace switchfamily {

// The extras of the rows below (music_settings.cpp, vibration_settings.cpp).
void PauseMenuMusic(plat::Component& self);
void ResumeMenuMusic(plat::Component& self);
void ConfirmVibration(plat::Component& self);

inline constexpr int kConfirmVibrationMs = 25;
inline constexpr float kClickVolume = 1.0f;

// The family, one row per switch.
//                                       key                flag                          before turning off  after turning on
inline constexpr SwitchTraits kMusic{    keys::MusicOn,     &GameManager::SetMusicOn,     &PauseMenuMusic,    &ResumeMenuMusic};
inline constexpr SwitchTraits kVibration{keys::VibrationOn, &GameManager::SetVibrationOn, nullptr,            &ConfirmVibration};

}  // namespace switchfamily

// One switch's fields as the shared steps use them.
struct SwitchParts {
    plat::Component& self;
    const SwitchTraits& traits;
    const std::string& onSprite;
    const std::string& offSprite;
    plat::Handle<plat::UIImage>& image;
    plat::Handle<plat::AudioSource>& audio;
    const plat::AudioClip& click;
};

namespace switchfamily {

// Draws and mirrors the stored value; a key never set is stored as on.
void Start(const SwitchParts& s);
// Flips the stored value (an unknown one is left alone), then clicks if music is on.
void Released(const SwitchParts& s);

}  // namespace switchfamily

// The fields and hooks both switches have; each is this under its own name and row.
template <class Self>
class SettingsSwitch : public plat::Behaviour<Self> {
public:
    std::string sprite01;                       // drawn while on
    std::string sprite02;                       // drawn while off
    plat::Handle<plat::UIImage> spriteRend;     // its own picture, taken on start
    plat::Handle<plat::AudioSource> audioScr;   // its own source, taken on start; none is silent
    plat::AudioClip audioClp;                   // the click

    static void Fields(plat::FieldTable<Self>& f) {
        f.template Field<std::string>("sprite01", &SettingsSwitch::sprite01);
        f.template Field<std::string>("sprite02", &SettingsSwitch::sprite02);
        f.template Field<plat::AudioClip>("audioClp", &SettingsSwitch::audioClp);
    }

    void Start() override { switchfamily::Start(Parts()); }
    void OnPressReleased() override { switchfamily::Released(Parts()); }

private:
    SwitchParts Parts() { return {*this, Self::kTraits, sprite01, sprite02, spriteRend, audioScr, audioClp}; }
};

}  // namespace game
