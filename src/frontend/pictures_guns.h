#pragma once
// The armoury's item pictures: each gun in each skin seen from the side, as a card shows it.
#include "frontend/pictures_home.h"

namespace fe {

// Hands "gun_item_0" .. "gun_item_17" (gun + 6 x skin) to `add` (the picture catalogue).
void AddGunPictures(const std::function<void(std::string, PictureMaker)>& add);

}  // namespace fe
