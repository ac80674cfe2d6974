/*
 * Checks and stores the device options and maps option and action names to them. Both name-based
 * accessors go through one table of member pointers, so a name reads and writes the same field.
 * Changes made through DeviceSettings pass through Set, which clamps, compares and only then
 * notifies; BindKey edits a full copy of the options and hands it over the same way.
 */
#include "platform/core/device_settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace plat {

namespace {

// Indexed by KeyAction's value, so the order must follow the enum.
constexpr std::array<const char*, kKeyActions> kActionNames{"steerLeft", "steerRight", "fire", "back"};

// The numeric settings, one row each: how they read and write a float.
struct OptionRow {
    std::string_view name;
    // One of the three member pointers is set in each row; readers try fraction, then flag, and
    // otherwise take count without a check.
    float DeviceOptions::* fraction;
    bool DeviceOptions::* flag;
    int DeviceOptions::* count;
};
constexpr std::array<OptionRow, 7> kRows{{
    {"masterVolume", &DeviceOptions::masterVolume, nullptr, nullptr},
    {"musicVolume", &DeviceOptions::musicVolume, nullptr, nullptr},
    {"effectsVolume", &DeviceOptions::effectsVolume, nullptr, nullptr},
    {"vSync", nullptr, &DeviceOptions::vSync, nullptr},
    {"frameCap", nullptr, nullptr, &DeviceOptions::frameCap},
    {"muteOnFocusLoss", nullptr, &DeviceOptions::muteOnFocusLoss, nullptr},
    {"reducedMotion", nullptr, &DeviceOptions::reducedMotion, nullptr},
}};

const OptionRow* Row(std::string_view name) {
    for (const OptionRow& r : kRows)
        if (r.name == name) return &r;
    return nullptr;
}

// std::clamp would pass a NaN through, so anything not finite becomes full volume.
float Fraction(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

}  // namespace

const char* KeyActionName(KeyAction a) { return kActionNames[static_cast<std::size_t>(a)]; }

std::optional<KeyAction> ParseKeyAction(std::string_view name) {
    for (std::size_t i = 0; i < kKeyActions; ++i)
        if (name == kActionNames[i]) return static_cast<KeyAction>(i);
    return std::nullopt;
}

DeviceOptions DeviceOptions::Clamped() const {
    DeviceOptions o = *this;
    o.masterVolume = Fraction(o.masterVolume);
    o.musicVolume = Fraction(o.musicVolume);
    o.effectsVolume = Fraction(o.effectsVolume);
    o.frameCap = o.frameCap <= 0 ? 0 : std::clamp(o.frameCap, kMinFrameCap, kMaxFrameCap);
    return o;
}

std::optional<float> GetDeviceOption(const DeviceOptions& o, std::string_view name) {
    const OptionRow* r = Row(name);
    if (!r) return std::nullopt;
    if (r->fraction) return o.*(r->fraction);
    if (r->flag) return o.*(r->flag) ? 1.0f : 0.0f;
    return static_cast<float>(o.*(r->count));
}

bool SetDeviceOption(DeviceOptions& o, std::string_view name, float value) {
    const OptionRow* r = Row(name);
    if (!r) return false;
    if (r->fraction)
        o.*(r->fraction) = Fraction(value);
    else if (r->flag)
        o.*(r->flag) = value >= 0.5f;
    else
        o.*(r->count) = std::isfinite(value) ? static_cast<int>(std::lround(value)) : 0;
    o = o.Clamped();
    return true;
}

void DeviceSettings::Set(const DeviceOptions& v) {
    // Clamped before comparing: a cap of 500 when 240 is already stored changes nothing and
    // notifies nobody.
    const DeviceOptions next = v.Clamped();
    if (next == values_) return;
    values_ = next;
    if (onChanged) onChanged(values_);
}

void DeviceSettings::BindKey(KeyAction action, const std::string& keyName) {
    listening_.reset();
    if (keyName.empty()) return;
    DeviceOptions next = values_;
    const std::string old = next.key(action);
    // With the default keys, putting D on SteerLeft first gives SteerRight the old A, then
    // SteerLeft takes D.
    for (std::string& k : next.keys)
        if (k == keyName) k = old;
    next.key(action) = keyName;
    Set(next);
}

}  // namespace plat
