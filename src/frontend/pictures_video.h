#pragma once
// The layers the game's clips are put together from, and the loading screen's pictures.
#include "frontend/pictures_home.h"

#include <functional>
#include <string>

namespace fe {

// Hands each picture, by name, to `add` (the picture catalogue).
void AddVideoPictures(const std::function<void(std::string, PictureMaker)>& add);

}  // namespace fe
