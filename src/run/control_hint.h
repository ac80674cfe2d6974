#pragma once
// The first run's control windows speak of the phone: tilt to steer, tap to fire. Where
// the front end reports a keyboard, mouse or gamepad, ControlHint rewrites its window's
// body to name the controls that do it there, from the player's current key bindings.
// With no devices reported (headless, a phone) the authored text stays.
#include "platform/core/device_settings.h"
#include "platform/core/object.h"
#include "platform/core/ui.h"
#include "platform/ui/component_types.h"

#include <optional>
#include <string>
#include <utility>

namespace game {

enum class ControlLesson { Steering, Shooting, Ammo };
std::optional<ControlLesson> ParseControlLesson(std::string_view name);  // "steering" ...

// The body text for `lesson` with these devices and keys; empty when there is nothing to
// name (no devices), which keeps the phone's text.
std::string DesktopControlText(ControlLesson lesson, const plat::DeviceOptions& keys, const plat::InputDevices& devices);

class ControlHint : public plat::Component {
public:
    std::string lesson;                // "steering", "shooting" or "ammo"
    plat::Handle<plat::UIText> body;   // the window's body text

    static void Fields(plat::FieldTable<ControlHint>& f) {
        f.Field("lesson", &ControlHint::lesson).Field("body", &ControlHint::body);
    }
    void Start() override;
    void OnPreRender() override;

private:
    std::optional<std::string> phoneText_;
    // What the text was made from last, so it is made again only when that changes.
    std::optional<std::pair<plat::DeviceOptions, plat::InputDevices>> madeFrom_;
    bool warned_ = false;
};

}  // namespace game
