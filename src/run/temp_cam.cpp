/*
 * Deactivates its own object on Start, with no condition.
 */
#include "run/temp_cam.h"

namespace game {

void TempCam::Start() { gameObject().SetActive(false); }

}  // namespace game
