#pragma once
// The settings window's device rows: a slider or a switch for each sound level, pacing and
// comfort setting, and a "press a key" button for each rebindable key. They read and write
// the platform's device settings, which the front end applies and keeps; the rows only
// mirror them, so a change made anywhere else shows here on the next frame.
#include "platform/core/device_settings.h"
#include "platform/core/object.h"
#include "platform/core/ui.h"
#include "platform/ui/component_types.h"

#include <optional>
#include <string>

namespace game {

// On a slider. `scale` is slider units per setting unit (100 shows a volume in percent);
// with `offAtTop` the slider's top means "none" (the frame cap), shown as `offText`.
class DeviceSlider : public plat::Behaviour<DeviceSlider> {
public:
    std::string setting;                   // a device setting's name: "masterVolume" ...
    float scale = 1.0f;
    bool offAtTop = false;
    std::string unit;                      // after the number in valueText: "%", " FPS"
    std::string offText = "OFF";
    plat::Handle<plat::UIText> valueText;  // optional

    static void Fields(plat::FieldTable<DeviceSlider>& f) {
        f.Field("setting", &DeviceSlider::setting)
            .Field("scale", &DeviceSlider::scale)
            .Field("offAtTop", &DeviceSlider::offAtTop)
            .Field("unit", &DeviceSlider::unit)
            .Field("offText", &DeviceSlider::offText)
            .Field("valueText", &DeviceSlider::valueText);
    }
    void Start() override;
    void Update() override;

private:
    float SliderValueOf(float stored, const plat::UISlider& s) const;
    std::optional<float> shown_;  // the slider's value as last synchronised
};

// On a toggle: an on/off device setting.
class DeviceToggle : public plat::Behaviour<DeviceToggle> {
public:
    std::string setting;  // "vSync", "muteOnFocusLoss", "reducedMotion"

    static void Fields(plat::FieldTable<DeviceToggle>& f) { f.Field("setting", &DeviceToggle::setting); }
    void Start() override;
    void Update() override;

private:
    std::optional<bool> shown_;
};

// On a button: shows the key an action is on; a press waits for the next key (a second
// press, or closing the window, gives up waiting).
class KeyBindButton : public plat::Behaviour<KeyBindButton> {
public:
    std::string action;                  // "steerLeft", "steerRight", "fire", "back"
    plat::Handle<plat::UIText> caption;  // the key's name, or the prompt while waiting
    std::string prompt = "PRESS A KEY";

    static void Fields(plat::FieldTable<KeyBindButton>& f) {
        f.Field("action", &KeyBindButton::action)
            .Field("caption", &KeyBindButton::caption)
            .Field("prompt", &KeyBindButton::prompt);
    }
    void Start() override;
    void Update() override;
    void OnPressReleased() override;

private:
    std::optional<plat::KeyAction> which_;
    bool waiting_ = false;
};

}  // namespace game
