#pragma once
// The settings window's music switch: pauses the menu music before music goes off and
// resumes it once music is back on.
#include "screens/switch_family.h"

namespace game {

class MusicSettings : public SettingsSwitch<MusicSettings> {
public:
    static constexpr const SwitchTraits& kTraits = switchfamily::kMusic;
};

}  // namespace game
