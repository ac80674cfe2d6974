#pragma once
// The run's warning marks: the cops' countdown dial and the lock-on marks (on the
// crosshair and on a gunman the next shot hits).
#include "frontend/media.h"

#include <cstdint>
#include <functional>
#include <string>

namespace fe {

using PictureMaker = std::function<Image(std::uint32_t seed)>;

// The countdown dial has one picture per tenth of a second left, "countdown_ring_1" to
// "countdown_ring_<kCountdownDialSteps>" (the game's CountdownDial picks among them).
inline constexpr int kCountdownDialSteps = 16;

// Hands each of these pictures, by name, to `add` (the picture catalogue).
void AddHudPictures(const std::function<void(std::string, PictureMaker)>& add);

}  // namespace fe
