#pragma once
// The street props' pictures: "ammo_crate", "overpass", "riot_shield" and "cop_car".
#include "frontend/pictures_home.h"

namespace fe {

void AddPropPictures(const std::function<void(std::string, PictureMaker)>& add);

}  // namespace fe
