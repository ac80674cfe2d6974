/*
 * Builds the sentence that names the controls for one lesson and puts it into the window's body.
 * OnPreRender compares the current keys and devices with those used last and, when either differs,
 * asks DesktopControlText for a new sentence, which gathers the possible ways and joins them with
 * OneOf. An empty sentence means there is nothing to name, and the authored text comes back.
 */
#include "run/control_hint.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace game {

namespace {

constexpr const char* kTag = "ControlHint";

// Ignores case, so a key stored as "left" still matches "Left". The casts are needed because
// tolower is undefined for negative char values.
bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether `keyName` is bound to an action other than `action`.
bool TakenByOther(const plat::DeviceOptions& o, std::string_view keyName, plat::KeyAction action) {
    for (std::size_t i = 0; i < plat::kKeyActions; ++i)
        if (static_cast<plat::KeyAction>(i) != action && SameKey(o.keys[i], keyName)) return true;
    return false;
}

// "a", "a or b", "a, b or c".
std::string OneOf(const std::vector<std::string>& options) {
    std::string out;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (i > 0) out += i + 1 == options.size() ? " or " : ", ";
        out += options[i];
    }
    return out;
}

// The ways to steer here. The front end lets the arrow keys steer as well, unless they
// are bound to something else.
std::vector<std::string> SteerWays(const plat::DeviceOptions& o, const plat::InputDevices& d) {
    std::vector<std::string> ways;
    if (d.keyboard) {
        const std::string& left = o.key(plat::KeyAction::SteerLeft);
        const std::string& right = o.key(plat::KeyAction::SteerRight);
        // Both arrows on their own sides are named once, as "the arrow keys", and not also as
        // "Left and Right".
        const bool boundToArrows = SameKey(left, "Left") && SameKey(right, "Right");
        if (!boundToArrows && !left.empty() && !right.empty()) ways.push_back(left + " and " + right);
        // An arrow bound to any other action rules the pair out. With the arrows swapped, Left
        // belongs to SteerRight, so only "Right and Left" is listed.
        const bool arrowsSteer = !TakenByOther(o, "Left", plat::KeyAction::SteerLeft) &&
                                 !TakenByOther(o, "Right", plat::KeyAction::SteerRight);
        if (boundToArrows || arrowsSteer) ways.push_back("the arrow keys");
    }
    if (d.gamepad) ways.push_back("the gamepad's left stick");
    return ways;
}

std::vector<std::string> FireWays(const plat::DeviceOptions& o, const plat::InputDevices& d) {
    std::vector<std::string> ways;
    if (d.mouse) ways.push_back("click");
    if (d.keyboard && !o.key(plat::KeyAction::Fire).empty()) ways.push_back("press " + o.key(plat::KeyAction::Fire));
    if (d.gamepad) ways.push_back("press A or the right trigger");
    return ways;
}

// For a sentence that opens with the way itself: "click or press A" becomes "Click or press A".
std::string Capitalised(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

}  // namespace

// The match is exact, so "Steering" with a capital gives no lesson.
std::optional<ControlLesson> ParseControlLesson(std::string_view name) {
    if (name == "steering") return ControlLesson::Steering;
    if (name == "shooting") return ControlLesson::Shooting;
    if (name == "ammo") return ControlLesson::Ammo;
    return std::nullopt;
}

std::string DesktopControlText(ControlLesson lesson, const plat::DeviceOptions& keys, const plat::InputDevices& devices) {
    if (!devices.any()) return {};
    switch (lesson) {
        case ControlLesson::Steering: {
            const auto ways = SteerWays(keys, devices);
            return ways.empty() ? std::string() : "Steer between the buildings with " + OneOf(ways) + ".";
        }
        case ControlLesson::Shooting: {
            const auto ways = FireWays(keys, devices);
            return ways.empty() ? std::string()
                                : Capitalised(OneOf(ways)) + " to fire at the gunmen, cops and helicopters ahead.";
        }
        case ControlLesson::Ammo: {
            const auto ways = SteerWays(keys, devices);
            return ways.empty() ? std::string() : "Steer through the ammo boxes with " + OneOf(ways) + " to reload.";
        }
    }
    return {};
}

// Only reports a wrong lesson name; OnPreRender parses the name again and does nothing while it
// stays unknown.
void ControlHint::Start() {
    if (!ParseControlLesson(lesson) && !warned_) {
        warned_ = true;
        plat::log::Warn(kTag, "{}: no lesson named \"{}\"; the window keeps its text", gameObject().Path(), lesson);
    }
}

void ControlHint::OnPreRender() {
    plat::UIText* text = body.Get();
    const auto which = ParseControlLesson(lesson);
    if (!text || !which || !ctx().device) return;
    // Must come before the first write below, since afterwards the body may hold a made sentence
    // and the authored text could not be restored.
    if (!phoneText_) phoneText_ = text->text;
    const plat::DeviceOptions& keys = ctx().device->values();
    const plat::InputDevices& devices = ctx().device->inputDevices();
    // madeFrom_ is empty at first, so the first pass always builds the text.
    if (madeFrom_ && madeFrom_->first == keys && madeFrom_->second == devices) return;
    madeFrom_.emplace(keys, devices);
    std::string wanted = DesktopControlText(*which, keys, devices);
    // Also covers devices being unplugged during play: the phone's wording returns.
    if (wanted.empty()) wanted = *phoneText_;
    if (text->text != wanted) text->text = std::move(wanted);
}

}  // namespace game
