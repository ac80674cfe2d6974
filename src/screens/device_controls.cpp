/*
 * Keeps settings rows and device settings in step by polling. A slider or toggle compares its
 * control with shown_, the value at the last sync: a difference is the player's change and is
 * written out, otherwise a differing stored value is copied in. Key buttons instead renew a
 * request to listen each frame. Start checks the configured name, and an unknown one leaves the
 * row inert.
 */
#include "screens/device_controls.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace game {

namespace {

constexpr const char* kTag = "settings";

plat::DeviceSettings* Device(plat::Component& c) { return c.ctx().device; }

// A name the table does not know is the screen file's mistake: said once, then the row
// does nothing.
bool Known(plat::Component& c, const std::string& setting) {
    // Looks the name up in default options, so the check needs no device.
    if (plat::GetDeviceOption(plat::DeviceOptions{}, setting)) return true;
    plat::log::Error(kTag, "{}: no device setting named \"{}\"", c.gameObject().Path(), setting);
    return false;
}

std::string Upper(std::string s) {
    // The cast matters: toupper is undefined for negative char values other than EOF.
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

float DeviceSlider::SliderValueOf(float stored, const plat::UISlider& s) const {
    // A stored 0 means no cap, so it sits at the slider's top, not its bottom. Otherwise a stored
    // 0.8 at scale 100 shows as 80.
    if (offAtTop && stored <= 0) return s.maxValue;
    return stored * scale;
}

void DeviceSlider::Start() {
    // Update dereferences the lookup unchecked; an empty name makes it return first.
    if (!Known(*this, setting)) setting.clear();
}

void DeviceSlider::Update() {
    plat::DeviceSettings* device = Device(*this);
    auto* slider = GetComponent<plat::UISlider>();
    if (!device || !slider || setting.empty()) return;
    const float stored = *plat::GetDeviceOption(device->values(), setting);
    // On the first pass shown_ is empty, so the stored value wins over the slider's initial
    // position.
    if (shown_ && slider->value() != *shown_) {
        // The player moved it: the top of a frame cap slider is no cap at all.
        const bool off = offAtTop && slider->value() >= slider->maxValue;
        // Copies the whole set and changes one entry, so the other settings keep their values.
        plat::DeviceOptions next = device->values();
        plat::SetDeviceOption(next, setting, off ? 0.0f : slider->value() / std::max(scale, 1e-6f));
        device->Set(next);
    } else if (SliderValueOf(stored, *slider) != slider->value()) {
        slider->SetValue(SliderValueOf(stored, *slider));
    }
    // Read back from the slider: if it adjusted the value it was given, the next frame must not
    // mistake that for a player's move.
    shown_ = slider->value();
    if (plat::UIText* t = valueText.Get()) {
        // Looked up again because the branch above may have just changed it.
        const float now = *plat::GetDeviceOption(device->values(), setting);
        t->text = offAtTop && now <= 0 ? offText : fmt::format("{}{}", std::lround(now * scale), unit);
    }
}

void DeviceToggle::Start() {
    if (!Known(*this, setting)) setting.clear();
}

void DeviceToggle::Update() {
    plat::DeviceSettings* device = Device(*this);
    auto* toggle = GetComponent<plat::UIToggle>();
    if (!device || !toggle || setting.empty()) return;
    // Switches are stored as floats, and 0.5 or more counts as on.
    const bool stored = *plat::GetDeviceOption(device->values(), setting) >= 0.5f;
    if (shown_ && toggle->isOn() != *shown_) {
        plat::DeviceOptions next = device->values();
        plat::SetDeviceOption(next, setting, toggle->isOn() ? 1.0f : 0.0f);
        device->Set(next);
    } else if (toggle->isOn() != stored) {
        toggle->SetIsOn(stored, false);
    }
    shown_ = toggle->isOn();
}

void KeyBindButton::Start() {
    which_ = plat::ParseKeyAction(action);
    if (!which_) plat::log::Error(kTag, "{}: no key action named \"{}\"", gameObject().Path(), action);
}

void KeyBindButton::OnPressReleased() {
    plat::DeviceSettings* device = Device(*this);
    if (!device || !which_) return;
    if (const auto* img = GetComponent<plat::UIImage>(); img && !plat::ReleasedInside(*this, *img)) return;
    const std::uint64_t frame = ctx().time->frameCount();
    if (device->listening(frame) == which_) {
        device->StopListening();
        waiting_ = false;
    } else {
        device->ListenForKey(*which_, frame);
        waiting_ = true;
    }
}

void KeyBindButton::Update() {
    plat::DeviceSettings* device = Device(*this);
    if (!device || !which_) return;
    const std::uint64_t frame = ctx().time->frameCount();
    // Another row took the wait over, or the key came: this row stops asking.
    if (waiting_ && device->listening(frame) != which_) waiting_ = false;
    // Renewed with the current frame number; once the window closes and updates stop, nothing
    // keeps the request alive.
    if (waiting_) device->ListenForKey(*which_, frame);
    if (plat::UIText* t = caption.Get()) t->text = waiting_ ? prompt : Upper(device->values().key(*which_));
}

}  // namespace game
