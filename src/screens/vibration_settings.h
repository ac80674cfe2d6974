#pragma once
// The settings window's vibration switch: a short buzz confirms it is on.
#include "screens/switch_family.h"

namespace game {

class VibrationSettings : public SettingsSwitch<VibrationSettings> {
public:
    static constexpr const SwitchTraits& kTraits = switchfamily::kVibration;
};

}  // namespace game
