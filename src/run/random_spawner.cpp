/*
 * Start hides every live entry before showing one random pick, so it doesn't matter which the
 * scene left active.
 */
#include "run/random_spawner.h"

namespace game {

void RandomSpawner::Start() {
    for (auto& o : objects)
        if (plat::GameObject* obj = o.Get()) obj->SetActive(false);
    if (objects.empty()) return;
    const int pick = ctx().random->Range(0, static_cast<int>(objects.size()));
    if (plat::GameObject* chosen = objects[static_cast<std::size_t>(pick)].Get()) chosen->SetActive(true);
}

}  // namespace game
