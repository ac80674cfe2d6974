#include "content/scenes.h"

namespace game {

void RegisterProbeScene(plat::SceneRegistry& registry);

void RegisterScenes(plat::SceneRegistry& registry) { RegisterProbeScene(registry); }

int SetTemplateCount() { return 19; }

const char* FirstScene() { return kProbeTestScene; }

}  // namespace game
