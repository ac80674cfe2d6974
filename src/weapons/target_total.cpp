/*
 * Turns its object randomly each frame, adding to the angle already reached.
 */
#include "weapons/target_total.h"

namespace game {

void TargetTotal::Update() {
    const int degrees = ctx().random->Range(0, 360);
    transform().Rotate({0, 0, static_cast<float>(degrees)});
}

}  // namespace game
