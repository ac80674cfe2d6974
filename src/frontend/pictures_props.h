#pragma once
// The street props' pictures: "ammo_crate", "overpass", "riot_shield", "cop_car",
// "road_barrier" and "flipper_hoop"; with them, the enemies' (pictures_enemies.cpp).
#include "frontend/pictures_home.h"

namespace fe {

void AddPropPictures(const std::function<void(std::string, PictureMaker)>& add);
// "soldier_rifle", "face_soldier", "face_cop", "visor", "helicopter" and "heli_canopy".
void AddEnemyPictures(const std::function<void(std::string, PictureMaker)>& add);
// "balcony", "train" and "radio" (pictures_street.cpp).
void AddStreetPictures(const std::function<void(std::string, PictureMaker)>& add);
// "billboard" and "pillar" (pictures_roadside.cpp).
void AddRoadsidePictures(const std::function<void(std::string, PictureMaker)>& add);

}  // namespace fe
