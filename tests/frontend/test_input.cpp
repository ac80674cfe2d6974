// The window's picture placement and the desktop devices as the game's input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frontend/desktop_input.h"
#include "frontend/letterbox.h"

namespace {

using fe::PixelRect;
using fe::PointerId;

TEST(Letterbox, FitsTheGamesAspectCentredWithBars) {
    struct Case {
        int dw, dh, gw, gh;
        PixelRect want;
    } cases[] = {
        {1280, 720, 960, 540, {0, 0, 1280, 720}},       // same aspect: no bars
        {1920, 1080, 1280, 720, {0, 0, 1920, 1080}},    // same aspect, larger
        {1280, 1024, 960, 540, {0, 152, 1280, 720}},    // taller: bars above and below
        {2560, 1080, 1280, 720, {320, 0, 1920, 1080}},  // wider: bars left and right
        {1366, 768, 1280, 720, {0, 0, 1366, 768}},      // rounds to the window, no 1-pixel bar
        {800, 600, 0, 0, {0, 0, 800, 600}},             // no resolution yet: the whole window
        {0, 600, 960, 540, {0, 0, 0, 0}},               // minimised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dw << "x" << c.dh << " for " << c.gw << "x" << c.gh);
        EXPECT_EQ(fe::FitViewport(c.dw, c.dh, c.gw, c.gh), c.want);
    }
}

TEST(Letterbox, WindowPointsBecomeGamePixelsFromTheBottomLeft) {
    const PixelRect vp{320, 0, 1920, 1080};  // a 2560x1080 window showing a 1280x720 game
    struct Case {
        plat::Vec2 window;
        bool inside;
        plat::Vec2 game;
    } cases[] = {
        {{320, 1080}, true, {0, 0}},      // the picture's bottom-left corner
        {{2240, 0}, true, {1280, 720}},   // its top-right corner
        {{1280, 540}, true, {640, 360}},  // the middle
        {{100, 500}, false, {}},          // the left bar
        {{2300, 500}, false, {}},         // the right bar
    };
    for (const Case& c : cases) {
        auto g = fe::WindowToGame(c.window, vp, 1280, 720);
        ASSERT_EQ(g.has_value(), c.inside) << c.window.x << "," << c.window.y;
        if (g) {
            EXPECT_NEAR(g->x, c.game.x, 1e-3);
            EXPECT_NEAR(g->y, c.game.y, 1e-3);
        }
    }
}

class DesktopInputTest : public testing::Test {
protected:
    DesktopInputTest() { in.SetView({0, 0, 1280, 720}, 960, 540); }
    static constexpr float kDt = 1.0f / 45;
    fe::DesktopInput in{fe::DesktopSettings{}};
};

TEST_F(DesktopInputTest, AClickShorterThanAFrameIsStillAPressThenARelease) {
    in.PointerDown(PointerId::Mouse(), {640, 360});
    in.PointerUp(PointerId::Mouse(), {640, 360});
    plat::InputState a = in.Next(kDt);
    EXPECT_TRUE(a.pressBegan);
    EXPECT_TRUE(a.pressHeld);
    EXPECT_FALSE(a.pressReleased);
    EXPECT_NEAR(a.position.x, 480, 1e-3);  // game pixels, y up
    EXPECT_NEAR(a.position.y, 270, 1e-3);
    plat::InputState b = in.Next(kDt);
    EXPECT_FALSE(b.pressBegan);
    EXPECT_FALSE(b.pressHeld);
    EXPECT_TRUE(b.pressReleased);
    plat::InputState c = in.Next(kDt);
    EXPECT_FALSE(c.pressBegan || c.pressHeld || c.pressReleased);
}

TEST_F(DesktopInputTest, OnePrimaryPressAtATimeWhicheverDeviceMadeIt) {
    in.PointerDown(PointerId::Finger(7), {128, 72});  // a finger first
    in.PointerDown(PointerId::Mouse(), {640, 360});   // the mouse too, while it is down
    in.PointerMove(PointerId::Mouse(), {700, 400});
    plat::InputState a = in.Next(kDt);
    EXPECT_TRUE(a.pressBegan);
    EXPECT_NEAR(a.position.x, 96, 1e-3);
    EXPECT_NEAR(a.position.y, 486, 1e-3);
    in.PointerUp(PointerId::Mouse(), {700, 400});  // not the press's owner: ignored
    plat::InputState b = in.Next(kDt);
    EXPECT_TRUE(b.pressHeld);
    EXPECT_FALSE(b.pressReleased);
    in.PointerMove(PointerId::Finger(7), {1280, 0});
    in.PointerUp(PointerId::Finger(7), {1280, 0});
    plat::InputState c = in.Next(kDt);
    EXPECT_TRUE(c.pressReleased);
    EXPECT_NEAR(c.position.x, 960, 1e-3);
    EXPECT_NEAR(c.position.y, 540, 1e-3);
}

TEST_F(DesktopInputTest, APressThatBeginsOnABarIsNotAPress) {
    in.SetView({160, 0, 960, 720}, 960, 720);  // bars left and right
    in.PointerDown(PointerId::Mouse(), {50, 300});
    in.PointerUp(PointerId::Mouse(), {50, 300});
    plat::InputState a = in.Next(kDt);
    plat::InputState b = in.Next(kDt);
    EXPECT_FALSE(a.pressBegan || a.pressHeld || b.pressReleased);
    // One that begins inside and slides onto a bar stays at the picture's edge.
    in.PointerDown(PointerId::Mouse(), {600, 360});
    in.Next(kDt);
    in.PointerMove(PointerId::Mouse(), {5, 360});
    EXPECT_NEAR(in.Next(kDt).position.x, 0, 1e-3);
}

TEST_F(DesktopInputTest, KeyTiltLeansInSmoothlyAndSettlesBack) {
    in.SetSteerKey(+1, true);
    float previous = 0;
    for (int f = 0; f < 45; ++f) {
        const float t = in.Next(kDt).acceleration.x;
        EXPECT_GT(t, previous - 1e-6f);
        previous = t;
    }
    EXPECT_GT(previous, 0.95f);  // a second of holding: full lean
    in.SetSteerKey(+1, false);
    in.SetSteerKey(-1, true);
    EXPECT_GT(in.Next(kDt).acceleration.x, 0.0f);  // no jump from right to left in one frame
    in.SetSteerKey(-1, false);
    for (int f = 0; f < 90; ++f) in.Next(kDt);
    EXPECT_EQ(in.Next(kDt).acceleration.x, 0.0f);
}

TEST_F(DesktopInputTest, StickAndPointerTiltHonourDeadZoneAndSensitivity) {
    struct Case {
        fe::TiltSource source;
        float sensitivity, deadZone;
        float stick;
        float pointerX;  // drawable pixels across the 1280-wide picture; < 0 none
        float want;
    } cases[] = {
        {fe::TiltSource::Keys, 1, 0.2f, 0.1f, -1, 0},     // inside the dead zone
        {fe::TiltSource::Keys, 1, 0.2f, 0.6f, -1, 0.5f},  // rescaled past it
        {fe::TiltSource::Keys, 1, 0.2f, -1.0f, -1, -1},   // full left
        {fe::TiltSource::Keys, 2, 0.2f, 0.6f, -1, 1},     // sensitivity, capped
        {fe::TiltSource::Keys, 0.5f, 0, 0.8f, -1, 0.4f},
        {fe::TiltSource::Keys, 1, 0.1f, 0, 1280, 0},   // pointer ignored with keys
        {fe::TiltSource::Mouse, 1, 0.1f, 0, 1280, 1},  // right edge of the picture
        {fe::TiltSource::Mouse, 1, 0.1f, 0, 640, 0},   // the middle
        {fe::TiltSource::Mouse, 1, 0.0f, 0, 320, -0.5f},
        {fe::TiltSource::Mouse, 1, 0.1f, -0.55f, 1280, -0.5f},  // a moved stick wins
    };
    for (const Case& c : cases) {
        fe::DesktopSettings s;
        s.tiltSource = c.source;
        s.sensitivity = c.sensitivity;
        s.deadZone = c.deadZone;
        fe::DesktopInput input(s);
        input.SetView({0, 0, 1280, 720}, 1280, 720);
        input.SetStick(c.stick);
        if (c.pointerX >= 0) input.PointerMove(PointerId::Mouse(), {c.pointerX, 100});
        EXPECT_NEAR(input.Next(kDt).acceleration.x, c.want, 1e-4)
            << "stick " << c.stick << " pointer " << c.pointerX << " sensitivity " << c.sensitivity;
    }
}

TEST_F(DesktopInputTest, TheBackKeyIsDownForOneFrame) {
    in.BackPressed();
    EXPECT_TRUE(in.Next(kDt).backKeyDown);
    EXPECT_FALSE(in.Next(kDt).backKeyDown);
}

TEST_F(DesktopInputTest, KeysReachTheNextFrameInTheOrderTheyWereTyped) {
    struct Step {
        enum { Type, Erase, Enter } key;
        const char* text = "";
    };
    using S = Step;
    struct Frame {
        std::string typed;
        int backspaces;
        bool submit;
    };
    struct Case {
        const char* what;
        std::vector<Step> keys;
        std::vector<Frame> frames;
    } cases[] = {
        {"an erase takes back a typed letter", {{S::Type, "ab"}, {S::Erase}, {S::Type, "c"}}, {{"ac", 0, false}}},
        {"erases with nothing typed are for the field", {{S::Erase}, {S::Erase}, {S::Type, "x"}}, {{"x", 2, false}}},
        // "ñ" is two bytes and "😀" four: an erase removes the whole character.
        {"whole characters are erased", {{S::Type, "a\xC3\xB1\xF0\x9F\x98\x80"}, {S::Erase}, {S::Erase}},
         {{"a", 0, false}}},
        {"keys after Enter wait a frame", {{S::Type, "hi"}, {S::Enter}, {S::Type, "x"}, {S::Erase}, {S::Erase}},
         {{"hi", 0, true}, {"", 1, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Step& k : c.keys) {
            if (k.key == S::Type) in.TypeText(k.text);
            if (k.key == S::Erase) in.PressBackspace();
            if (k.key == S::Enter) in.PressSubmit();
        }
        for (const Frame& want : c.frames) {
            const plat::InputState s = in.Next(kDt);
            EXPECT_EQ(s.typed, want.typed);
            EXPECT_EQ(s.backspaces, want.backspaces);
            EXPECT_EQ(s.submit, want.submit);
        }
        const plat::InputState after = in.Next(kDt);  // each key is handed over once
        EXPECT_TRUE(after.typed.empty() && after.backspaces == 0 && !after.submit);
    }
}

TEST_F(DesktopInputTest, LosingFocusLetsGoOfEverything) {
    in.SetSteerKey(-1, true);
    in.PointerDown(PointerId::Mouse(), {10, 10});
    in.Next(kDt);
    in.ReleaseAll();
    EXPECT_TRUE(in.Next(kDt).pressReleased);
    for (int f = 0; f < 90; ++f) in.Next(kDt);
    EXPECT_EQ(in.Next(kDt).acceleration.x, 0.0f);
}

}  // namespace
