#include "content/scenes.h"

#include "content/home_scene.h"
#include "content/update_order.h"

namespace game {

void RegisterProbeScene(plat::SceneRegistry& registry);
void RegisterRunScene(plat::SceneRegistry& registry);

void RegisterScenes(plat::SceneRegistry& registry) {
    registry.SetUpdateOrder(GameUpdateOrder());
    RegisterProbeScene(registry);
    RegisterRunScene(registry);
    RegisterHomeScenes(registry);
}

int SetTemplateCount() { return 19; }

// Until the logo and title scenes exist, a launch opens on the hub.
const char* FirstScene() { return kHomeScene; }

}  // namespace game
