// The settings window's music and vibration switches: what they show and store on
// start, what a press flips, the click and the confirming buzz, and a screen without a
// game manager.
#include "settings_scene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace settingstest;

// Picks the switch a test works on. The helpers below turn it into that switch's scene path, store
// key, screen rectangle, manager flag and label, so one table or loop covers both switches.
enum class Which { Music, Vibration };

const char* PathOf(Which w) { return w == Which::Music ? "/Canvas/Music" : "/Canvas/Vibration"; }
std::string_view KeyOf(Which w) { return w == Which::Music ? keys::MusicOn : keys::VibrationOn; }
const plat::UIRect& RectOf(Which w) { return w == Which::Music ? kMusicRect : kVibrationRect; }
// Reads the manager's own flag, not the stored number. The tests compare it beside the key, since
// a press has to change both.
bool FlagOf(game::GameManager& gm, Which w) { return w == Which::Music ? gm.MusicOn() : gm.VibrationOn(); }
const char* NameOf(Which w) { return w == Which::Music ? "music" : "vibration"; }

// Runs each stored value through both switches. A stored 0 is written back as 1 and drawn on, so
// its row matches the row for a stored 1, while 7 keeps its number and the sprite the scene was
// built with.
TEST(SettingsSwitches, StartShowsAndMirrorsTheStoredValue) {
    struct Case {
        int stored;
        const char* sprite;
        int keyAfter;
        bool flag;
    };
    const Case cases[] = {
        {0, kOn, 1, true},         // never set: stored as on
        {1, kOn, 1, true},
        {2, kOff, 2, false},
        {7, kAuthored, 7, false},  // unknown: untouched (the manager's own reading, off, stands)
    };
    for (const Which w : {Which::Music, Which::Vibration}) {
        for (const Case& c : cases) {
            const std::string what = std::string(NameOf(w)) + " stored " + std::to_string(c.stored);
            // The other switch is stored off so that it cannot be confused with this one.
            SceneSetup setup;
            setup.music = w == Which::Music ? c.stored : keys::kSwitchOff;
            setup.vibration = w == Which::Vibration ? c.stored : keys::kSwitchOff;
            SettingsScene s(setup);
            // An assertion that ends the test, because the flag checks below dereference the
            // manager.
            ASSERT_NE(s.manager(), nullptr);
            EXPECT_EQ(s.Sprite(PathOf(w)), c.sprite) << what;
            EXPECT_EQ(s.Pref(KeyOf(w)), c.keyAfter) << what;
            EXPECT_EQ(FlagOf(*s.manager(), w), c.flag) << what;
            const Which other = w == Which::Music ? Which::Vibration : Which::Music;
            EXPECT_EQ(s.Sprite(PathOf(other)), kOff) << what;
            EXPECT_FALSE(FlagOf(*s.manager(), other)) << what;
            EXPECT_EQ(s.Count("sound"), 0) << what << ": starting is silent";
            EXPECT_EQ(s.Count("vibration"), 0) << what;
        }
    }
}

// Each row starts a scene, puts a chosen number in the pressed switch's key, taps once and checks
// the key, flag, sprite, sounds and buzzes. Row {Music, 2, 1, 0} starts with music off, has its
// key cleared to 0, and the tap then stores 1, raises the flag and clicks once.
TEST(SettingsSwitches, APressFlipsTheSwitchClicksWhileMusicIsOnAndBuzzesWhenVibrationComesOn) {
    struct Case {
        Which which;
        int music, vibration;  // stored at start
        // Written over the key after the start. Starting turns a stored 0 into 1, so a press that
        // meets 0 can only be set up this way.
        int atPress;           // the pressed switch's key just before the press
        int keyAfter;
        bool flagAfter;
        const char* sprite;
        // Clicks follow the music state after the press, so turning music off gives 0 and turning
        // it on gives 1. A buzz is expected only where vibration goes to on.
        int clicks, buzzes;
    };
    const Case cases[] = {
        {Which::Music, 1, 1, 1, 2, false, kOff, 0, 0},          // turning music off is silent
        {Which::Music, 2, 1, 2, 1, true, kOn, 1, 0},            // turning it on clicks
        {Which::Music, 2, 1, 0, 1, true, kOn, 1, 0},            // a cleared key counts as off
        {Which::Music, 7, 1, 7, 7, false, kAuthored, 0, 0},     // unknown: no change, music stays off
        {Which::Vibration, 1, 2, 2, 1, true, kOn, 1, 1},
        {Which::Vibration, 1, 1, 1, 2, false, kOff, 1, 0},
        {Which::Vibration, 2, 2, 2, 1, true, kOn, 0, 1},        // music off: buzz, no click
        {Which::Vibration, 2, 1, 0, 1, true, kOn, 0, 1},
        {Which::Vibration, 2, 1, 1, 2, false, kOff, 0, 0},
        {Which::Vibration, 1, 7, 7, 7, false, kAuthored, 1, 0}, // unknown: untouched, still clicks
    };
    for (const Case& c : cases) {
        const std::string what = std::string(NameOf(c.which)) + " at " + std::to_string(c.atPress) + ", music " +
                                 std::to_string(c.music) + ", vibration " + std::to_string(c.vibration);
        SettingsScene s({.music = c.music, .vibration = c.vibration});
        // Changes the store but not the manager's flag, which stays as the start left it. In row
        // {Vibration, 2, 1, 0} the flag is still on while the key says 0, and the press turns
        // vibration on and buzzes, so the key decides the flip.
        s.SetPref(KeyOf(c.which), c.atPress);
        // Drops what was recorded before the tap, so the counts below belong to the press alone.
        s.ClearEvents();
        s.Tap(RectOf(c.which));
        EXPECT_EQ(s.Pref(KeyOf(c.which)), c.keyAfter) << what;
        EXPECT_EQ(FlagOf(*s.manager(), c.which), c.flagAfter) << what;
        EXPECT_EQ(s.Sprite(PathOf(c.which)), c.sprite) << what;
        EXPECT_EQ(s.Count("sound"), c.clicks) << what;
        // The total above and the three filtered counts must all equal the same number, so every
        // sound heard has this clip, volume 1 and the pressed switch as its source. A stray extra
        // sound would raise the total only.
        EXPECT_EQ(s.Count("sound", "clip", kClick), c.clicks) << what;
        EXPECT_EQ(s.Count("sound", "volume", "1"), c.clicks) << what;
        EXPECT_EQ(s.Count("sound", "object", PathOf(c.which)), c.clicks) << what << ": on the switch's own source";
        EXPECT_EQ(s.Count("vibration"), c.buzzes) << what;
        EXPECT_EQ(s.Count("vibration", "ms", "25"), c.buzzes) << what;
    }
}

// The default setup starts both switches on, so the key goes 1, 2, 1. Events are not cleared
// first, which works because starting records no sound or vibration.
TEST(SettingsSwitches, TwoPressesComeBackToWhereTheyStarted) {
    for (const Which w : {Which::Music, Which::Vibration}) {
        SettingsScene s;
        s.Tap(RectOf(w));
        s.Tap(RectOf(w));
        EXPECT_EQ(s.Pref(KeyOf(w)), 1) << NameOf(w);
        EXPECT_TRUE(FlagOf(*s.manager(), w)) << NameOf(w);
        EXPECT_EQ(s.Sprite(PathOf(w)), kOn) << NameOf(w);
        // Music off then on clicks once; vibration clicks both times, music being on.
        EXPECT_EQ(s.Count("sound", "clip", kClick), w == Which::Music ? 1 : 2) << NameOf(w);
        // Only the second press brings vibration on, hence one buzz for two presses. The music
        // switch gives none.
        EXPECT_EQ(s.Count("vibration"), w == Which::Music ? 0 : 1) << NameOf(w);
    }
}

// The touch goes down on the switch and comes up elsewhere. A switch that flipped on the touch
// down would store 2 here and fail.
TEST(SettingsSwitches, APressSlidOffTheSwitchDoesNothing) {
    for (const Which w : {Which::Music, Which::Vibration}) {
        SettingsScene s;
        s.ClearEvents();
        s.Began(CentreOf(RectOf(w)));
        s.Released(kNowhere);
        EXPECT_EQ(s.Pref(KeyOf(w)), 1) << NameOf(w);
        EXPECT_TRUE(FlagOf(*s.manager(), w)) << NameOf(w);
        EXPECT_EQ(s.Sprite(PathOf(w)), kOn) << NameOf(w);
        EXPECT_EQ(s.Count("sound"), 0) << NameOf(w);
        EXPECT_EQ(s.Count("vibration"), 0) << NameOf(w);
    }
}

// Storing, flipping and drawing must not depend on the manager. Music goes from 0 to 1 at the
// start, then 2, then 1 again, and vibration goes from 2 to 1.
TEST(SettingsSwitches, WithoutAGameManagerTheSwitchesStoreAndDrawButStaySilentAndStill) {
    SettingsScene s({.manager = false, .music = 0, .vibration = 2});
    ASSERT_EQ(s.manager(), nullptr);
    EXPECT_EQ(s.Pref(keys::MusicOn), 1);
    EXPECT_EQ(s.Sprite("/Canvas/Music"), kOn);
    EXPECT_EQ(s.Sprite("/Canvas/Vibration"), kOff);
    s.Tap(kMusicRect);
    s.Tap(kVibrationRect);
    EXPECT_EQ(s.Pref(keys::MusicOn), 2);
    EXPECT_EQ(s.Sprite("/Canvas/Music"), kOff);
    EXPECT_EQ(s.Pref(keys::VibrationOn), 1);
    EXPECT_EQ(s.Sprite("/Canvas/Vibration"), kOn);
    // This tap turns music back on, a change that clicks when a manager is there. Together with
    // vibration coming on above, it makes the two zero counts below meaningful.
    s.Tap(kMusicRect);
    EXPECT_EQ(s.Pref(keys::MusicOn), 1);
    EXPECT_EQ(s.Sprite("/Canvas/Music"), kOn);
    EXPECT_EQ(s.Count("sound"), 0) << "no manager, no music";
    EXPECT_EQ(s.Count("vibration"), 0) << "no manager, no vibration";
}

// Two taps take music from 1 to 2 and back. The second would click if the switch still had its
// audio source, so the zero count covers the case without one, while the key and flag must still
// follow.
TEST(SettingsSwitches, ASwitchWithoutItsOwnSourceFlipsSilently) {
    SettingsScene s({.build = [](plat::Scene& scene) {
        scene.Destroy(*scene.Find("/Canvas/Music")->GetComponent<plat::AudioSource>());
    }});
    s.Tap(kMusicRect);
    s.Tap(kMusicRect);
    EXPECT_EQ(s.Pref(keys::MusicOn), 1);
    EXPECT_TRUE(s.manager()->MusicOn());
    EXPECT_EQ(s.Count("sound"), 0);
}

}  // namespace
