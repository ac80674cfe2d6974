#pragma once
// The hero's six guns, held at the lower right of the main camera's view, and the
// PlayerGuns that shows the equipped one.
#include "content/graph_cache.h"
#include "platform/core/object.h"

namespace game {

// Adds the guns as children of `camera` in gun-index order (0 pistol, 1 dual pistol,
// 2 shotgun, 3 rifle, 4 SMG, 5 machine gun) and a PlayerGuns on `camera` that lists them.
void AddGuns(plat::GameObject& camera, GraphCache& graphs);

}  // namespace game
