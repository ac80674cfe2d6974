// Pressable objects that shrink by a tenth of a unit on each axis while held.
#include "screens/press_buttons_anim.h"
#include "settings_scene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace settingstest;

// Given in fractions of the screen, so its centre is at 0.4 + 0.1 = 0.5 across and 0.05 + 0.1 =
// 0.15 up. CentreOf turns that into the point that is pressed.
constexpr plat::UIRect kButtonRect{0.4f, 0.05f, 0.2f, 0.2f};

void ExpectScale(plat::Vec3 got, plat::Vec3 want, const std::string& what) {
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.z, want.z) << what;
}

// A tenth is subtracted from each axis, not multiplied in: 2 becomes 1.9 and 0.5 becomes 0.4. The
// element has one scale for both directions, taken from the width, so resting at 2 it shows 1.9 /
// 2 = 0.95.
TEST(PressButtonsAnim, ShrinksWhileHeldAndComesBackOnRelease) {
    struct Case {
        plat::Vec3 resting;
        bool element;
        plat::Vec2 releaseAt;  // pixels
        plat::Vec3 held;
        float heldElementScale;
    };
    const plat::Vec2 inside = CentreOf(kButtonRect);
    const Case cases[] = {
        {{1, 1, 1}, true, inside, {0.9f, 0.9f, 0.9f}, 0.9f},
        {{2, 1, 0.5f}, true, inside, {1.9f, 0.9f, 0.4f}, 0.95f},
        {{1, 1, 1}, true, kNowhere, {0.9f, 0.9f, 0.9f}, 0.9f},  // slid off: restored all the same
        {{1.5f, 1.5f, 1.5f}, false, inside, {1.4f, 1.4f, 1.4f}, 1.0f},  // a world object: transform only
    };
    for (const Case& c : cases) {
        const std::string what = "resting x " + std::to_string(c.resting.x) + (c.element ? "" : ", no element");
        SettingsScene s({.build = [&c](plat::Scene& scene) {
            plat::GameObject& o = scene.CreateObject("Button");
            o.transform().SetLocalScale(c.resting);
            if (c.element) o.AddComponent<plat::UIImage>().rect = kButtonRect;
            o.AddComponent<game::PressButtonsAnim>();
        }});
        plat::GameObject* button = s.scene().Find("/Button");
        auto* anim = button->GetComponent<game::PressButtonsAnim>();
        // The resting size is taken from the transform at start, so it has to be set before then.
        // Release returns to this size wherever the finger is lifted.
        ExpectScale(anim->btnSize, c.resting, what + ": taken on start");
        // The pressed object is named directly, so the world object, which has no interface
        // rectangle, can be pressed the same way.
        s.Began(CentreOf(kButtonRect), button);
        ExpectScale(button->transform().localScale(), c.held, what + ": held");
        if (auto* e = button->GetComponent<plat::UIElement>()) {
            EXPECT_FLOAT_EQ(e->scale, c.heldElementScale) << what;
        }
        s.Released(c.releaseAt);
        ExpectScale(button->transform().localScale(), c.resting, what + ": released");
        if (auto* e = button->GetComponent<plat::UIElement>()) {
            EXPECT_FLOAT_EQ(e->scale, 1.0f) << what;
        }
    }
}

// The scale is (x - 0.1) / x: 0.5 gives 0.4 / 0.5 = 0.8, 0.1 shrinks to nothing, and -1 grows to
// -1.1 / -1 = 1.1. A width of 0 cannot be divided by and gives 1. An absolute tolerance is used
// because one expected value is zero.
TEST(PressButtonsAnim, TheInterfaceScaleFollowsTheTransformsChangeInWidth) {
    struct Case {
        float restingX, scale;
    };
    const Case cases[] = {{1, 0.9f}, {0.5f, 0.8f}, {0.1f, 0.0f}, {-1, 1.1f}, {0, 1.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(game::PressButtonsAnim::ElementScale(c.restingX), c.scale, 1e-6f) << "resting x " << c.restingX;
}

}  // namespace
