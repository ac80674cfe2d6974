#pragma once
// The 2D interface layer. Every element has a rectangle in normalised screen
// coordinates (0..1 from the bottom-left), drawn in hierarchy order, later on top.
#include "platform/core/object.h"
#include "platform/core/render.h"
#include "platform/core/scene.h"

#include <algorithm>
#include <functional>
#include <string>

namespace plat {

struct UIRect {
    float x = 0, y = 0, w = 1, h = 1;
    bool Contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
    Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

class UIElement : public Component {
public:
    UIRect rect;
    bool raycastTarget = true;  // takes presses

protected:
    void OnAttach() override { scene().Registry<UIElement>().push_back(this); }
    void OnDetach() override { std::erase(scene().Registry<UIElement>(), this); }
};

class UIText : public UIElement {
public:
    enum class Align { Left, Center, Right };
    std::string text;
    float fontSize = 0.05f;  // fraction of the screen height
    Color32 color{255, 255, 255, 255};
    Align align = Align::Center;
    bool bold = false;
    UIText() { raycastTarget = false; }
};

class UIImage : public UIElement {
public:
    enum class Fill { Horizontal, Vertical, Radial };
    std::string sprite;
    Color32 color{255, 255, 255, 255};
    float fillAmount = 1.0f;
    Fill fillMethod = Fill::Horizontal;
    bool preserveAspect = false;
};

class UISlider : public UIElement {
public:
    float minValue = 0, maxValue = 1;
    float value() const { return value_; }
    void SetValue(float v) { value_ = std::clamp(v, minValue, maxValue); }
    Color32 fillColor{90, 220, 255, 255};
    Color32 backColor{20, 30, 40, 200};

private:
    float value_ = 0;
};

class UIInputField : public UIElement {
public:
    std::string text;
    std::string placeholder;
    std::size_t maxLength = 64;
    bool focused = false;
    // Keyboard text goes to the focused field; the cap keeps pasted junk bounded.
    void Append(std::string_view s) {
        for (char ch : s)
            if (text.size() < maxLength && static_cast<unsigned char>(ch) >= 0x20) text.push_back(ch);
    }
    void Backspace() {
        if (!text.empty()) text.pop_back();
    }
};

// An interface button: calls onClick when a press that began on it is released on it.
class UIButton : public Component {
public:
    std::function<void()> onClick;
    bool interactable = true;
    void OnPressReleased() override;
};

}  // namespace plat
