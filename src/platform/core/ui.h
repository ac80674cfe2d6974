#pragma once
// The 2D interface layer. Every element ends up with a rectangle in normalised screen
// coordinates (0..1 from the bottom-left), drawn in hierarchy order, later on top.
//
// An element is either placed absolutely (code sets `rect`), or anchored to its parent
// element's rectangle (or the screen) the way the letterbox expects: anchors are
// fractions of the parent, offsets are reference pixels of a canvas 720 high (the width
// follows the screen's aspect, so a square stays square). ResolveLayout turns anchors
// into rectangles; the engine calls it before presses are picked and before drawing.
#include "platform/core/object.h"
#include "platform/core/render.h"
#include "platform/core/scene.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

inline constexpr float kUiReferenceHeight = 720.0f;

struct UIRect {
    float x = 0, y = 0, w = 1, h = 1;
    bool Contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
    Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    friend bool operator==(const UIRect&, const UIRect&) = default;
};

// Placement inside the parent: the corners sit at the anchors (fractions of the
// parent) moved by the offsets (reference pixels).
struct UIAnchors {
    Vec2 anchorMin{0, 0}, anchorMax{1, 1};
    Vec2 offsetMin, offsetMax;
};

class UIElement : public Component {
public:
    UIRect rect;                // where the element is now
    bool raycastTarget = true;  // takes presses
    // Shrinks or grows the element and its children about its centre (press feedback).
    float scale = 1.0f;
    // Written by an animator's position and scale tracks: an interface object moves by
    // reference pixels and scales about its centre, and its children follow. Its
    // transform is not drawn, so a flip or a shuffle has to land here.
    Vec2 animOffset;
    Vec2 animScale{1, 1};

    // Anchors the element to its parent from now on.
    void SetAnchors(const UIAnchors& a) {
        anchors_ = a;
        anchored_ = true;
        placedKept_ = false;
    }
    // Fractions of the parent's rectangle: {0, 0, 1, 1} fills it.
    void SetRelativeRect(const UIRect& r) {
        SetAnchors({{r.x, r.y}, {r.x + r.w, r.y + r.h}, {}, {}});
    }
    bool anchored() const { return anchored_; }
    const UIAnchors& anchors() const { return anchors_; }

protected:
    void OnAttach() override;
    void OnDetach() override;

private:
    friend void ResolveLayout(Scene& scene, int screenW, int screenH);
    friend struct LayoutPass;
    UIAnchors anchors_;
    bool anchored_ = false;
    std::uint64_t resolvedPass_ = 0;
    // What the last pass that worked the rectangles out saw here and left here: while
    // every element and group still shows what it saw, a pass has nothing to change.
    struct Placement {
        UIRect rect;
        float scale = 1.0f;
        Vec2 animOffset, animScale;
        std::uint32_t layoutVersion = 0, pathsVersion = 0;
        int screenW = 0, screenH = 0;
    };
    Placement placed_;
    bool placedKept_ = false;
};

class UIText : public UIElement {
public:
    enum class Align { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };
    std::string text;
    float fontSize = 0.05f;  // fraction of the screen height
    Color32 color{255, 255, 255, 255};
    Align align = Align::Center;
    VAlign valign = VAlign::Middle;
    bool bold = false;
    bool wrap = true;  // long lines break at spaces to fit the width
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
    // Nine-slice: the corners keep their size and the edges stretch. `slice` is the
    // border drawn on screen in reference pixels (left, bottom, right, top), `sliceUv`
    // the same border as fractions of the picture. All zero draws the picture whole.
    std::array<float, 4> slice{0, 0, 0, 0};
    std::array<float, 4> sliceUv{0.25f, 0.25f, 0.25f, 0.25f};
    bool sliced() const { return slice[0] > 0 || slice[1] > 0 || slice[2] > 0 || slice[3] > 0; }
};

// A method called by name on the first component of `target` that registered it: how a
// screen file says what a button does without code in the scene.
struct UICall {
    Handle<GameObject> target;
    std::string method;
    std::string arg;
    explicit operator bool() const { return !method.empty(); }
    // False (with a log line) when the target is gone or nothing there has the method.
    bool Send(std::string_view from) const;
};

// True when the press that is being released ends inside `element` (a press slid off a
// button does nothing, as players expect).
bool ReleasedInside(const Component& self, const UIElement& element);

// An interface button: acts when a press that began on it is released on it, and
// shrinks while it is held.
class UIButton : public Component {
public:
    std::function<void()> onClick;
    UICall click;
    bool interactable = true;
    float pressedScale = 0.94f;
    bool pressed() const { return pressed_; }
    void OnPressBegan() override;
    void OnPressReleased() override;

private:
    bool pressed_ = false;
};

// A switch: a release on it flips it; its image shows `onSprite` or `offSprite`.
class UIToggle : public Component {
public:
    std::string onSprite, offSprite;
    std::function<void(bool)> onValueChanged;
    UICall changed;  // gets "1" or "0"
    bool interactable = true;
    bool isOn() const { return isOn_; }
    // Sets the state and its picture; `notify` also tells the listeners.
    void SetIsOn(bool on, bool notify = true);
    void Awake() override { ShowState(); }
    void OnPressReleased() override;

private:
    void ShowState();
    bool isOn_ = false;
};

// A bar with a handle that follows a held press along its width.
class UISlider : public UIElement {
public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    float value() const { return value_; }
    void SetValue(float v, bool notify = false);
    Color32 fillColor{90, 220, 255, 255};
    Color32 backColor{20, 30, 40, 200};
    std::string backSprite, fillSprite, handleSprite;  // empty: plain colours
    std::function<void(float)> onValueChanged;
    UICall changed;  // gets the value as text
    bool interactable = true;
    bool dragging() const { return dragging_; }
    // Where a press at normalised screen x puts the value.
    float ValueAt(float screenX) const;

    void OnPressBegan() override;
    void OnPressReleased() override;
    void Update() override;

private:
    float value_ = 0;
    bool dragging_ = false;
};

// A line of text typed on the keyboard. A release on it gives it the focus; a press
// anywhere else takes it away. Typed text arrives with the frame's input.
class UIInputField : public UIElement {
public:
    std::string text;
    std::string placeholder;
    std::size_t maxLength = 64;  // in characters
    bool password = false;       // drawn as dots
    bool focused = false;
    Color32 textColor{240, 250, 255, 255};
    Color32 placeholderColor{150, 170, 185, 200};
    std::string backSprite;  // empty: a plain dark box
    std::function<void(const std::string&)> onSubmit;
    UICall submitted;  // gets the text
    // Keyboard text goes to the focused field; control characters are dropped and the
    // cap counts characters, so pasted junk stays bounded and UTF-8 stays whole.
    void Append(std::string_view s);
    void Backspace();
    std::size_t length() const;  // characters
    // Whether the caret is drawn now: it blinks twice a second while focused.
    bool CaretVisible() const;

    void OnPressReleased() override;
    void Update() override;

private:
    double focusedAt_ = 0;
};

// A window: while it is shown, everything drawn before it is dimmed and, when modal,
// presses outside it go nowhere.
class UIWindow : public Component {
public:
    Color32 dim{0, 0, 0, 150};
    bool modal = true;

protected:
    void OnAttach() override { ++gameObject().uiWindows_; }
    void OnDetach() override { --gameObject().uiWindows_; }
};

// Places the children's cells in rows, a column or a grid inside the parent's
// rectangle; each child's own anchors then apply inside its cell.
class UILayoutGroup : public Component {
public:
    enum class Kind { Row, Column, Grid };
    Kind kind = Kind::Row;
    std::array<float, 4> padding{0, 0, 0, 0};  // reference pixels: left, bottom, right, top
    Vec2 spacing;                               // reference pixels between cells
    Vec2 cellSize;                              // reference pixels; zero shares the space out
    int columns = 3;                            // grids
    // Skipped children (hidden) leave no gap; set false to keep their place.
    bool skipInactive = true;
    // The cell of child `index` of `count`, inside `content` (normalised screen).
    UIRect Cell(int index, int count, const UIRect& content, float unitX, float unitY) const;

protected:
    void OnAttach() override {
        if (!gameObject().uiLayout_) gameObject().uiLayout_ = this;
        scene().Registry<UILayoutGroup>().push_back(this);
        scene().LayoutChanged();
    }
    void OnDetach() override {
        if (gameObject().uiLayout_ == this) gameObject().uiLayout_ = nullptr;
        std::erase(scene().Registry<UILayoutGroup>(), this);
        scene().LayoutChanged();
    }

private:
    friend void ResolveLayout(Scene& scene, int screenW, int screenH);
    // The values above as the last pass that worked the rectangles out saw them.
    struct Shape {
        Kind kind = Kind::Row;
        std::array<float, 4> padding{};
        Vec2 spacing, cellSize;
        int columns = 0;
        bool skipInactive = true;
        bool enabled = true;
    };
    Shape CurrentShape() const;
    bool ShapeAsSeen() const;
    Shape seen_;
};

// Resolves every anchored element's rectangle from its parents (layout groups included).
void ResolveLayout(Scene& scene, int screenW, int screenH);

}  // namespace plat
