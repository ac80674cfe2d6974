#include "content/scenes.h"

#include "content/update_order.h"

namespace game {

void RegisterProbeScene(plat::SceneRegistry& registry);
void RegisterRunScene(plat::SceneRegistry& registry);

void RegisterScenes(plat::SceneRegistry& registry) {
    registry.SetUpdateOrder(GameUpdateOrder());
    RegisterProbeScene(registry);
    RegisterRunScene(registry);
}

int SetTemplateCount() { return 19; }

// Until the scene chain around the run exists, a launch goes straight into a run.
const char* FirstScene() { return "GamePlay"; }

}  // namespace game
