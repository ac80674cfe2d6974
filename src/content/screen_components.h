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

// Every problem of the shipped screens, one line each.
std::vector<std::string> CheckScreens(const plat::TextAssets& assets);

}  // namespace game
