/*
 * Starts a background load and copies its progress to a slider until it is done.
 */
#include "screens/game_loader_scene.h"

#include "platform/core/log.h"

#include <algorithm>

namespace game {

// Progress 0.45 gives 0.5; from 0.9 up the clamp holds 1.
float GameLoaderScene::BarValue(float progress) { return std::clamp(progress / kReady, 0.0f, 1.0f); }

void GameLoaderScene::Start() {
    if (!slider) slider = GetComponent<plat::UISlider>();
    if (auto* s = slider.Get()) s->SetValue(0);
    if (loadSceneName.empty()) {
        plat::log::Error("GameLoaderScene", "no scene to load");
        return;
    }
    op_ = ctx().scenes->LoadSceneAsync(loadSceneName);
}

void GameLoaderScene::Update() {
    // With no scene named, op_ stays empty and the bar rests at 0.
    if (!op_ || op_->isDone()) return;
    if (auto* s = slider.Get()) s->SetValue(BarValue(op_->progress()));
}

}  // namespace game
