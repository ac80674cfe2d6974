#include "platform/core/ui.h"

namespace plat {

void UIButton::OnPressReleased() {
    if (!interactable || !onClick) return;
    const Input* in = ctx().input;
    const Screen* s = ctx().screen;
    auto* element = GetComponent<UIElement>();
    if (in && s && element && s->width() > 0 && s->height() > 0) {
        Vec2 p = in->PressPosition();
        if (!element->rect.Contains(p.x / static_cast<float>(s->width()),
                                    p.y / static_cast<float>(s->height())))
            return;  // slid off the button: no click, as players expect
    }
    onClick();
}

}  // namespace plat
