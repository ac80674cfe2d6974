#pragma once
// The desktop's devices as the game's input: one primary press from the mouse, a finger
// or the gamepad's fire button, tilt from keys, a gamepad stick or the pointer, and the
// back key. The window loop feeds events (drawable pixels, y down) as they arrive; the
// engine samples once a frame.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "frontend/desktop_settings.h"
#include "frontend/letterbox.h"
#include "platform/engine/engine.h"

namespace fe {

// Which device a pointer event came from: the mouse, the gamepad, or a finger (its id).
struct PointerId {
    enum class Kind : std::uint8_t { Mouse, Pad, Finger, Key } kind = Kind::Mouse;
    std::int64_t finger = 0;
    friend bool operator==(PointerId, PointerId) = default;
    static PointerId Mouse() { return {}; }
    static PointerId Pad() { return {Kind::Pad, 0}; }
    static PointerId Finger(std::int64_t id) { return {Kind::Finger, id}; }
    static PointerId Key() { return {Kind::Key, 0}; }
};

class DesktopInput : public plat::InputSource {
public:
    explicit DesktopInput(DesktopSettings settings) : settings_(settings) {}

    // Where the picture is and how many pixels the game has; events are mapped with it.
    void SetView(const PixelRect& viewport, int gameW, int gameH);
    void SetSettings(const DesktopSettings& s) { settings_ = s; }

    void PointerDown(PointerId id, plat::Vec2 drawablePx);
    void PointerMove(PointerId id, plat::Vec2 drawablePx);
    void PointerUp(PointerId id, plat::Vec2 drawablePx);
    // The gamepad and the fire key fire at the crosshair, the middle of the picture.
    void PadFire(bool down) { FireAtCrosshair(PointerId::Pad(), down); }
    void KeyFire(bool down) { FireAtCrosshair(PointerId::Key(), down); }
    void SetSteerKey(int direction, bool down);  // direction -1 left, +1 right
    void SetStick(float x) { stick_ = x; }       // raw, -1 .. 1
    void BackPressed() { back_ = true; }
    // The keyboard, for the focused input field: each frame takes what arrived before it,
    // in order (an erase after typing takes back the typed character; keys after Enter
    // wait for the frame after the one that submits).
    void TypeText(std::string_view utf8);
    void PressBackspace();
    void PressSubmit();
    // Lets every held key and press go (the window lost focus).
    void ReleaseAll();

    plat::InputState Sample(plat::Engine& engine, plat::GameObject*& forcedTarget) override;
    // The frame's state after `dt` seconds; Sample is this with the engine's frame time.
    plat::InputState Next(float dt);

    float tilt() const { return tilt_; }

private:
    struct Event {
        enum class Kind : std::uint8_t { Down, Move, Up } kind;
        PointerId id;
        plat::Vec2 game;
        bool inside = true;
    };
    plat::Vec2 ToGame(plat::Vec2 drawablePx, bool& inside) const;
    float ApplyDeadZone(float raw) const;
    void FireAtCrosshair(PointerId id, bool down);
    void Track(PointerId id, plat::Vec2 drawablePx);  // the mouse's place, for mouse tilt

    DesktopSettings settings_;
    PixelRect viewport_;
    int gameW_ = 0, gameH_ = 0;
    std::deque<Event> events_;
    bool held_ = false;
    PointerId owner_;
    plat::Vec2 position_;
    bool left_ = false, right_ = false;
    float keyTilt_ = 0;
    float stick_ = 0;
    bool pointerKnown_ = false;
    float pointerU_ = 0.5f;  // the pointer's place across the picture, for mouse tilt
    float tilt_ = 0;
    bool back_ = false;
    struct Keys {
        std::string typed;
        int backspaces = 0;
        bool submit = false;
    };
    Keys& OpenKeys();  // the batch new keys join
    std::deque<Keys> keys_;
};

}  // namespace fe
