#pragma once
// The home screen's pictures: the city behind it, the hub's icons, its badge and dim layer.
#include "frontend/media.h"

#include <cstdint>
#include <functional>
#include <string>

namespace fe {

using PictureMaker = std::function<Image(std::uint32_t seed)>;

// Hands each of the home screen's pictures, by name, to `add` (the picture catalogue).
void AddHomePictures(const std::function<void(std::string, PictureMaker)>& add);

}  // namespace fe
