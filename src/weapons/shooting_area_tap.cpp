/*
 * Logs one fixed line each time the press hook runs.
 */
#include "weapons/shooting_area_tap.h"

#include "platform/core/log.h"

namespace game {

void ShootingArea::OnPressBegan() { plat::log::Info("ShootingArea", "{}", kTappedLine); }

}  // namespace game
