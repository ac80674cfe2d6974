#pragma once
// The armoury, "GunsEnvironment", and the same screen reached from the results as
// "GunsSelection": one screen file for both.
#include "platform/engine/engine.h"
#include "platform/ui/component_types.h"
#include "screens/scene_names.h"

#include <string>
#include <vector>

namespace game {

inline constexpr const char* kArmouryScene = scenes::kArmoury;
inline constexpr const char* kGunsSelectionScene = scenes::kGunsSelection;
inline constexpr const char* kArmouryScreenFile = "GunsEnvironment";

void RegisterArmouryScenes(plat::SceneRegistry& registry);
// The objects the armoury's code binds or dispatches on, by path in the screen file.
std::vector<std::string> ArmouryScreenLookups();
void AddArmouryComponents(plat::ComponentTypes& types);

}  // namespace game
