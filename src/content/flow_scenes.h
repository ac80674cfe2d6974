#pragma once
// The scenes around the run: the logo a launch opens with, the intro video after the hub's
// play button and the loading screen before the run; and the jump video the run opens with.
#include "content/screen_components.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/ui/component_types.h"
#include "screens/scene_names.h"

#include <cstdint>
#include <vector>

namespace game {

inline constexpr const char* kLogoScene = scenes::kLogo;
inline constexpr const char* kLoadingScene = scenes::kLoading;
inline constexpr const char* kLogoScreenFile = "LogoScene";
inline constexpr const char* kIntroScreenFile = "VideoScene";
inline constexpr const char* kLoadingScreenFile = "GameLoadingScene";

// The clips the code makes (the intro's length is in its screen file).
struct ClipLength {
    const char* clip;
    std::int64_t frames;
    float rate;
};
inline constexpr ClipLength kLogoClip{"logo", 75, 30.0f};
inline constexpr ClipLength kJumpClip{"jump", 75, 30.0f};

void RegisterFlowScenes(plat::SceneRegistry& registry);
void AddFlowComponents(plat::ComponentTypes& types);
// The screens above with the paths their builders bind.
std::vector<ScreenNeeds> FlowScreens();

// The studio logo as the logo scene copies it.
plat::Template LogoTemplate();
// The run's opening video, over everything the run shows; built last by the run scene.
void AddJumpVideo(plat::Scene& scene);

}  // namespace game
