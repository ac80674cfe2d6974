// The first run's lessons on the desktop: which controls the body text names, from the
// devices the front end reports and the keys as bound.
#include "run/control_hint.h"

#include <gtest/gtest.h>

namespace {

using game::ControlLesson;
using game::DesktopControlText;

// Checks the sentence a lesson shows for a given set of keys and devices, and the names by which
// lessons are parsed. Each case passes a lesson, the three bound keys built here and a device set
// to DesktopControlText and compares the whole sentence, so wording and punctuation count as well
// as the key names. Bindings other than the three set here keep the defaults of DeviceOptions.
plat::DeviceOptions Keys(std::string left, std::string right, std::string fire) {
    plat::DeviceOptions o;
    o.key(plat::KeyAction::SteerLeft) = std::move(left);
    o.key(plat::KeyAction::SteerRight) = std::move(right);
    o.key(plat::KeyAction::Fire) = std::move(fire);
    return o;
}

TEST(ControlHint, TheTextNamesTheControlsThereAre) {
    // Four device sets, from nothing at all to a gamepad alone. The empty one matters most: its
    // expected text is empty, which tells the caller to keep what was authored.
    const plat::InputDevices none{}, desk{.keyboard = true, .mouse = true},
        deskPad{.keyboard = true, .mouse = true, .gamepad = true}, padOnly{.gamepad = true};
    const plat::DeviceOptions defaults = Keys("A", "D", "Space");
    struct Case {
        const char* what;
        ControlLesson lesson;
        plat::DeviceOptions keys;
        plat::InputDevices devices;
        std::string text;
    };
    // The steering rows show how the list is built. Bound keys come first and the arrows are added
    // unless they are the bound keys themselves or one of them fires; a gamepad turns "A and D or
    // the arrow keys" into a list of three. The row that binds "left" in lower case also shows
    // that key names are matched without regard to case.
    const Case cases[] = {
        {"headless or a phone: the authored text stays", ControlLesson::Steering, defaults, none, ""},
        {"headless, shooting", ControlLesson::Shooting, defaults, none, ""},
        {"default keys", ControlLesson::Steering, defaults, desk,
         "Steer between the buildings with A and D or the arrow keys."},
        {"rebound keys", ControlLesson::Steering, Keys("J", "L", "K"), desk,
         "Steer between the buildings with J and L or the arrow keys."},
        {"steering on the arrows themselves", ControlLesson::Steering, Keys("Left", "Right", "Space"), desk,
         "Steer between the buildings with the arrow keys."},
        {"an arrow bound to fire stops the arrows steering", ControlLesson::Steering, Keys("A", "D", "left"), desk,
         "Steer between the buildings with A and D."},
        {"with a gamepad", ControlLesson::Steering, defaults, deskPad,
         "Steer between the buildings with A and D, the arrow keys or the gamepad's left stick."},
        {"fire, default", ControlLesson::Shooting, defaults, desk,
         "Click or press Space to fire at the gunmen, cops and helicopters ahead."},
        {"fire, rebound", ControlLesson::Shooting, Keys("A", "D", "Return"), desk,
         "Click or press Return to fire at the gunmen, cops and helicopters ahead."},
        {"fire with a gamepad only", ControlLesson::Shooting, defaults, padOnly,
         "Press A or the right trigger to fire at the gunmen, cops and helicopters ahead."},
        {"ammo", ControlLesson::Ammo, Keys("Q", "E", "Space"), desk,
         "Steer through the ammo boxes with Q and E or the arrow keys to reload."},
    };
    for (const Case& c : cases) EXPECT_EQ(DesktopControlText(c.lesson, c.keys, c.devices), c.text) << c.what;
}

TEST(ControlHint, LessonNames) {
    EXPECT_EQ(game::ParseControlLesson("steering"), ControlLesson::Steering);
    EXPECT_EQ(game::ParseControlLesson("shooting"), ControlLesson::Shooting);
    EXPECT_EQ(game::ParseControlLesson("ammo"), ControlLesson::Ammo);
    // Unlike key names, lesson names are matched exactly: a capital letter gives no lesson at all.
    EXPECT_EQ(game::ParseControlLesson("Steering"), std::nullopt);
}

}  // namespace
