#pragma once
// What screen files may carry: every game component a screen can name, with the fields a
// file may set, and the screens with the objects the code looks up in them.
#include "content/graph_cache.h"
#include "platform/ui/screen_file.h"

#include <string>
#include <vector>

namespace game {

const plat::ComponentTypes& ScreenComponentTypes();
plat::ScreenEnv ScreenEnvWith(GraphCache& graphs);

struct ScreenNeeds {
    std::string screen;                 // under assets/screens/
    std::vector<std::string> lookedUp;  // paths the scene builder binds
};
const std::vector<ScreenNeeds>& ScreensTheGameLoads();

// Builds a scene's screen file as the scene's roots; a file that does not load leaves the
// scene empty, with one log line.
plat::LoadedScreen LoadSceneScreen(plat::Scene& scene, const char* file);
// The state objects every scene with gold, guns or sound starts with: the "Guns" record
// parsed before anything reads it, and the game manager.
void AddStateObjects(plat::Scene& scene);

// Every problem of the shipped screens, one line each.
std::vector<std::string> CheckScreens(const plat::TextAssets& assets);

}  // namespace game
