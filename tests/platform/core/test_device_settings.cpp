// The player's device settings: ranges kept, names that read and write them, key swaps
// and the wait for a key that ends with the window.
#include "platform/core/device_settings.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using plat::DeviceOptions;
using plat::KeyAction;

// Checks the settings at two levels: free functions that read and write one option by name, and a
// DeviceSettings object that holds the whole set, reports changes and rebinds keys. Table cases
// start from fresh defaults, so none depends on the one before. Frame numbers are passed in by
// hand, which lets the wait for a key be tested without a running loop.
TEST(DeviceSettings, ValuesAreKeptInRangeByName) {
    struct Case {
        const char* name;
        float value;
        // What the name reads back after the write: volumes clamp to 0..1 and NaN gives 1, a
        // switch turns 0.7 into 1, and a frame cap rounds 59.6 to 60. A cap of zero or less
        // becomes 0 instead of rising to kMinFrameCap.
        float stored;
    } cases[] = {
        {"masterVolume", 0.4f, 0.4f},
        {"masterVolume", 1.7f, 1.0f},
        {"musicVolume", -2.0f, 0.0f},
        {"effectsVolume", std::numeric_limits<float>::quiet_NaN(), 1.0f},
        {"vSync", 1.0f, 1.0f},
        {"muteOnFocusLoss", 0.0f, 0.0f},
        {"reducedMotion", 0.7f, 1.0f},
        {"frameCap", 30.0f, 30.0f},
        {"frameCap", 59.6f, 60.0f},
        {"frameCap", 3.0f, static_cast<float>(plat::kMinFrameCap)},
        {"frameCap", 900.0f, static_cast<float>(plat::kMaxFrameCap)},
        {"frameCap", 0.0f, 0.0f},
        {"frameCap", -5.0f, 0.0f},
    };
    for (const Case& c : cases) {
        DeviceOptions o;
        ASSERT_TRUE(plat::SetDeviceOption(o, c.name, c.value)) << c.name;
        EXPECT_EQ(*plat::GetDeviceOption(o, c.name), c.stored) << c.name << " set to " << c.value;
    }
    DeviceOptions o;
    EXPECT_FALSE(plat::SetDeviceOption(o, "brightness", 1.0f));
    EXPECT_FALSE(plat::GetDeviceOption(o, "brightness"));
    // A refused name must leave the options untouched.
    EXPECT_EQ(o, DeviceOptions{});
}

TEST(DeviceSettings, OnlyAChangeIsReported) {
    plat::DeviceSettings d;
    int told = 0;
    d.onChanged = [&](const DeviceOptions&) { ++told; };
    d.Set(DeviceOptions{});
    EXPECT_EQ(told, 0);
    DeviceOptions loud;
    loud.masterVolume = 3.0f;  // kept at full, which it already is
    d.Set(loud);
    EXPECT_EQ(told, 0);
    // The raw 3.0 is still in loud, so the count of 1 comes from reducedMotion alone.
    loud.reducedMotion = true;
    d.Set(loud);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(d.values().masterVolume, 1.0f);
    EXPECT_EQ(d.values().MotionScale(), plat::kReducedMotionScale);
}

TEST(DeviceSettings, AKeyTakenFromAnotherActionGivesItTheOldOne) {
    struct Case {
        KeyAction action;
        const char* key;
        // The whole key table after the call, indexed by action. When SteerLeft takes D, the
        // action that held D gets A, so no two actions share a key.
        std::array<std::string, plat::kKeyActions> after;
    } cases[] = {
        {KeyAction::Fire, "F", {"A", "D", "F", "Escape"}},
        {KeyAction::SteerLeft, "D", {"D", "A", "Space", "Escape"}},  // swapped
        {KeyAction::Back, "Escape", {"A", "D", "Space", "Escape"}},  // its own key: no change
        {KeyAction::Fire, "", {"A", "D", "Space", "Escape"}},        // nothing pressed: no change
    };
    for (const Case& c : cases) {
        plat::DeviceSettings d;
        // Opened first so that the last check also covers the cases where no key changes.
        d.ListenForKey(c.action, 10);
        d.BindKey(c.action, c.key);
        EXPECT_EQ(d.values().keys, c.after) << plat::KeyActionName(c.action) << " to " << c.key;
        EXPECT_FALSE(d.listening(10)) << "a bound key ends the wait";
    }
}

TEST(DeviceSettings, TheWaitForAKeyLastsWhileTheWindowAsks) {
    plat::DeviceSettings d;
    EXPECT_FALSE(d.listening(1));
    d.ListenForKey(KeyAction::Fire, 5);
    EXPECT_EQ(d.listening(5), KeyAction::Fire);
    EXPECT_EQ(d.listening(6), KeyAction::Fire) << "the front end reads before the next frame asks";
    EXPECT_FALSE(d.listening(7)) << "nobody asked on frame 6: the window is gone";
    // Asked anew on frame 7, so the false answer on that same frame comes from StopListening and
    // not from the wait running out.
    d.ListenForKey(KeyAction::Back, 7);
    d.StopListening();
    EXPECT_FALSE(d.listening(7));
}

TEST(DeviceSettings, ActionNamesReadBack) {
    for (std::size_t i = 0; i < plat::kKeyActions; ++i) {
        const auto a = static_cast<KeyAction>(i);
        EXPECT_EQ(plat::ParseKeyAction(plat::KeyActionName(a)), a);
    }
    EXPECT_FALSE(plat::ParseKeyAction("jump"));
}

}  // namespace
