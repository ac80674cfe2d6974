#pragma once
// Screens and windows as data: a JSON file under assets/screens/ holds a tree of named
// objects with their interface elements and the components they carry. The file's
// format is described in assets/screens/README.md.
#include "platform/anim/anim_graph.h"
#include "platform/core/assets_api.h"
#include "platform/core/scene.h"
#include "platform/ui/component_types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct ScreenEnv {
    const ComponentTypes* types = nullptr;
    // Animation graphs by name ("Crosshair" is anim/Crosshair); null leaves animators idle.
    std::function<std::shared_ptr<const AnimGraph>(const std::string&)> graph;
};

struct LoadedScreen {
    std::string file;                // "screens/RunInterface", for log lines
    std::vector<GameObject*> roots;  // the file's top objects, in order
    // An object by its path from the file's top objects ("HUD/Distance"); null if absent.
    GameObject* Find(std::string_view path) const;
};

struct ScreenLoad {
    LoadedScreen screen;
    std::string error;  // "<file>: key "<path>": ..." ; empty when it loaded
    bool ok() const { return error.empty(); }
};

// Builds the screen's objects under `parent` (as scene roots when null). On an error
// nothing of the screen stays in the scene and `error` names the file and the key.
ScreenLoad LoadScreen(Scene& scene, GameObject* parent, const TextAssets& assets, std::string_view name,
                      const ScreenEnv& env);

// The same from text already read (tests, tools).
ScreenLoad BuildScreen(Scene& scene, GameObject* parent, std::string_view text, std::string_view file,
                       const ScreenEnv& env);

// Every problem of one screen file without a running game: the file loads into a scratch
// scene, and each of `lookedUp` (paths the code finds in it) must be there.
std::vector<std::string> CheckScreen(const TextAssets& assets, std::string_view name, const ScreenEnv& env,
                                     const std::vector<std::string>& lookedUp);

}  // namespace plat
