#pragma once
// The run scene "GamePlay": the hero, the track, the clouds and the helmet's interface.
#include "content/graph_cache.h"
#include "platform/core/render.h"
#include "platform/core/scene.h"
#include "platform/ui/component_types.h"
#include "screens/scene_names.h"

#include <string>
#include <vector>

#include <memory>

namespace game {

inline constexpr const char* kRunScene = scenes::kRun;
inline constexpr const char* kRunInterfaceScreen = "RunInterface";

// Scene values of the run, in one place for whoever tunes them.
struct RunTuning {
    static constexpr float kGameSpeed = 30.0f;    // top speed, units per second
    static constexpr float kReduceSpeed = 10.0f;  // a run starts this much slower
    static constexpr float kCameraOffset = 1.2f;  // eye height above the hero's body
    static constexpr float kTiltRoll = 6.0f;      // degrees of camera roll per unit of tilt
    static constexpr int kStartClouds = 5;
};

plat::Template HeroTemplate(std::shared_ptr<GraphCache> graphs);
plat::Template CloudTemplate();
void BuildRunScene(plat::Scene& scene);
// The run's stand-in components that its screen file names.
void AddRunSceneComponents(plat::ComponentTypes& types);
// The paths the run scene binds in its interface screen.
std::vector<std::string> RunInterfaceLookups();

// Shared flat-colour materials for authored props.
std::shared_ptr<const plat::Material> FlatMaterial(plat::Color color);

}  // namespace game
