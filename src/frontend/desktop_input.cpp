#include "frontend/desktop_input.h"

#include <algorithm>
#include <cmath>

namespace fe {

namespace {
// How fast key tilt follows the keys, per second: about a sixth of a second to full
// lean, like a thumb tipping a phone, instead of an instant jerk.
constexpr float kKeyRate = 7.0f;
}  // namespace

void DesktopInput::SetView(const PixelRect& viewport, int gameW, int gameH) {
    viewport_ = viewport;
    gameW_ = gameW;
    gameH_ = gameH;
}

plat::Vec2 DesktopInput::ToGame(plat::Vec2 p, bool& inside) const {
    if (auto g = WindowToGame(p, viewport_, gameW_, gameH_)) {
        inside = true;
        return *g;
    }
    inside = false;
    // Outside the picture a held press slides along its edge.
    plat::Vec2 c{std::clamp(p.x, static_cast<float>(viewport_.x), static_cast<float>(viewport_.x + viewport_.w)),
                 std::clamp(p.y, static_cast<float>(viewport_.y), static_cast<float>(viewport_.y + viewport_.h))};
    return WindowToGame(c, viewport_, gameW_, gameH_).value_or(plat::Vec2{});
}

void DesktopInput::PointerDown(PointerId id, plat::Vec2 px) {
    Event e{Event::Kind::Down, id, {}, true};
    e.game = ToGame(px, e.inside);
    events_.push_back(e);
    Track(id, px);
}

void DesktopInput::PointerMove(PointerId id, plat::Vec2 px) {
    Event e{Event::Kind::Move, id, {}, true};
    e.game = ToGame(px, e.inside);
    events_.push_back(e);
    Track(id, px);
}

void DesktopInput::Track(PointerId id, plat::Vec2 px) {
    if (id.kind != PointerId::Kind::Mouse || viewport_.w <= 0) return;
    pointerKnown_ = true;
    pointerU_ = std::clamp((px.x - static_cast<float>(viewport_.x)) / static_cast<float>(viewport_.w), 0.0f, 1.0f);
}

void DesktopInput::PointerUp(PointerId id, plat::Vec2 px) {
    Event e{Event::Kind::Up, id, {}, true};
    e.game = ToGame(px, e.inside);
    events_.push_back(e);
}

void DesktopInput::FireAtCrosshair(PointerId id, bool down) {
    const plat::Vec2 centre{static_cast<float>(viewport_.x) + static_cast<float>(viewport_.w) * 0.5f,
                            static_cast<float>(viewport_.y) + static_cast<float>(viewport_.h) * 0.5f};
    if (down)
        PointerDown(id, centre);
    else
        PointerUp(id, centre);
}

void DesktopInput::SetSteerKey(int direction, bool down) {
    if (direction < 0) left_ = down;
    if (direction > 0) right_ = down;
}

void DesktopInput::ReleaseAll() {
    left_ = right_ = false;
    stick_ = 0;
    if (held_) events_.push_back({Event::Kind::Up, owner_, position_, true});
}

DesktopInput::Keys& DesktopInput::OpenKeys() {
    if (keys_.empty() || keys_.back().submit) keys_.emplace_back();
    return keys_.back();
}

void DesktopInput::TypeText(std::string_view utf8) {
    if (!utf8.empty()) OpenKeys().typed += utf8;
}

void DesktopInput::PressBackspace() {
    Keys& k = OpenKeys();
    if (k.typed.empty()) {
        ++k.backspaces;
        return;
    }
    // The field erases before it appends, so an erase of something typed this frame is
    // settled here, a whole UTF-8 character at a time.
    std::size_t cut = k.typed.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(k.typed[cut]) & 0xC0) == 0x80) --cut;
    k.typed.resize(cut);
}

void DesktopInput::PressSubmit() { OpenKeys().submit = true; }

float DesktopInput::ApplyDeadZone(float raw) const {
    const float dz = settings_.deadZone;
    const float a = std::fabs(raw);
    if (a <= dz) return 0;
    return std::copysign(std::min(1.0f, (a - dz) / (1 - dz)), raw);
}

plat::InputState DesktopInput::Sample(plat::Engine& engine, plat::GameObject*& /*forcedTarget*/) {
    return Next(engine.time().unscaledDeltaTime());
}

plat::InputState DesktopInput::Next(float dt) {
    plat::InputState s;
    bool began = false, released = false;
    // At most one change of the press per frame, so a click shorter than a frame is
    // still a press on one frame and a release on the next.
    while (!events_.empty() && !released) {
        const Event e = events_.front();
        if (e.kind == Event::Kind::Down) {
            if (!held_) {
                if (began) break;
                if (!e.inside) {  // began on a bar: not a press on the game
                    events_.pop_front();
                    continue;
                }
                began = held_ = true;
                owner_ = e.id;
                position_ = e.game;
            }
        } else if (held_ && e.id == owner_) {
            if (e.kind == Event::Kind::Up) {
                if (began) break;  // the press lasts at least the frame it began in
                released = true;
                held_ = false;
            }
            position_ = e.game;
        }
        events_.pop_front();
    }
    s.pressBegan = began;
    s.pressHeld = held_;
    s.pressReleased = released;
    s.position = position_;

    const float keyTarget = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
    keyTilt_ += (keyTarget - keyTilt_) * std::min(1.0f, dt * kKeyRate);
    if (keyTarget == 0 && std::fabs(keyTilt_) < 0.01f) keyTilt_ = 0;
    float raw = 0;
    if (left_ || right_ || keyTilt_ != 0)
        raw = keyTilt_;
    else if (float st = ApplyDeadZone(stick_); st != 0)
        raw = st;
    else if (settings_.tiltSource == TiltSource::Mouse && pointerKnown_)
        raw = ApplyDeadZone(pointerU_ * 2 - 1);
    tilt_ = std::clamp(raw * settings_.sensitivity, -1.0f, 1.0f);
    s.acceleration = {tilt_, 0, 0};

    s.backKeyDown = back_;
    back_ = false;
    if (!keys_.empty()) {
        Keys& k = keys_.front();
        s.typed = std::move(k.typed);
        s.backspaces = k.backspaces;
        s.submit = k.submit;
        keys_.pop_front();
    }
    return s;
}

}  // namespace fe
