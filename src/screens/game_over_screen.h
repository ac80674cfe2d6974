#pragma once
// Marks the results screen's root; the screen's parts carry its behaviour.
#include "platform/core/object.h"

namespace game {

class GameOverScreen : public plat::Behaviour<GameOverScreen> {};

}  // namespace game
