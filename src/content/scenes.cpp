#include "content/scenes.h"

#include "content/armoury_scene.h"
#include "content/flow_scenes.h"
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
    RegisterFlowScenes(registry);
    RegisterArmouryScenes(registry);
}

int SetTemplateCount() { return 19; }

// A launch opens on the studio logo, which leads on to the hub.
const char* FirstScene() { return kLogoScene; }

}  // namespace game
