#pragma once
// The player's settings of this device: sound levels, frame pacing, keys and comfort.
// The settings window changes them, the game honours the comfort ones, and the front end
// applies and keeps them (desktop.json); headless they live in memory with the defaults.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// What a rebindable key does.
enum class KeyAction : std::uint8_t { SteerLeft, SteerRight, Fire, Back };
inline constexpr std::size_t kKeyActions = 4;
const char* KeyActionName(KeyAction a);  // "steerLeft", "steerRight", "fire", "back"
std::optional<KeyAction> ParseKeyAction(std::string_view name);

// Camera shake, roll and hit flashes are scaled down to this with reduced motion on.
inline constexpr float kReducedMotionScale = 0.2f;
inline constexpr int kMinFrameCap = 15, kMaxFrameCap = 240;

struct DeviceOptions {
    float masterVolume = 1.0f;  // each 0 .. 1
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    bool vSync = false;          // the display paces the swap
    int frameCap = 0;            // pictures per second at most; 0: none
    bool muteOnFocusLoss = true;
    bool reducedMotion = false;  // smaller camera shake and roll, fainter hit flashes
    std::array<std::string, kKeyActions> keys{"A", "D", "Space", "Escape"};  // key names

    std::string& key(KeyAction a) { return keys[static_cast<std::size_t>(a)]; }
    const std::string& key(KeyAction a) const { return keys[static_cast<std::size_t>(a)]; }
    float MotionScale() const { return reducedMotion ? kReducedMotionScale : 1.0f; }
    // Volumes into 0 .. 1 and the cap to none or kMinFrameCap .. kMaxFrameCap.
    DeviceOptions Clamped() const;
    friend bool operator==(const DeviceOptions&, const DeviceOptions&) = default;
};

// The numeric and on/off settings by the names desktop.json and the window use.
std::optional<float> GetDeviceOption(const DeviceOptions& o, std::string_view name);
bool SetDeviceOption(DeviceOptions& o, std::string_view name, float value);  // false: no such name

// The input devices the front end has, as it reports them. A headless run has none,
// which the game takes for a phone: touch and tilt.
struct InputDevices {
    bool keyboard = false;
    bool mouse = false;
    bool gamepad = false;
    bool any() const { return keyboard || mouse || gamepad; }
    friend bool operator==(const InputDevices&, const InputDevices&) = default;
};

class DeviceSettings {
public:
    const InputDevices& inputDevices() const { return devices_; }
    void SetInputDevices(const InputDevices& d) { devices_ = d; }

    const DeviceOptions& values() const { return values_; }
    // Clamped; tells onChanged when anything changed.
    void Set(const DeviceOptions& v);
    // Puts `keyName` on `action`; an action that had it takes this one's old key, so
    // every action keeps a key. Ends listening.
    void BindKey(KeyAction action, const std::string& keyName);
    // The window waits for the next key for `action`, asking again every frame it is
    // shown, so a window closed while waiting stops the wait. The front end answers with
    // BindKey (or StopListening when the player gives up).
    void ListenForKey(KeyAction action, std::uint64_t frame) {
        listening_ = action;
        listenFrame_ = frame;
    }
    void StopListening() { listening_.reset(); }
    // The action a key is awaited for, if it was asked for on `frame` or the one before.
    std::optional<KeyAction> listening(std::uint64_t frame) const {
        if (listening_ && listenFrame_ + 1 >= frame) return listening_;
        return std::nullopt;
    }

    // The front end applies and keeps what changed.
    std::function<void(const DeviceOptions&)> onChanged;

private:
    DeviceOptions values_;
    InputDevices devices_;
    std::optional<KeyAction> listening_;
    std::uint64_t listenFrame_ = 0;
};

}  // namespace plat
