#pragma once
// The hub between runs, "HomeScreen", and the name of the intro its play button leads to
// (the intro itself is built with the other flow scenes, flow_scenes.cpp).
#include "platform/engine/engine.h"
#include "screens/scene_names.h"

#include <string>
#include <vector>

namespace game {

inline constexpr const char* kHomeScene = scenes::kHome;
inline constexpr const char* kVideoScene = scenes::kIntro;
inline constexpr const char* kHomeScreenFile = "HomeScreen";

void RegisterHomeScenes(plat::SceneRegistry& registry);
// The buttons the home controller's buttons dispatch on, by path in the screen file.
std::vector<std::string> HomeScreenLookups();

}  // namespace game
