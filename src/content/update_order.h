#pragma once
// The order the game's scenes step their components in. RegisterScenes gives it to the
// scene registry, so every engine built from the game's scenes uses it.
#include "platform/core/update_order.h"

#include <memory>

namespace game {

std::shared_ptr<const plat::UpdateOrder> GameUpdateOrder();

}  // namespace game
