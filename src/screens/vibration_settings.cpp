/*
 * Supplies the vibration row's afterTurningOn hook, which does nothing when the context has no
 * vibration service.
 */
#include "screens/vibration_settings.h"

#include "platform/core/services.h"

namespace game::switchfamily {

void ConfirmVibration(plat::Component& self) {
    if (VibrationAllowed() && self.ctx().vibration) self.ctx().vibration->Vibrate(kConfirmVibrationMs);
}

}  // namespace game::switchfamily
