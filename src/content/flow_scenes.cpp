// The scenes a launch and a play press pass through. Each is a screen file, plus what the
// code adds: the logo scene's logo copy, and the jump video laid over the run.
#include "content/flow_scenes.h"

#include "content/home_scene.h"
#include "content/run_scene.h"
#include "platform/core/audio.h"
#include "platform/core/ui.h"
#include "screens/clip_player.h"
#include "screens/game_loader_scene.h"
#include "screens/jump_video.h"
#include "screens/korvu_logo.h"
#include "screens/logo_anim.h"
#include "screens/logo_scene.h"
#include "screens/plane.h"
#include "screens/title_anim.h"
#include "screens/title_card.h"
#include "state/game_manager.h"

namespace game {
namespace {

// A clip over the whole of its parent, drawn by the front end; it takes no presses.
ClipPlayer& AddClip(plat::GameObject& o, const ClipLength& c) {
    auto& rect = o.AddComponent<plat::UIElement>();
    rect.SetRelativeRect({0, 0, 1, 1});
    rect.raycastTarget = false;
    auto& clip = o.AddComponent<ClipPlayer>();
    clip.clip = c.clip;
    clip.frameCount = c.frames;
    clip.frameRate = c.rate;
    return clip;
}

void BuildLogoScene(plat::Scene& scene) {
    const plat::LoadedScreen screen = LoadSceneScreen(scene, kLogoScreenFile);
    if (plat::GameObject* o = screen.Find("LogoScene"))
        if (auto* logo = o->GetComponent<LogoScene>()) logo->logo = LogoTemplate();
}

// The state objects first, so the music switch is read before the video's sound starts.
void BuildVideoScene(plat::Scene& scene) {
    scene.CreateObject("GameState").AddComponent<GameManager>();
    LoadSceneScreen(scene, kIntroScreenFile);
}

void BuildLoadingScene(plat::Scene& scene) { LoadSceneScreen(scene, kLoadingScreenFile); }

}  // namespace

plat::Template LogoTemplate() {
    return {"Logo", [](plat::GameObject& o) {
                AddClip(o, kLogoClip);
                o.AddComponent<KorvuLogo>();
            }};
}

void AddJumpVideo(plat::Scene& scene) {
    auto& o = scene.CreateObject("JumpVideo");
    AddClip(o, kJumpClip);
    o.AddComponent<plat::AudioSource>().clip = {"jump_wind", 2.6f};
    o.AddComponent<JumpVideo>();
}

void RegisterFlowScenes(plat::SceneRegistry& registry) {
    registry.Add(kLogoScene, BuildLogoScene);
    registry.Add(kVideoScene, BuildVideoScene);
    registry.Add(kLoadingScene, BuildLoadingScene);
}

void AddFlowComponents(plat::ComponentTypes& types) {
    types.Add<ClipPlayer>("VideoPlayer");
    types.Add<LogoScene>("LogoScene");
    types.Add<LogoAnim>("LogoAnim");
    types.Add<KorvuLogo>("KorvuLogo");
    types.Add<TitleCard>("TitleCard");
    types.Add<TitleAnim>("TitleAnim");
    types.Add<GameLoaderScene>("GameLoaderScene");
    types.Add<Plane>("Plane");
}

std::vector<ScreenNeeds> FlowScreens() {
    return {{kLogoScreenFile, {"LogoScene", "TitleCard"}},
            {kIntroScreenFile, {"Canvas/Plane", "Canvas/Plane/Skip"}},
            {kLoadingScreenFile, {"Canvas/Bar"}}};
}

}  // namespace game
