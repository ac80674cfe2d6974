/*
 * Update turns the object by a fixed step, and BackMode, reachable by its registered name, puts
 * the resting colour back.
 */
#include "run/ui_kill_mode_wheel.h"

#include "run/effect_names.h"

namespace game {

namespace {
constexpr plat::Color32 kRestColor{20, 240, 255, 255};
}  // namespace

plat::MethodTable UIKillModeWheel::DeclareMethods() {
    return plat::MethodTable().Add(std::string(fx::kBackMode), &UIKillModeWheel::BackMode);
}

void UIKillModeWheel::Start() { image = GetComponent<plat::UIImage>(); }

// Not scaled by frame time: at the default -2, a full turn takes 180 frames.
void UIKillModeWheel::Update() { transform().Rotate({0, 0, rotateVal}, plat::Space::Self); }

void UIKillModeWheel::BackMode() {
    color = kRestColor;
    if (auto* img = image.Get()) img->color = kRestColor;
}

}  // namespace game
