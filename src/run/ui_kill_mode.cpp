/*
 * Polls the run's enemyDead flag, tints the image when it is set, and schedules BackMode by name
 * to restore the resting tint.
 */
#include "run/ui_kill_mode.h"

#include "run/effect_names.h"
#include "run/game_play.h"

namespace game {

namespace {
constexpr plat::Color32 kKillColor{255, 40, 100, 255};
constexpr plat::Color32 kRestColor{25, 240, 255, 255};
constexpr float kFlashSeconds = 0.25f;
}  // namespace

plat::MethodTable UIKillMode::DeclareMethods() {
    return plat::MethodTable().Add(std::string(fx::kBackMode), &UIKillMode::BackMode);
}

void UIKillMode::Start() { image = GetComponent<plat::UIImage>(); }

void UIKillMode::SetColor(plat::Color32 c) {
    color = c;
    if (auto* img = image.Get()) img->color = c;
}

void UIKillMode::Update() {
    GamePlay* gp = GamePlay::instance.Get();
    if (!gp || !gp->enemyDead) return;
    // Consumed here so that one kill starts one flash; left set, it would start a new one every
    // frame.
    gp->enemyDead = false;
    SetColor(kKillColor);
    Invoke(fx::kBackMode, kFlashSeconds);
}

void UIKillMode::BackMode() { SetColor(kRestColor); }

}  // namespace game
