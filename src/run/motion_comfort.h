#pragma once
// How much of the camera's shake and roll and of the hit flashes the player wants: all of
// it, or a fifth with reduced motion on (for players who get sick or mind flashes).
#include "platform/core/context.h"

namespace game {

inline float MotionScale(const plat::Context& c) { return c.device ? c.device->values().MotionScale() : 1.0f; }

}  // namespace game
