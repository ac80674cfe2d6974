// desktop.json: defaults, the player's values, and what happens to bad ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "frontend/desktop_settings.h"
#include "platform/core/log.h"

namespace {

// Lets each case name only what differs from the defaults. The parameter is a plain function
// pointer, so the lambdas passed in must not capture.
fe::DesktopSettings With(void (*edit)(fe::DesktopSettings&)) {
    fe::DesktopSettings s;
    edit(s);
    return s;
}

TEST(DesktopSettings, ReadsGoodValuesAndDefaultsBadOnesOneByOne) {
    struct Case {
        const char* text;
        fe::DesktopSettings want;
        const char* problem;  // a word the problems must contain; empty: none
    } cases[] = {
        {"{}", {}, ""},
        {R"({"windowWidth": 1600, "windowHeight": 900, "fullScreen": true, "tiltSource": "mouse",
             "sensitivity": 1.5, "deadZone": 0.3})",
         With([](fe::DesktopSettings& s) {
             s.windowWidth = 1600, s.windowHeight = 900, s.fullScreen = true;
             s.tiltSource = fe::TiltSource::Mouse, s.sensitivity = 1.5f, s.deadZone = 0.3f;
         }),
         ""},
        {R"({"windowWidth": 90, "windowHeight": 900})", With([](fe::DesktopSettings& s) { s.windowHeight = 900; }),
         "windowWidth"},
        {R"({"sensitivity": "fast", "deadZone": 0.2})", With([](fe::DesktopSettings& s) { s.deadZone = 0.2f; }),
         "sensitivity"},
        {R"({"deadZone": 1.5})", {}, "deadZone"},
        {R"({"tiltSource": "tilt"})", {}, "tiltSource"},
        {R"({"fullScreen": 1})", {}, "fullScreen"},
        {R"({"windowWidth": 1280.5})", {}, "windowWidth"},
        {"[1, 2]", {}, "JSON object"},
        {"{ not json", {}, "JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string problems;
        // Comparing the whole struct also catches a bad value that disturbs its neighbours: a
        // windowWidth of 90 is refused, yet the windowHeight of 900 beside it must survive.
        EXPECT_EQ(fe::ParseDesktopSettings(c.text, problems), c.want);
        if (*c.problem)
            EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
        else
            EXPECT_EQ(problems, "");
    }
}

// The settings the window shows: sound levels, pacing, comfort and keys.
TEST(DesktopSettings, ReadsTheDeviceSettingsAndDefaultsBadOnesOneByOne) {
    // A frameCap of 0 expects no problem and the plain defaults, so 0 is both allowed and the
    // default, whereas 5, 1000 and 60.5 are refused rather than clamped or rounded.
    struct Case {
        const char* text;
        fe::DesktopSettings want;
        const char* problem;
    } cases[] = {
        {R"({"masterVolume": 0.5, "musicVolume": 0, "effectsVolume": 1, "vSync": true, "frameCap": 30,
             "muteOnFocusLoss": false, "reducedMotion": true,
             "keys": {"steerLeft": "left", "steerRight": "RIGHT", "fire": "space", "back": "Backspace"}})",
         With([](fe::DesktopSettings& s) {
             // effectsVolume is 1 in the text but absent here, because the expected default is
             // already 1.
             s.device.masterVolume = 0.5f, s.device.musicVolume = 0, s.device.vSync = true, s.device.frameCap = 30;
             s.device.muteOnFocusLoss = false, s.device.reducedMotion = true;
             // The order is steerLeft, steerRight, fire, back, so the cases below set index 2 for
             // fire and 3 for back.
             s.device.keys = {"Left", "Right", "Space", "Backspace"};  // the keyboard's own spelling
         }),
         ""},
        {R"({"frameCap": 0})", {}, ""},
        {R"({"keys": {"fire": "F"}})", With([](fe::DesktopSettings& s) { s.device.keys[2] = "F"; }), ""},
        {R"({"masterVolume": 1.5, "musicVolume": 0.25})",
         With([](fe::DesktopSettings& s) { s.device.musicVolume = 0.25f; }), "masterVolume"},
        {R"({"effectsVolume": -0.1})", {}, "effectsVolume"},
        {R"({"musicVolume": "loud"})", {}, "musicVolume"},
        {R"({"frameCap": 5})", {}, "frameCap"},
        {R"({"frameCap": 1000})", {}, "frameCap"},
        {R"({"frameCap": 60.5})", {}, "frameCap"},
        {R"({"vSync": "yes"})", {}, "vSync"},
        {R"({"muteOnFocusLoss": 0})", {}, "muteOnFocusLoss"},
        {R"({"reducedMotion": null})", {}, "reducedMotion"},
        {R"({"keys": "wasd"})", {}, "keys"},
        {R"({"keys": {"jump": "W", "fire": "F"}})", With([](fe::DesktopSettings& s) { s.device.keys[2] = "F"; }),
         "keys.jump"},
        {R"({"keys": {"fire": "Hyperspace", "back": "Q"}})",
         With([](fe::DesktopSettings& s) { s.device.keys[3] = "Q"; }), "keys.fire"},
        {R"({"keys": {"fire": 32}})", {}, "keys.fire"},
        // One key on two actions: every key keeps its default.
        {R"({"keys": {"steerLeft": "D", "fire": "F"}})", {}, "on both steerLeft and steerRight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string problems;
        // In the last case steerRight is not in the text: D clashes with its default, so
        // duplicates are judged with the defaults filled in, and the good F for fire is dropped as
        // well.
        EXPECT_EQ(fe::ParseDesktopSettings(c.text, problems), c.want);
        if (*c.problem)
            EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
        else
            EXPECT_EQ(problems, "");
    }
}

// Gives each test its own folder, named after the test, and wipes it before and after, so a run
// that was cut short leaves nothing behind for the next. The railvisor folder is not created here,
// so loading a missing file and saving must make it themselves.
class DesktopSettingsFile : public testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("rv_desktop_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        file = dir / "railvisor" / "desktop.json";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir, file;
};

TEST_F(DesktopSettingsFile, AMissingFileIsWrittenWithTheDefaults) {
    EXPECT_EQ(fe::LoadDesktopSettings(file), fe::DesktopSettings{});
    ASSERT_TRUE(std::filesystem::exists(file));
    // Capturing starts after the first load, so only the second one has to be silent.
    plat::log::Capture log;
    EXPECT_EQ(fe::LoadDesktopSettings(file), fe::DesktopSettings{});
    EXPECT_EQ(log.text(), "");  // the written file reads back cleanly
}

TEST_F(DesktopSettingsFile, SavedSettingsComeBack) {
    fe::DesktopSettings s;
    s.windowWidth = 1024;
    s.fullScreen = true;
    s.tiltSource = fe::TiltSource::Mouse;
    // 0.05 and 0.35 have no exact float form, so the saved text needs enough digits to read back
    // as the same value.
    s.deadZone = 0.05f;
    s.device.masterVolume = 0.35f;
    s.device.effectsVolume = 0.0f;
    s.device.vSync = true;
    s.device.frameCap = 144;
    s.device.muteOnFocusLoss = false;
    s.device.reducedMotion = true;
    s.device.keys = {"Left", "Right", "Return", "Q"};
    ASSERT_TRUE(fe::SaveDesktopSettings(file, s));
    EXPECT_EQ(fe::LoadDesktopSettings(file), s);
}

TEST_F(DesktopSettingsFile, ABadFileGivesDefaultsAndOneLogLine) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(file) << R"({"sensitivity": -3, "deadZone": "wide", "windowHeight": 800})";
    plat::log::Capture log;
    fe::DesktopSettings s = fe::LoadDesktopSettings(file);
    EXPECT_EQ(s.sensitivity, fe::DesktopSettings{}.sensitivity);
    EXPECT_EQ(s.deadZone, fe::DesktopSettings{}.deadZone);
    EXPECT_EQ(s.windowHeight, 800);
    // Two bad values but one mention of the file: the problems are gathered into a single message.
    EXPECT_EQ(log.Count("desktop.json"), 1) << log.text();
    EXPECT_TRUE(log.Contains("sensitivity") && log.Contains("deadZone")) << log.text();
}

}  // namespace

namespace {

// Unlike the fixture above, this one creates its folder, since the fifo and the link need an
// existing parent. The different prefix keeps the two fixtures' folders apart.
class DesktopSettingsOddFile : public testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("rv_desktop_odd_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // remove_all deletes a symbolic link itself and does not follow it, so /dev/zero is left
    // alone.
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

// Whatever stands where desktop.json should be is left as it is: start-up neither waits
// on it nor reads it without end, and the window opens with the defaults.
TEST_F(DesktopSettingsOddFile, WhatIsNotASmallRegularFileGivesDefaultsAndIsKept) {
    // Opening a fifo for reading normally blocks until a writer appears, and none does here, so a
    // loader that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    // /dev/zero never reports an end of file, so reading it to the end would not finish.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
    std::filesystem::create_directories(dir / "folder.json");
    { std::ofstream(dir / "huge.json"); }
    // 1 << 30 is 1073741824 bytes, 16384 times the 65536-byte limit.
    std::filesystem::resize_file(dir / "huge.json", std::uintmax_t{1} << 30);  // sparse: nothing on disk

    struct Case {
        const char* name;
        const char* problem;
    };
    for (const Case c : {Case{"fifo.json", "is not a regular file"}, Case{"zero.json", "is not a regular file"},
                         Case{"folder.json", "is a folder"}, Case{"huge.json", "over the 65536-byte limit"}}) {
        SCOPED_TRACE(c.name);
        const auto path = dir / c.name;
        // symlink_status looks at the link, not its target, so replacing zero.json with a regular
        // file would show up as a changed type.
        const auto before = std::filesystem::symlink_status(path).type();
        plat::log::Capture log;
        // Starts as the opposite of what is expected, so the check passes only if the load sets
        // it.
        bool keepFile = false;
        EXPECT_EQ(fe::LoadDesktopSettings(path, &keepFile), fe::DesktopSettings{});
        EXPECT_TRUE(keepFile);
        EXPECT_EQ(log.Count("\n"), 1) << log.text();
        EXPECT_TRUE(log.Contains(c.problem)) << log.text();
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
    }
    // The type check would miss a huge.json rewritten as another regular file; a changed size
    // gives that away.
    EXPECT_EQ(std::filesystem::file_size(dir / "huge.json"), std::uintmax_t{1} << 30);

    // Starts true for the same reason as above; neither the file nor its folder exists yet.
    bool keepFile = true;
    fe::LoadDesktopSettings(dir / "new" / "desktop.json", &keepFile);
    EXPECT_FALSE(keepFile) << "a missing file is simply written";
}

}  // namespace
