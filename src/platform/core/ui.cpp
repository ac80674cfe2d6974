/*
 * Works out where interface elements sit on screen and turns presses and typed text into changes
 * of buttons, toggles, sliders and input fields. Elements and layout groups stay in the scene's
 * registries from attach to detach, and ResolveLayout walks those lists. It returns early while
 * nothing differs from what the last pass recorded; otherwise a LayoutPass resolves each parent
 * before its children. The press code reads the rectangles left by that pass, so layout has to run
 * before presses are judged. Listeners are told through the std::function first and the UICall
 * second.
 */
#include "platform/core/ui.h"

#include "platform/core/log.h"

#include <cmath>
#include <cstring>

namespace plat {

namespace {

UIElement* ElementOf(const GameObject& o) { return o.uiElement(); }

// Bit for bit, so that 0 and -0 differ and a NaN equals itself.
template <class V>
bool SameBits(const V& a, const V& b) {
    // With ordinary float comparison a NaN would differ from itself and force a full layout pass
    // on every call.
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    // Continuation bytes look like 10xxxxxx and are not counted, so the two bytes C3 A9 make one
    // character.
    for (char ch : s)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// The first element attached stands for the object in layout. The count lets Resolve skip the
// search for sibling elements when there is only one.
void UIElement::OnAttach() {
    scene().Registry<UIElement>().push_back(this);
    scene().LayoutChanged();
    GameObject& o = gameObject();
    if (!o.uiElement_) o.uiElement_ = this;
    ++o.uiElements_;
}

void UIElement::OnDetach() {
    std::erase(scene().Registry<UIElement>(), this);
    scene().LayoutChanged();
    GameObject& o = gameObject();
    if (o.uiElements_ > 0) --o.uiElements_;
    if (o.uiElement_ != this) return;
    // The next element in component order takes over.
    o.uiElement_ = nullptr;
    for (const auto& c : o.components())
        if (auto* e = dynamic_cast<UIElement*>(c.get()); e && e != this && !e->destroyed()) {
            o.uiElement_ = e;
            break;
        }
}

bool UICall::Send(std::string_view from) const {
    GameObject* o = target.Get();
    // A handle that yields nothing and an object already marked destroyed are treated alike: a
    // warning and false.
    if (!o || o->destroyed()) {
        log::Warn(from, "the object that handles \"{}\" is gone", method);
        return false;
    }
    if (!o->SendMessage(method, arg)) {
        log::Warn(from, "nothing on \"{}\" handles \"{}\"", o->Path(), method);
        return false;
    }
    return true;
}

bool ReleasedInside(const Component& self, const UIElement& element) {
    const Input* in = self.ctx().input;
    const Screen* s = self.ctx().screen;
    // Without an input or a usable screen size the position cannot be normalised, so the release
    // counts as inside and the control still acts.
    if (!in || !s || s->width() <= 0 || s->height() <= 0) return true;
    const Vec2 p = in->PressPosition();
    return element.rect.Contains(p.x / static_cast<float>(s->width()), p.y / static_cast<float>(s->height()));
}

// ---- button ----

void UIButton::OnPressBegan() {
    if (!interactable) return;
    pressed_ = true;
    // No layout call is needed here: ResolveLayout compares the scale with the recorded one and
    // runs a pass when it differs.
    if (auto* e = GetComponent<UIElement>()) e->scale = pressedScale;
}

void UIButton::OnPressReleased() {
    const bool wasPressed = pressed_;
    // The press state and scale are reset before the checks below, so a button disabled while held
    // does not stay shrunk.
    pressed_ = false;
    auto* element = GetComponent<UIElement>();
    if (element) element->scale = 1.0f;
    if (!interactable || !wasPressed) return;
    if (element && !ReleasedInside(*this, *element)) return;
    if (onClick) onClick();
    if (click) click.Send(TypeName());
}

// ---- toggle ----

void UIToggle::ShowState() {
    const std::string& sprite = isOn_ ? onSprite : offSprite;
    // An empty sprite name leaves the image's present picture alone.
    if (auto* img = GetComponent<UIImage>(); img && !sprite.empty()) img->sprite = sprite;
}

void UIToggle::SetIsOn(bool on, bool notify) {
    isOn_ = on;
    ShowState();
    // Unlike the slider, this notifies even when the state is the same as before.
    if (!notify) return;
    if (onValueChanged) onValueChanged(on);
    if (changed) {
        // The argument goes into a copy, so the configured call keeps its own arg.
        UICall c = changed;
        c.arg.assign(1, on ? '1' : '0');
        c.Send(TypeName());
    }
}

void UIToggle::OnPressReleased() {
    if (!interactable) return;
    if (auto* e = GetComponent<UIElement>(); e && !ReleasedInside(*this, *e)) return;
    SetIsOn(!isOn_);
}

// ---- slider ----

void UISlider::SetValue(float v, bool notify) {
    // The limits may be given in either order, while std::clamp needs the lower one first.
    float next = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) next = std::round(next);
    const bool moved = next != value_;
    value_ = next;
    // The value is stored either way, but listeners hear only of a real change, so a press held
    // still does not notify them each frame.
    if (!notify || !moved) return;
    if (onValueChanged) onValueChanged(value_);
    if (changed) {
        UICall c = changed;
        // Whole numbers go out as "3", others with six decimals, as in "0.500000".
        c.arg = wholeNumbers ? std::to_string(static_cast<long long>(value_)) : std::to_string(value_);
        c.Send(TypeName());
    }
}

float UISlider::ValueAt(float screenX) const {
    // With rect.x 0.2 and rect.w 0.5, a press at 0.45 gives t = 0.5, which on a 0 to 10 slider is
    // 5. A bar without width yields minValue instead of dividing by zero.
    const float t = rect.w > 0 ? std::clamp((screenX - rect.x) / rect.w, 0.0f, 1.0f) : 0.0f;
    return minValue + (maxValue - minValue) * t;
}

void UISlider::OnPressBegan() {
    if (!interactable) return;
    dragging_ = true;
    Update();
}

void UISlider::OnPressReleased() {
    // The last position is taken while dragging_ is still set, since Update ignores everything
    // once it is cleared.
    if (dragging_) Update();
    dragging_ = false;
}

void UISlider::Update() {
    if (!dragging_) return;
    const Input* in = ctx().input;
    const Screen* s = ctx().screen;
    if (!in || !s || s->width() <= 0) return;
    // A release in this frame still counts as a live press, so the final position is not lost.
    if (!in->PressHeld() && !in->PressReleased() && !in->PressBegan()) {
        dragging_ = false;  // the press ended somewhere we did not hear of
        return;
    }
    SetValue(ValueAt(in->PressPosition().x / static_cast<float>(s->width())), true);
}

// ---- input field ----

void UIInputField::Append(std::string_view s) {
    std::size_t count = length();
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the length: C3 shifted right by 5 is 6, hence two
        // bytes. A continuation byte matches no pattern and gives 0.
        std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) {  // a stray or cut byte: skip it
            ++i;
            continue;
        }
        bool whole = true;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) whole = false;
        // Only the lead byte is dropped, so what follows gets its own chance: C3 41 loses C3 and
        // keeps the "A".
        if (!whole) {
            ++i;
            continue;
        }
        // Line breaks, tabs and the like are skipped without counting towards maxLength.
        const bool control = len == 1 && (lead < 0x20 || lead == 0x7F);
        if (!control) {
            if (count >= maxLength) break;
            for (std::size_t k = 0; k < len; ++k) text.push_back(s[i + k]);
            ++count;
        }
        i += len;
    }
}

void UIInputField::Backspace() {
    if (text.empty()) return;
    // Walks back to the lead byte so a whole character goes: for 61 C3 A9 the cut moves from 2 to
    // 1 and leaves 61.
    std::size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
}

std::size_t UIInputField::length() const { return Utf8Length(text); }

bool UIInputField::CaretVisible() const {
    if (!focused) return false;
    const Time* t = ctx().time;
    const double since = t ? t->unscaledTime() - focusedAt_ : 0;
    // Visible in the first half of each second since focus: 1.2 s leaves 0.2 and shows it, 1.7 s
    // leaves 0.7 and hides it. Without a clock the caret stays on.
    return std::fmod(std::max(0.0, since), 1.0) < 0.5;
}

void UIInputField::OnPressReleased() {
    if (!ReleasedInside(*this, *this)) return;
    // One field has the keyboard at a time.
    for (UIElement* e : scene().Registry<UIElement>())
        if (auto* other = dynamic_cast<UIInputField*>(e); other && other != this) other->focused = false;
    focused = true;
    if (const Time* t = ctx().time) focusedAt_ = t->unscaledTime();
}

void UIInputField::Update() {
    const Input* in = ctx().input;
    if (!in || !focused) return;
    // Checked before the typing below, so a press elsewhere drops the focus before this frame's
    // text can land here.
    if (in->PressBegan()) {
        const Screen* s = ctx().screen;
        const Vec2 p = in->PressPosition();
        if (s && s->width() > 0 && s->height() > 0 &&
            !rect.Contains(p.x / static_cast<float>(s->width()), p.y / static_cast<float>(s->height()))) {
            focused = false;
            return;
        }
    }
    // Deletions run before insertions, so they remove text that was there before this frame's
    // typing.
    for (int i = 0; i < in->Backspaces(); ++i) Backspace();
    if (!in->Typed().empty()) Append(in->Typed());
    // Submitting comes last so that text typed in the same frame is included.
    if (in->Submit()) {
        if (onSubmit) onSubmit(text);
        if (submitted) {
            UICall c = submitted;
            c.arg = text;
            c.Send(TypeName());
        }
    }
}

// ---- layout ----

UIRect UILayoutGroup::Cell(int index, int count, const UIRect& content, float ux, float uy) const {
    // ux and uy convert reference pixels to normalised screen units, so everything below is in the
    // units of content.
    const float left = content.x + padding[0] * ux, bottom = content.y + padding[1] * uy;
    const float width = std::max(0.0f, content.w - (padding[0] + padding[2]) * ux);
    const float height = std::max(0.0f, content.h - (padding[1] + padding[3]) * uy);
    const float sx = spacing.x * ux, sy = spacing.y * uy;
    int cols = 1, rows = 1;
    if (kind == Kind::Row) cols = std::max(1, count);
    if (kind == Kind::Column) rows = std::max(1, count);
    if (kind == Kind::Grid) {
        cols = std::max(1, columns);
        // Rounds up so a partly filled last row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3
        // rows.
        rows = std::max(1, (count + cols - 1) / cols);
    }
    // A zero cell size shares out what the gaps leave: width 1, three columns and gaps of 0.05
    // give (1 - 0.1) / 3 = 0.3 each.
    const float cw = cellSize.x > 0 ? cellSize.x * ux : std::max(0.0f, (width - sx * static_cast<float>(cols - 1)) / static_cast<float>(cols));
    const float ch = cellSize.y > 0 ? cellSize.y * uy : std::max(0.0f, (height - sy * static_cast<float>(rows - 1)) / static_cast<float>(rows));
    // Fixed cells that do not fill the area sit centred in it.
    const float usedW = cw * static_cast<float>(cols) + sx * static_cast<float>(cols - 1);
    const float usedH = ch * static_cast<float>(rows) + sy * static_cast<float>(rows - 1);
    const float x0 = left + (width - usedW) * 0.5f;
    const float top = bottom + height - (height - usedH) * 0.5f;
    // Cells fill left to right, then down: index 4 in 3 columns is column 1, row 1.
    const int col = index % cols, row = index / cols;
    // Rows run from the top down, as a reader expects.
    return {x0 + static_cast<float>(col) * (cw + sx), top - static_cast<float>(row + 1) * ch - static_cast<float>(row) * sy,
            cw, ch};
}

// State of one layout run. Resolve and ParentRect call each other up the hierarchy, and the pass
// number stamped on each element marks it as done, so no flags need clearing between runs.
struct LayoutPass {
    std::uint64_t pass;
    float ux, uy;  // one reference pixel in normalised screen units

    // The rectangle children of `o` are placed in: its element's, or the screen's.
    UIRect ParentRect(const GameObject* o) {
        for (; o; o = o->parent())
            if (UIElement* e = ElementOf(*o)) {
                // The registry may list a child before its parent, so the parent is brought up to
                // date before its rectangle is read.
                Resolve(*e);
                return e->rect;
            }
        return {0, 0, 1, 1};
    }

    // Index and count are taken over the same filtered children: with A, a hidden B and C, C is
    // cell 1 of 2. A child that is itself filtered out keeps index 0.
    UIRect CellOf(const GameObject& child, const GameObject& parent, const UILayoutGroup& group, const UIRect& area) {
        int index = 0, count = 0;
        for (const auto& c : parent.children()) {
            if (c->destroyed() || !ElementOf(*c)) continue;
            if (group.skipInactive && !c->activeSelf()) continue;
            if (c.get() == &child) index = count;
            ++count;
        }
        return group.Cell(index, count, area, ux, uy);
    }

    void Resolve(UIElement& e) {
        if (e.resolvedPass_ == pass) return;
        e.resolvedPass_ = pass;  // set first: a cycle cannot recurse forever
        // An element without anchors keeps the rectangle that code gave it.
        if (!e.anchored_) return;
        const GameObject& o = e.gameObject();
        const GameObject* parent = o.parent();
        UIRect area = ParentRect(parent);
        // Only the direct parent's group hands out cells, though the area itself may come from an
        // ancestor further up.
        if (parent)
            if (auto* group = parent->uiLayout(); group && group->enabled())
                area = CellOf(o, *parent, *group, area);
        const UIAnchors& a = e.anchors_;
        // On a 1280 by 720 screen ux is 1/1280, so an anchor of 0.5 with an offset of -100 in a
        // full-screen area lands at about 0.422.
        const float x0 = area.x + area.w * a.anchorMin.x + a.offsetMin.x * ux;
        const float y0 = area.y + area.h * a.anchorMin.y + a.offsetMin.y * uy;
        const float x1 = area.x + area.w * a.anchorMax.x + a.offsetMax.x * ux;
        const float y1 = area.y + area.h * a.anchorMax.y + a.offsetMax.y * uy;
        UIRect r{x0 + e.animOffset.x * ux, y0 + e.animOffset.y * uy, x1 - x0, y1 - y0};
        const float sx = e.scale * e.animScale.x, sy = e.scale * e.animScale.y;
        if (sx != 1.0f || sy != 1.0f) {
            // Scaling keeps the centre fixed: a width of 0.4 at scale 0.5 becomes 0.2, starting
            // 0.1 left of the centre. Children follow because they are placed in the scaled
            // rectangle.
            const Vec2 c = r.Center();
            r = {c.x - r.w * sx * 0.5f, c.y - r.h * sy * 0.5f, r.w * sx, r.h * sy};
        }
        // Every element on the object shares one placement.
        e.rect = r;
        // Whichever anchored element is resolved first decides; stamping the others keeps their
        // own anchors and scale from replacing the result in this pass.
        if (o.uiElementCount() > 1)
            for (const auto& comp : o.components())
                if (auto* other = dynamic_cast<UIElement*>(comp.get()); other && other != &e && other->anchored_) {
                    other->rect = r;
                    other->resolvedPass_ = pass;
                }
    }
};

UILayoutGroup::Shape UILayoutGroup::CurrentShape() const {
    // The order must match the fields of Shape, as this is positional initialisation.
    return {kind, padding, spacing, cellSize, columns, skipInactive, enabled()};
}

bool UILayoutGroup::ShapeAsSeen() const {
    const Shape now = CurrentShape();
    return now.kind == seen_.kind && SameBits(now.padding, seen_.padding) && SameBits(now.spacing, seen_.spacing) &&
           SameBits(now.cellSize, seen_.cellSize) && now.columns == seen_.columns &&
           now.skipInactive == seen_.skipInactive && now.enabled == seen_.enabled;
}

void ResolveLayout(Scene& scene, int screenW, int screenH) {
    static std::uint64_t passes = 0;
    if (screenW <= 0 || screenH <= 0) return;
    // A rectangle is worked out from the element's own values, its parent's rectangle,
    // its layout group and the screen. Most frames change none of them anywhere (the
    // run's interface mostly holds still): then every rectangle is what it was.
    const std::uint32_t layoutVersion = scene.layoutVersion(), pathsVersion = scene.pathsVersion();
    // The rectangle is compared too, so code that overwrites rect on an anchored element sets off
    // a new pass.
    const auto seenThisWay = [&](const UIElement& e) {
        const UIElement::Placement& p = e.placed_;
        return e.placedKept_ && p.layoutVersion == layoutVersion && p.pathsVersion == pathsVersion &&
               p.screenW == screenW && p.screenH == screenH && SameBits(p.rect, e.rect) &&
               SameBits(p.scale, e.scale) && SameBits(p.animOffset, e.animOffset) &&
               SameBits(p.animScale, e.animScale);
    };
    std::vector<UIElement*>& elements = scene.Registry<UIElement>();
    std::vector<UILayoutGroup*>& groups = scene.Registry<UILayoutGroup>();
    // One mismatch reruns the whole pass, since a changed parent or group can move elements that
    // look unchanged themselves.
    if (std::all_of(elements.begin(), elements.end(), [&](const UIElement* e) { return seenThisWay(*e); }) &&
        std::all_of(groups.begin(), groups.end(), [](const UILayoutGroup* g) { return g->ShapeAsSeen(); }))
        return;

    // Incrementing first makes the first pass 1, which no new element's resolvedPass_ of 0 can
    // match.
    LayoutPass lp{++passes, kUiReferenceHeight > 0 ? static_cast<float>(screenH) / (kUiReferenceHeight * static_cast<float>(screenW)) : 0,
                  1.0f / kUiReferenceHeight};
    for (UIElement* e : elements) lp.Resolve(*e);
    // Only now: resolving one element may place another's rectangle (a parent, a second
    // element on the same object).
    for (UIElement* e : elements) {
        e->placed_ = {e->rect, e->scale, e->animOffset, e->animScale, layoutVersion, pathsVersion, screenW, screenH};
        e->placedKept_ = true;
    }
    // Recorded only after a full pass, so a changed group keeps failing ShapeAsSeen until its
    // cells have been placed again.
    for (UILayoutGroup* g : groups) g->seen_ = g->CurrentShape();
}

}  // namespace plat
