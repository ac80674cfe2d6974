#pragma once
// The first run's lessons, one gesture each: a phone tilted to steer, a finger tapping to
// fire, a flight through an ammo crate to reload.
#include "frontend/media.h"

#include <cstdint>
#include <functional>
#include <string>

namespace fe {

using PictureMaker = std::function<Image(std::uint32_t seed)>;

// Hands "control_tilt", "control_tap" and "control_crate" to `add` (the picture catalogue).
void AddControlPictures(const std::function<void(std::string, PictureMaker)>& add);

}  // namespace fe
