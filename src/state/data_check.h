#pragma once
// Checks the authored data for problems the game would otherwise hit mid-run (a pool
// that cannot draw, a gun without an entry, an interval of zero ...). Each problem is one
// readable line naming the file and key; an empty list means the data is good.
#include "platform/core/assets_api.h"
#include "state/game_data.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

// Loads "Guns" and "GameAssets", holds each to its record's schema (unknown keys, missing
// required keys, values out of range, wrong types), then checks what the game would read.
// Set numbers in the stage pools must lie in 0..setTemplateCount-1.
std::vector<std::string> CheckGameData(const plat::TextAssets& assets, int setTemplateCount);

std::vector<std::string> CheckGuns(const JsonGunsTextReader& guns, int setTemplateCount,
                                   std::string_view fileName = kGunsFile);
std::vector<std::string> CheckGameAssets(const JsonGameAssets& assets,
                                         std::string_view fileName = kGameAssetsFile);

}  // namespace game
