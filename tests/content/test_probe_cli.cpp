// The game executable as scripts and bug reports use it: the headless probe's flags, its
// dump, determinism, and --check-data.
#include "app/exit_codes.h"
#include "platform/prefs/preference_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Drives the game executable from outside, as a script would, and judges it by exit status,
// printed text and JSON dump. RunGame starts one child process and returns an Output, whose status
// stays -1 when the child could not be started or did not exit normally. The ProbeCli fixture
// gives each test its own empty folder, and its Dump runs the ProbeTest scene there and parses the
// result. Runs in a test that name the same data directory share one preference store, so a test
// that needs a fresh start removes that directory or names another.
struct Output {
    int status = -1;
    std::string text;
};

// Folds stderr into stdout, so text holds messages from both. The arguments pass through the
// shell, so callers put quotes round values that are empty or contain spaces.
Output RunGame(const std::string& args) {
    std::string cmd = std::string(RV_GAME_EXE) + " " + args + " 2>&1";
    Output out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.text.append(buf, n);
    // The output has been read to its end by now, so the child cannot be stuck on a full pipe
    // while pclose waits for it.
    int rc = pclose(p);
    // The exit code has a meaning only after a normal exit; a child killed by a signal is reported
    // as -1.
    out.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

class ProbeCli : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("rv-cli-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so an old folder of the same name could otherwise bring a filled
        // store into the test.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // GoogleTest calls this after a failed ASSERT too, so the folder goes either way.
    void TearDown() override { fs::remove_all(dir); }
    // Runs the ProbeTest scene with the extra flags and returns the parsed dump. Calls within one
    // test share dir/data, so preferences saved by one call are there for the next; name keeps
    // their dump files apart.
    nlohmann::json Dump(const std::string& extra, const std::string& name = "dump.json") {
        auto out = RunGame("--headless --scene ProbeTest --data-dir " + (dir / "data").string() + " --dump " +
                           (dir / name).string() + " " + extra);
        EXPECT_EQ(out.status, 0) << out.text;
        std::ifstream in(dir / name);
        // With exceptions turned off, a missing or broken dump comes back as a discarded value,
        // which callers test with is_discarded().
        return nlohmann::json::parse(in, nullptr, false);
    }
};

TEST_F(ProbeCli, DumpShowsStoreObjectsAndEventsOfAScriptedRun) {
    std::ofstream(dir / "input.txt") << "5 tap-on /Canvas/Button\n8 tilt 0.5\n";
    auto d = Dump("--frames 40 --seed 3 --clock 2019-07-18T10:00:00 --ads ready --input " +
                  (dir / "input.txt").string() + " --pref MusicOn=1 --pref VibrationOn=1 --pref IngameCurrency=250");
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["scene"], "ProbeTest");
    EXPECT_EQ(d["frame"], 40);
    // Energy and distTravelled are not on the command line, so these values come from the game,
    // while IngameCurrency echoes the flag.
    EXPECT_EQ(d["prefs"]["Energy"], 16);
    EXPECT_EQ(d["prefs"]["IngameCurrency"], 250);
    EXPECT_EQ(d["prefs"]["distTravelled"], 0);
    // Stays empty if no object has the path, which then fails the comparison.
    std::string status;
    for (auto& o : d["objects"])
        if (o["path"] == "/Canvas/Status") status = o["text"];
    EXPECT_EQ(status, "ticks 1 taps 1");
    int clicks = 0, vibrations = 0, scenes = 0, adInit = 0;
    for (auto& e : d["events"]) {
        if (e["kind"] == "sound" && e["clip"] == "ui_click") ++clicks;
        if (e["kind"] == "vibration") ++vibrations;
        if (e["kind"] == "scene") ++scenes;
        if (e["kind"] == "ad" && e["action"] == "initialize") ++adInit;
    }
    // Exact counts catch an event logged twice as well as one that is lost: the script's one tap
    // gives one click and one vibration.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(vibrations, 1);
    EXPECT_EQ(scenes, 1);
    EXPECT_EQ(adInit, 1);
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.dat")) << "the store is a real file";
}

TEST_F(ProbeCli, SameSeedClockAndInputGiveTheSameRun) {
    auto a = Dump("--frames 200 --seed 11 --autoplay --clock 2020-01-01T00:00:00", "a.json");
    // The first run left its preferences here. Without the removal the second would start from
    // those instead of an empty store, and the dumps could differ for a reason other than seed,
    // clock or input.
    fs::remove_all(dir / "data");
    auto b = Dump("--frames 200 --seed 11 --autoplay --clock 2020-01-01T00:00:00", "b.json");
    ASSERT_FALSE(a.is_discarded());
    EXPECT_EQ(a["objects"], b["objects"]);
    EXPECT_EQ(a["prefs"], b["prefs"]);
}

TEST_F(ProbeCli, RunSceneDumpShowsTheRunControllersState) {
    // A retry skips the jump video, so the world moves from the first frame.
    auto out = RunGame("--headless --scene GamePlay --frames 120 --autoplay --seed 5 --pref RetryMode=1 --data-dir " +
                       (dir / "data").string() + " --dump " + (dir / "run.json").string());
    ASSERT_EQ(out.status, 0) << out.text;
    auto d = nlohmann::json::parse(std::ifstream(dir / "run.json"), nullptr, false);
    ASSERT_FALSE(d.is_discarded());
    // Points into d, so d must stay alive and unchanged while it is used. The loop below takes its
    // elements by reference for the same reason: the address of a copy would be dead after the
    // loop step.
    const nlohmann::json* run = nullptr;
    for (auto& o : d["objects"])
        if (o.contains("state") && o["state"].contains("GamePlay")) run = &o["state"]["GamePlay"];
    ASSERT_TRUE(run) << "no object describes the run controller";
    // Speed and distance above zero show that the world really moved during the 120 frames.
    EXPECT_GT((*run)["speed"].get<float>(), 0.0f);
    EXPECT_EQ((*run)["gameOngoing"], true);
    EXPECT_GT((*run)["distanceTravelled"].get<int>(), 0);
    // For these fields only the presence is checked, not the value.
    for (const char* key : {"bulletsCount", "SetsCount", "deadCount", "BuildingsPan", "heroTargeted", "adWatching"})
        EXPECT_TRUE(run->contains(key)) << key;
}

TEST_F(ProbeCli, BytesThatAreNotUtf8InAPrefDoNotStopTheDump) {
    // The byte 0xFF never occurs in valid UTF-8. The single quotes make the shell pass it on as it
    // is.
    auto d = Dump("--frames 3 --pref 'Nick=Ace\xff'");
    ASSERT_FALSE(d.is_discarded());
    // These three bytes are U+FFFD, the replacement character, in UTF-8: one bad byte becomes one
    // such character and the rest of the value is kept.
    EXPECT_EQ(d["prefs"]["Nick"], "Ace\xef\xbf\xbd");
}

TEST_F(ProbeCli, BadFlagsAreRefusedWithAReason) {
    std::ofstream(dir / "bad.txt") << "3 jump 1 2\n";
    // Flags to try, and a piece of text that the refusal has to contain.
    struct Case {
        std::string args, expect;
    };
    const Case cases[] = {
        {"--headless --scene Nowhere --frames 1", "no scene named \"Nowhere\""},
        {"--headless --clock tomorrow", "--clock"},
        {"--headless --ads maybe", "--ads"},
        {"--headless --input " + (dir / "bad.txt").string(), "unknown action \"jump\""},
        {"--headless --input " + (dir / "missing.txt").string(), "cannot read"},
        {"--headless --pref =3", "KEY=VALUE"},
    };
    for (const auto& c : cases) {
        // The test's own data folder is added to each case, so a flag that was wrongly accepted
        // would not touch a real player's store.
        auto out = RunGame(c.args + " --data-dir " + (dir / "data").string());
        // Any failing status will do here; BadFlagValuesGetOneLineAndTheUsageExit checks for the
        // exact one.
        EXPECT_NE(out.status, 0) << c.args;
        EXPECT_NE(out.text.find(c.expect), std::string::npos) << c.args << "\n" << out.text;
    }
}

TEST_F(ProbeCli, CheckDataPassesShippedDataAndExplainsBrokenData) {
    // Without a path the executable checks the shipped data, which must pass before the faults
    // planted below can prove anything.
    auto good = RunGame("--check-data");
    EXPECT_EQ(good.status, 0) << good.text;

    nlohmann::json guns = nlohmann::json::parse(std::ifstream(fs::path(RV_ASSET_DIR) / "Guns.json"));
    nlohmann::json assets = nlohmann::json::parse(std::ifstream(fs::path(RV_ASSET_DIR) / "GameAssets.json"));
    nlohmann::json sets = nlohmann::json::parse(std::ifstream(fs::path(RV_ASSET_DIR) / "TrackSets.json"));
    nlohmann::json cursor = nlohmann::json::parse(std::ifstream(fs::path(RV_ASSET_DIR) / "anim" / "TargetCursor.json"));
    guns["level_2"] = {0, 5, 5};
    guns["gunAmmo"].erase(guns["gunAmmo"].begin());
    guns["Cap"] = {"AAA", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG"};
    assets["homeAdsUpdateTime"] = 0;
    // The index 3 comes back in the expected message as sets[3].
    sets["sets"][3]["spwanPosi"] = -200;
    cursor["states"][0]["events"] = nlohmann::json::array();  // the aim never completes
    // What a lenient read lets through: misspelt and missing keys, a value out of range.
    guns["resumeDelayTim"] = guns["resumeDelayTime"];
    // The value was copied to the misspelt key first. In the other order the lookup would find
    // nothing and store a null under the wrong name, which is a different fault.
    guns.erase("resumeDelayTime");
    guns["gunDamage"][0] = -20;
    cursor["transition"] = cursor["transitions"];
    cursor.erase("transitions");
    nlohmann::json screen = nlohmann::json::parse(std::ifstream(fs::path(RV_ASSET_DIR) / "screens" / "RunInterface.json"));
    // A reference, so the renaming below lands in screen, which is written out later.
    nlohmann::json& canvas = screen["objects"][0]["children"];
    for (auto& o : canvas) {
        if (o["name"] == "PauseButton") o["name"] = "PausButton";  // the helmet refers to it
    }
    // The whole folder is copied and then five files are overwritten, so the planted faults are
    // the only differences from the shipped data, and the shipped data stays untouched.
    fs::copy(RV_ASSET_DIR, dir / "assets", fs::copy_options::recursive);
    // The unnamed stream closes at the end of its statement, so the file is complete before the
    // executable reads it. The same holds for the next four.
    std::ofstream(dir / "assets" / "Guns.json") << guns.dump(2);
    std::ofstream(dir / "assets" / "GameAssets.json") << assets.dump(2);
    std::ofstream(dir / "assets" / "TrackSets.json") << sets.dump(2);
    std::ofstream(dir / "assets" / "anim" / "TargetCursor.json") << cursor.dump(2);
    std::ofstream(dir / "assets" / "screens" / "RunInterface.json") << screen.dump(2);
    auto bad = RunGame("--check-data " + (dir / "assets").string());
    EXPECT_NE(bad.status, 0);
    // One entry for each planted fault. The last one names the place that holds the reference, the
    // Helmet's pauseBtn, and not the button that was renamed.
    for (const char* key : {"level_2", "gunAmmo", "Cap", "homeAdsUpdateTime", "sets[3].spwanPosi", "angleCompleted",
                            "key \"resumeDelayTim\": no such key (did you mean \"resumeDelayTime\"?)",
                            "key \"gunDamage[0]\"", "anim/TargetCursor: key \"transition\"",
                            "screens/RunInterface: key \"objects[0](Canvas).children[2](Helmet).components[0].pauseBtn\""})
        EXPECT_NE(bad.text.find(key), std::string::npos) << key << "\n" << bad.text;
    int lines = 0;
    std::istringstream ss(bad.text);
    for (std::string line; std::getline(ss, line);) ++lines;
    // The ten strings above give the ten lines. A misspelt key and the right key it leaves missing
    // count as one fault: resumeDelayTim must not bring a second line about resumeDelayTime.
    EXPECT_EQ(lines, 10) << bad.text;  // one line per fault
}

TEST_F(ProbeCli, UnwritableDataDirectoryStillPlaysInMemory) {
    // Nothing can be created under /proc, not even by root.
    auto out = RunGame("--headless --scene ProbeTest --frames 5 --dump " + (dir / "d.json").string() +
                       " --data-dir /proc/railvisor-nowhere --pref Energy=12");
    // A store that cannot be written is not an error: the run ends normally, and the preference
    // from the command line still shows in the dump.
    EXPECT_EQ(out.status, 0) << out.text;
    auto d = nlohmann::json::parse(std::ifstream(dir / "d.json"), nullptr, false);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["prefs"]["Energy"], 12);
    int warnings = 0;
    for (auto& e : d["events"])
        if (e["kind"] == "log" && e["level"] == "warn" && e["tag"] == "prefs") ++warnings;
    // The warning must come once in the run and not be repeated over the five frames.
    EXPECT_EQ(warnings, 1) << out.text;
}

}  // namespace

namespace {

// The hub through the executable: a player away for two and a half refill intervals comes
// back to two more units, spends one on play and rides into a run.
TEST_F(ProbeCli, HomeScreenCatchesUpTheRefillAndPlayLeadsIntoARun) {
    // Both runs below use this script. The first ends at frame 25, before the tap on Play at frame
    // 30, so it shows the hub with the settings window closed again; the second goes on into the
    // ride.
    std::ofstream(dir / "input.txt") << "10 tap-on /Canvas/Side/Settings\n"
                                        "20 tap-on /Canvas/SettingsWindow/Close_Window\n"
                                        "30 tap-on /Canvas/Play\n";
    // The stored time is 09:35:00 on the day that --clock sets to 10:00:00, so 25 minutes have
    // passed.
    const std::string prefs =
        " --pref Energy=12 --pref FirstTime=1 --pref MusicOn=1 --pref TimeCaluculate=1 --pref PresentYear=2019"
        " --pref PresentMonth=7 --pref PresentDay=18 --pref PresentHour=9 --pref PresentMin=35 --pref PresentSec=0";
    auto out = RunGame("--headless --scene HomeScreen --frames 25 --clock 2019-07-18T10:00:00 --data-dir " +
                       (dir / "data").string() + " --dump " + (dir / "home.json").string() + " --input " +
                       (dir / "input.txt").string() + prefs);
    ASSERT_EQ(out.status, 0) << out.text;
    auto d = nlohmann::json::parse(std::ifstream(dir / "home.json"), nullptr, false);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["scene"], "HomeScreen");
    EXPECT_EQ(d["prefs"]["Energy"], 14) << "25 minutes at 10 a unit: two units, the half is lost";
    EXPECT_EQ(d["prefs"]["PresentMin"], 0) << "a new interval starts at the start";
    // Indexes the objects by path. A path that is not in the dump yields a null value, so the
    // comparisons below fail instead of stopping the test.
    std::map<std::string, nlohmann::json> byPath;
    for (auto& o : d["objects"]) byPath[o["path"]] = o;
    // A full interval is left on the timer, which agrees with the lost half unit.
    EXPECT_EQ(byPath["/Canvas/EnergyTimer"]["text"], "10 : 00");
    EXPECT_EQ(byPath["/Canvas/SettingsWindow"]["active"], false) << "opened and closed again";
    EXPECT_EQ(byPath["/Canvas/SettingsWindow/MusicRow/Music"]["picture"], "ui_toggle_on");

    // Long enough for the intro video and the loading screen to lead on to the run.
    auto ride = RunGame("--headless --scene HomeScreen --frames 260 --clock 2019-07-18T10:00:00 --data-dir " +
                        (dir / "data2").string() + " --dump " + (dir / "ride.json").string() + " --input " +
                        (dir / "input.txt").string() + prefs);
    ASSERT_EQ(ride.status, 0) << ride.text;
    auto r = nlohmann::json::parse(std::ifstream(dir / "ride.json"), nullptr, false);
    EXPECT_EQ(r["scene"], "GamePlay");
    // data2 starts empty with the same preferences, so the refill happens again: 12 + 2 = 14, less
    // one for the ride.
    EXPECT_EQ(r["prefs"]["Energy"], 13);
    std::vector<std::string> scenes;
    for (auto& e : r["events"])
        if (e["kind"] == "scene") scenes.push_back(e["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"HomeScreen", "VideoScene", "GameLoadingScene", "GamePlay"}));
}

}  // namespace

namespace {

// One script plays the loop between runs end to end; the event log tells it in order.
TEST_F(ProbeCli, OneScriptPlaysTheWholeLoopBetweenRuns) {
    // The script lies in the source tree, found from the folder that holds the assets.
    const fs::path script = fs::path(RV_ASSET_DIR).parent_path() / "tests" / "content" / "whole_loop.input";
    // No --scene is given, so the game begins where it does for a player, at LogoScene.
    auto out = RunGame("--headless --frames 2600 --seed 7 --clock 2019-07-18T10:00:00 --ads ready --pref FirstTime=1"
                       " --pref Energy=12 --data-dir " + (dir / "data").string() + " --input " + script.string() +
                       " --dump " + (dir / "loop.json").string());
    ASSERT_EQ(out.status, 0) << out.text;
    auto d = nlohmann::json::parse(std::ifstream(dir / "loop.json"), nullptr, false);
    ASSERT_FALSE(d.is_discarded());
    std::vector<std::string> story;
    // Cuts the event log down to scene changes, videos shown with their results, and payments,
    // kept in the order they were logged.
    for (auto& e : d["events"]) {
        const std::string kind = e["kind"];
        if (kind == "scene") story.push_back("scene " + e["name"].get<std::string>());
        if (kind == "ad" && e["action"] == "show") story.push_back("video");
        if (kind == "ad" && e["action"] == "result") story.push_back("video " + e["result"].get<std::string>());
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        if (kind == "log" && e["message"].get<std::string>().rfind("run paid ", 0) == 0)
            story.push_back(e["message"].get<std::string>());
    }
    // A run pays its distance divided by 20, rounded: 490 / 20 = 24.5 and 498 / 20 = 24.9. The
    // finished video turns 25 into 50, and 24 + 50 = 74 is the final purse.
    const std::vector<std::string> expected = {
        "scene LogoScene",         "scene HomeScreen",
        "scene VideoScene",        "scene GameLoadingScene",
        "scene GamePlay",          "run paid 24 gold (purse 0 -> 24)",  // 490 m: 24.5 rounds to even
        "scene GameLoadingScene",  "scene GamePlay",
        "video",                   "video Finished",
        "run paid 50 gold (purse 24 -> 74)",  // 498 m: 25, doubled
        "scene HomeScreen",
    };
    // Comparing whole lists also catches a scene, video or payment too many, or one out of order.
    EXPECT_EQ(story, expected);
    EXPECT_EQ(d["scene"], "HomeScreen");
    EXPECT_EQ(d["prefs"]["IngameCurrency"], 74);
    EXPECT_EQ(d["prefs"]["Energy"], 10) << "two runs started from 12";
    // The second run's 498 beats the first run's 490.
    EXPECT_EQ(d["prefs"]["highScore"], 498);
    EXPECT_EQ(d["prefs"]["PlayedTerms"], 2) << "two paid runs from 4";
}

}  // namespace

namespace {

// Splits text at newlines. A final newline adds no empty line and empty text gives no lines, so
// the size is the number of lines printed; blank lines in between do count.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A value that cannot be what it says is refused before anything runs: one line naming
// the flag, and the one exit status scripts can test for.
TEST_F(ProbeCli, BadFlagValuesGetOneLineAndTheUsageExit) {
    struct Case {
        std::string args, flag;
    };
    // Many values lie just past an edge: 18446744073709551616 is 2^64, one more than a 64-bit
    // unsigned number holds, and 1969-12-31T23:59:59 is one second before the Unix epoch. Others
    // have a good start and junk after it, which must not be read as the good part alone. A pair
    // of single quotes reaches the game as an empty argument.
    const Case cases[] = {
        {"--seed -1", "--seed"},
        {"--seed 18446744073709551616", "--seed"},
        {"--seed 99999999999999999999999", "--seed"},
        {"--seed 12abc", "--seed"},
        {"--seed ''", "--seed"},
        {"--frames -1", "--frames"},
        {"--frames 100000001", "--frames"},
        {"--clock 0000-01-01T00:00:00", "--clock"},
        {"--clock -999-01-01T00:00:00", "--clock"},
        {"--clock 1969-12-31T23:59:59", "--clock"},
        {"--clock 2019-07-18T10:00:00junk", "--clock"},
        {"--clock ''", "--clock"},
        {"--screen 1280x720junk", "--screen"},
        {"--screen ' 1280x720'", "--screen"},
        {"--screen 1280x-720", "--screen"},
        {"--screen 0x720", "--screen"},
        {"--screen 16385x720", "--screen"},
        {"--screen x", "--screen"},
        {"--ads maybe", "--ads"},
        {"--log-level loud", "--log-level"},
        {"--no-such-flag", "--no-such-flag"},
    };
    for (const auto& c : cases) {
        // The case comes last, so "--frames -1" follows a valid "--frames 1" and must be refused
        // all the same.
        auto out = RunGame("--headless --frames 1 --data-dir " + (dir / "data").string() + " " + c.args);
        EXPECT_EQ(out.status, app::kExitUsage) << c.args << "\n" << out.text;
        const auto lines = LinesOf(out.text);
        EXPECT_EQ(lines.size(), 1u) << c.args << "\n" << out.text;
        // A failed EXPECT does not stop the test, so this keeps lines[0] from being read in an
        // empty list.
        if (lines.empty()) continue;
        EXPECT_NE(lines[0].find(c.flag), std::string::npos) << c.args << "\n" << out.text;
    }
    // Checked once after the loop: had one of the cases got as far as making its store, the folder
    // would exist.
    EXPECT_FALSE(fs::exists(dir / "data")) << "nothing ran";
}

TEST_F(ProbeCli, TheEdgesOfEachFlagsRangeAreTaken) {
    // The other side of the refusals above: 18446744073709551615 is 2^64 - 1, the largest seed,
    // and 16384 is one less than the refused 16385. A space in place of the T in the clock is
    // taken too.
    for (const char* args : {"--seed 0", "--seed 18446744073709551615", "--clock 1970-01-01T00:00:00",
                             "--clock 9999-12-31T23:59:59", "--clock '2019-07-18 10:00:00'", "--screen 1x1",
                             "--screen 16384x16384", "--frames 0"}) {
        // The frame limit is left out when the case sets its own, so that "--frames 0" is the only
        // value given.
        const std::string frames = std::string_view(args).starts_with("--frames") ? "" : " --frames 1";
        auto out = RunGame("--headless --scene ProbeTest --data-dir " + (dir / "data").string() + frames + " " + args);
        EXPECT_EQ(out.status, 0) << args << "\n" << out.text;
    }
    EXPECT_EQ(RunGame("--help").status, 0);
}

// Only a small regular file is an input script; anything else is said in one line and
// nothing runs (before, a folder ran as an empty script and a FIFO waited for ever).
TEST_F(ProbeCli, AnInputThatIsNotAScriptFileIsRefused) {
    fs::create_directories(dir / "folder");
    // Nothing ever writes to this FIFO, so a plain open for reading would block and hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    { std::ofstream(dir / "huge"); }
    // 2^30 bytes is one gibibyte, enough to be refused for its size.
    fs::resize_file(dir / "huge", std::uintmax_t{1} << 30);  // sparse, so nothing is written
    struct Case {
        std::string path, why;
    };
    // /dev/zero never ends, so it has to be refused by its kind and not by reading it. The last
    // case is an empty path, reported like a missing file.
    const Case cases[] = {
        {(dir / "folder").string(), "is a folder"},
        {(dir / "fifo").string(), "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {(dir / "huge").string(), "over the"},
        {(dir / "missing").string(), "No such file"},
        {"''", "No such file"},
    };
    for (const auto& c : cases) {
        auto out = RunGame("--headless --scene ProbeTest --frames 1 --data-dir " + (dir / "data").string() +
                           " --input " + c.path);
        EXPECT_EQ(out.status, app::kExitUsage) << c.path << "\n" << out.text;
        const auto lines = LinesOf(out.text);
        EXPECT_EQ(lines.size(), 1u) << c.path << "\n" << out.text;
        if (lines.empty()) continue;
        // The line must start with the flag and the failure; the reason may stand anywhere after
        // that.
        EXPECT_EQ(lines[0].rfind("--input: cannot read ", 0), 0u) << out.text;
        EXPECT_NE(lines[0].find(c.why), std::string::npos) << out.text;
    }
}

// A megabyte of name in a script makes short lines, however it is misused.
TEST_F(ProbeCli, HugeWordsInAScriptGiveShortLines) {
    const std::string huge(1u << 20, 'N');
    // A valid action on an object that does not exist. The script itself is well formed, so the
    // run goes ahead, reports the missing object and exits with 0.
    std::ofstream(dir / "target.txt") << "1 tap-on " << huge << "\n";
    // Here the long word stands where the action belongs, so the script is refused before the run.
    std::ofstream(dir / "verb.txt") << "1 " << huge << "\n";
    {
        std::ofstream many(dir / "many.txt");
        for (int i = 1; i <= 1000; ++i) many << i << " jump\n";
    }
    struct Case {
        const char* script;
        int status;
        const char* says;
    };
    // For many.txt, 1000 bad lines with "980 more" means that 20 are told one by one. With the
    // closing line that makes about 21, within the 25 allowed below.
    for (const Case c : {Case{"target.txt", 0, "no object"}, Case{"verb.txt", app::kExitUsage, "unknown action"},
                         Case{"many.txt", app::kExitUsage, "and 980 more problems"}}) {
        auto out = RunGame("--headless --scene ProbeTest --frames 3 --data-dir " + (dir / "data").string() +
                           " --input " + (dir / c.script).string());
        EXPECT_EQ(out.status, c.status) << c.script;
        // The failure message is cut to 2000 characters, since the output could hold the whole
        // megabyte if the check fails.
        EXPECT_NE(out.text.find(c.says), std::string::npos) << c.script << "\n" << out.text.substr(0, 2000);
        const auto lines = LinesOf(out.text);
        EXPECT_LE(lines.size(), 25u) << c.script;
        for (const auto& l : lines) EXPECT_LT(l.size(), 1024u) << c.script << ": " << l.substr(0, 100);
    }
}

// Every place a string from outside reaches the dump: the dump is still JSON, with what is
// not UTF-8 replaced.
TEST_F(ProbeCli, EveryOutsideStringReachesTheDumpRepaired) {
    // Kept as separate strings because a hex escape takes in every hex digit after it: written in
    // one literal, the 75 of the game id below would become part of \xff.
    const std::string bad = "\xff", fixed = "\xef\xbf\xbd";
    // Tells whether a log event's message contains needle; other kinds of event are skipped.
    auto logged = [](const nlohmann::json& d, const std::string& needle) {
        for (const auto& e : d["events"])
            if (e["kind"] == "log" && e["message"].get<std::string>().find(needle) != std::string::npos) return true;
        return false;
    };

    auto pref = Dump("--frames 3 --pref 'Nick=Ace" + bad + "'", "pref.json");
    EXPECT_EQ(pref["prefs"]["Nick"], "Ace" + fixed);

    // Nothing can be made under /proc, so the store says which folder it could not make.
    auto out = RunGame("--headless --scene ProbeTest --frames 3 --data-dir '/proc/rv" + bad + "' --dump " +
                       (dir / "dir.json").string());
    EXPECT_EQ(out.status, 0) << out.text;
    auto dataDir = nlohmann::json::parse(std::ifstream(dir / "dir.json"), nullptr, false);
    ASSERT_FALSE(dataDir.is_discarded());
    // The path comes back in the warning with its bad byte replaced, so text that the game builds
    // from a flag is repaired as well.
    EXPECT_TRUE(logged(dataDir, "/proc/rv" + fixed)) << dataDir["events"];

    std::ofstream(dir / "input.txt") << "1 tap-on Crate" << bad << "\n";
    auto script = Dump("--frames 3 --input " + (dir / "input.txt").string(), "script.json");
    EXPECT_TRUE(logged(script, "no object \"Crate" + fixed + "\"")) << script["events"];

    ::setenv("RAILVISOR_ADS_GAMEID", ("31" + bad + "75").c_str(), 1);
    // The child inherits this process's environment, so the variable is set before the call and
    // removed straight after it, which keeps it out of the later runs.
    auto env = Dump("--frames 3", "env.json");
    ::unsetenv("RAILVISOR_ADS_GAMEID");
    bool adInit = false;
    for (const auto& e : env["events"])
        adInit = adInit || (e["kind"] == "ad" && e["action"] == "initialize" && e["gameId"] == "31" + fixed + "75");
    EXPECT_TRUE(adInit) << env["events"];

    {
        // The store's format takes any bytes in a key, and its checksum holds.
        plat::PreferenceStoreOptions po;
        // The same folder that Dump passes as --data-dir. The block ends the store's life before
        // the executable opens those files.
        po.dataDir = (dir / "data").string();
        po.synchronous = true;
        plat::PreferenceStore store(po);
        store.SetInt("Level" + bad, 9);
        store.Flush();
    }
    // No --pref is given, so the key can only have come from the stored file.
    auto stored = Dump("--frames 3", "store.json");
    EXPECT_EQ(stored["prefs"]["Level" + fixed], 9) << stored["prefs"];
}


// Reads the bytes unchanged, as the replay test compares dumps byte for byte. A file that cannot
// be opened gives an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A recorded run played back ends with the very same dump, byte for byte: the bot's
// presses and tilts, and a script's taps, keys and text, with the clock the recording
// took from the machine and preferences the data directory held before the run.
TEST_F(ProbeCli, ARecordedRunReplaysToTheSameDump) {
    // Uses each of the seven verbs that the "script" case looks for. The last one is at frame 24,
    // well inside that run's 40 frames.
    std::ofstream(dir / "keys.txt") << "5 tap-on /Canvas/Button\n8 tilt 0.5\n10 back\n12 type hi there\n"
                                       "13 key backspace\n14 key enter\n20 press 100 200\n22 hold 110 210\n"
                                       "24 release\n";
    struct Case {
        std::string name, args;
        std::vector<std::string> verbs;  // what the replay must hold
    };
    const Case cases[] = {
        {"bot", "--scene GamePlay --frames 3000 --autoplay --seed 5 --pref RetryMode=1", {"press", "release", "tilt"}},
        {"script", "--scene ProbeTest --frames 40 --seed 2 --input " + (dir / "keys.txt").string(),
         {"press", "hold", "release", "tilt", "back", "type", "key"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own store and replay file, so the second does not start from what the
        // first one saved.
        const fs::path data = dir / ("data-" + c.name), replay = dir / (c.name + ".replay");
        // A store the run starts from, with a float and a string with a space in it.
        auto seeded = RunGame("--headless --scene ProbeTest --frames 1 --data-dir " + data.string() +
                              " --pref Volume=0.25 --pref 'Nick=\"Ace of spades\"'");
        ASSERT_EQ(seeded.status, 0) << seeded.text;
        auto rec = RunGame("--headless " + c.args + " --data-dir " + data.string() + " --record " + replay.string() +
                           " --dump " + (dir / (c.name + "-a.json")).string());
        ASSERT_EQ(rec.status, 0) << rec.text;
        const std::string text = ReadAll(replay);
        EXPECT_EQ(text.rfind("# railvisor-replay 1\n", 0), 0u);
        // Volume and Nick were not on the recorded run's command line. Finding them here shows
        // that the replay keeps the store's contents from before the run.
        for (const auto& line : {"\n# pref Volume=0.25\n", "\n# pref Nick=\"Ace of spades\"\n", "\n# devices none\n"})
            EXPECT_NE(text.find(line), std::string::npos) << line;
        // A verb counts only with a space before it and a space or line end after it, so that it
        // is not found inside a longer word.
        for (const auto& verb : c.verbs)
            EXPECT_TRUE(text.find(" " + verb + " ") != std::string::npos || text.find(" " + verb + "\n") != std::string::npos)
                << verb;
        // Scene, seed, frame limit and data directory are all left out, so the replay file has to
        // supply what the run needs.
        auto play = RunGame("--headless --replay " + replay.string() + " --dump " + (dir / (c.name + "-b.json")).string());
        ASSERT_EQ(play.status, 0) << play.text;
        const std::string a = ReadAll(dir / (c.name + "-a.json")), b = ReadAll(dir / (c.name + "-b.json"));
        // Two unreadable dumps would both be empty and compare equal, so an empty one has to fail
        // first.
        ASSERT_FALSE(a.empty());
        // Compared as a plain truth value, so a failure prints the short message and not two whole
        // dumps.
        EXPECT_TRUE(a == b) << "the replay's dump differs from the recorded run's";
    }
}

// A replay made by another version or with other data would drift; it is refused with
// one line and the usage exit, as are flags the replay sets itself.
TEST_F(ProbeCli, AReplayThatWouldNotPlayTheSameIsRefusedInOneLine) {
    const fs::path replay = dir / "run.replay";
    auto rec = RunGame("--headless --scene ProbeTest --frames 30 --seed 4 --data-dir " + (dir / "data").string() +
                       " --record " + replay.string());
    ASSERT_EQ(rec.status, 0) << rec.text;
    const std::string good = ReadAll(replay);
    // Returns the good replay with the header line of the given key swapped for another and the
    // other lines as they were. The space after the key is part of the match, so a longer key that
    // begins the same is left alone. A key that is not found leaves the text unchanged.
    auto replaced = [&](const std::string& key, const std::string& line) {
        std::istringstream in(good);
        std::string out;
        for (std::string l; std::getline(in, l);) out += (l.rfind("# " + key + " ", 0) == 0 ? line : l) + "\n";
        return out;
    };
    struct Case {
        std::string text, extraFlags, expect;
    };
    // The cases spoil one thing each. "1 tilt 0.5" is a valid script but has no replay header, and
    // an unreadable clock is reported as a missing one. The last two use the good replay, so only
    // the extra flag can cause the refusal.
    const Case cases[] = {
        {replaced("version", "# version 0.0.1"), "", "recorded by version 0.0.1"},
        {replaced("data", "# data crc32:00000000"), "", "recorded with other game data"},
        {replaced("railvisor-replay", "# railvisor-replay 99"), "", "replay format 99"},
        {"1 tilt 0.5\n", "", "is not a replay"},
        {replaced("clock", "# clock someday"), "", "lacks its clock"},
        {replaced("devices", "# devices keyboard trackball"), "", "names unknown devices"},
        {good + "7 jump\n", "", "unknown action \"jump\""},
        {good, "--seed 9", "--seed excludes --replay"},
        {good, "--autoplay", "--autoplay excludes --replay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect);
        // Each case overwrites the file of the one before.
        std::ofstream(dir / "case.replay", std::ios::binary) << c.text;
        auto out = RunGame("--headless --replay " + (dir / "case.replay").string() + " " + c.extraFlags);
        EXPECT_EQ(out.status, app::kExitUsage) << out.text;
        EXPECT_NE(out.text.find(c.expect), std::string::npos) << out.text;
        // Exactly one newline means that the reason is the whole output, with no usage text or
        // second message after it.
        EXPECT_EQ(std::count(out.text.begin(), out.text.end(), '\n'), 1) << out.text;
    }
}

}  // namespace
