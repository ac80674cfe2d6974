#pragma once
// Checks the authored scene content that --check-data covers besides the game tables:
// the track-set layouts and the animation graphs, including the triggers, states and
// calls the game's code relies on. One readable line per problem; empty means good.
#include "platform/core/assets_api.h"

#include <string>
#include <vector>

namespace game {

std::vector<std::string> CheckContentData(const plat::TextAssets& assets);

}  // namespace game
