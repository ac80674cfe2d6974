#include "screens/press_buttons_anim.h"

#include "platform/core/ui.h"

#include <cmath>

namespace game {

float PressButtonsAnim::ElementScale(float restingX) {
    // The transform's own change in width, so both shrink alike (a flat one has none).
    if (restingX == 0.0f) return 1.0f;
    return std::fabs(restingX - kShrink) / std::fabs(restingX);
}

void PressButtonsAnim::Start() { btnSize = transform().localScale(); }

void PressButtonsAnim::OnPressBegan() {
    transform().SetLocalScale(btnSize - plat::Vec3{kShrink, kShrink, kShrink});
    if (auto* element = GetComponent<plat::UIElement>()) element->scale = ElementScale(btnSize.x);
}

void PressButtonsAnim::OnPressReleased() {
    transform().SetLocalScale(btnSize);
    if (auto* element = GetComponent<plat::UIElement>()) element->scale = 1.0f;
}

}  // namespace game
