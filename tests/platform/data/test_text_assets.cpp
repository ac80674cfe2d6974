/*
 * Checks a text asset loader from the name down to the bytes: which names pass, which path under
 * the root they map to, what a load returns and how the root itself is chosen. The fixture gives
 * each of its tests a temporary folder, filled through Write before anything is loaded from it. A
 * failed load is judged twice, by its empty result and by the captured log, which must hold
 * exactly one line.
 */
#include "platform/data/text_assets.h"

#include "platform/core/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A throw-away asset folder per test.
class TextAssetsTest : public ::testing::Test {
protected:
    // The random number keeps test processes that run at the same time out of each other's files.
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("rv-assets-" + std::to_string(std::random_device{}()));
        fs::create_directories(root_ / "anim");
    }
    // The error_code overload does not throw, so a folder that can't be removed doesn't fail the
    // test.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // An ofstream doesn't create folders, so the parents are made first. Binary mode keeps line
    // ends as given.
    void Write(const fs::path& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }
    fs::path root_;
};

TEST(AssetNames, Validation) {
    const std::vector<std::string_view> good = {
        "Guns", "Guns.json", "anim/Soldier", "a-b_c.d", "x/y/z.txt", "A9", "file..json",
    };
    for (auto name : good) EXPECT_TRUE(plat::IsValidAssetName(name)) << name;

    // A part that is empty or starts with a dot is refused, whereas "file..json" above passes. The
    // last entry needs its length of 6: built from the literal alone, it would stop at the zero
    // byte and be the valid name "Guns".
    const std::vector<std::string_view> bad = {
        "",         "../x",      "/etc/passwd", "a/../../b", "..",       ".",
        "./Guns",   "a/./b",     ".hidden",     "a/.b",      "a//b",     "a/",
        "/",        "anim\\Soldier", "Guns json", "C:Guns", "~/x",      "Gü",
        std::string_view("Guns\0x", 6),
    };
    for (auto name : bad) EXPECT_FALSE(plat::IsValidAssetName(name)) << name;
}

TEST_F(TextAssetsTest, NamesMapInsideTheRoot) {
    plat::DirectoryTextAssets assets(root_);
    struct Case {
        std::string_view name;
        fs::path expected;
    };
    // ".json" is added only to a name without an extension, so "Guns" and "Guns.json" meet at one
    // file.
    const std::vector<Case> cases = {
        {"Guns", root_ / "Guns.json"},
        {"Guns.json", root_ / "Guns.json"},
        {"anim/Soldier", root_ / "anim" / "Soldier.json"},
        {"notes.txt", root_ / "notes.txt"},
    };
    for (const auto& c : cases) {
        auto path = assets.PathFor(c.name);
        ASSERT_TRUE(path.has_value()) << c.name;
        EXPECT_EQ(*path, c.expected) << c.name;
    }
    EXPECT_FALSE(assets.PathFor("../Guns").has_value());
}

TEST_F(TextAssetsTest, LoadsTextByteForByte) {
    const std::string text = "{\r\n  \"a\": 1\r\n}\n\x01";
    Write("Guns.json", text);
    Write("anim/Soldier.json", "soldier");
    Write("empty.json", "");
    plat::DirectoryTextAssets assets(root_);
    EXPECT_EQ(assets.LoadText("Guns"), text);
    EXPECT_EQ(assets.LoadText("Guns.json"), text);
    EXPECT_EQ(assets.LoadText("anim/Soldier"), "soldier");
    // An empty file is a successful load: an optional without a value would not equal "".
    EXPECT_EQ(assets.LoadText("empty"), "");
}

TEST_F(TextAssetsTest, MissingAssetLogsOneLineWithNameAndPath) {
    plat::DirectoryTextAssets assets(root_);
    plat::log::Capture capture;
    EXPECT_FALSE(assets.LoadText("anim/Ghost").has_value());
    EXPECT_EQ(capture.Count("\n"), 1) << capture.text();
    EXPECT_TRUE(capture.Contains("error [data]")) << capture.text();
    EXPECT_TRUE(capture.Contains("\"anim/Ghost\"")) << capture.text();
    EXPECT_TRUE(capture.Contains((root_ / "anim" / "Ghost.json").string())) << capture.text();
}

TEST_F(TextAssetsTest, RefusesWhatIsNotAPlainFileInsideTheCap) {
    // This file lies one level above the root of `assets`, so "../secret" points at something that
    // exists and only the name check can refuse it.
    Write("secret.json", "outside");
    fs::create_directories(root_ / "folder.json");
    // 65 and 64 bytes sit on either side of the cap, which is inclusive.
    Write("big.json", std::string(65, 'x'));
    Write("fits.json", std::string(64, 'x'));
    plat::DirectoryTextAssets assets(root_ / "anim", 64);
    plat::DirectoryTextAssets top(root_, 64);

    struct Case {
        const plat::DirectoryTextAssets* from;
        std::string_view name;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {&assets, "../secret", "invalid name"},
        {&assets, "/etc/passwd", "invalid name"},
        {&assets, "a/../../secret", "invalid name"},
        {&assets, "", "invalid name"},
        {&top, "folder", "no file at"},
        {&top, "big", "is 65 bytes, over the 64-byte limit"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the count of one line to this load alone.
        plat::log::Capture capture;
        EXPECT_FALSE(c.from->LoadText(c.name).has_value()) << c.name;
        EXPECT_EQ(capture.Count("\n"), 1) << c.name << ": " << capture.text();
        EXPECT_TRUE(capture.Contains(c.logged)) << c.name << ": " << capture.text();
    }
    EXPECT_EQ(top.LoadText("fits"), std::string(64, 'x'));
}

TEST_F(TextAssetsTest, AssetRootChoice) {
    const fs::path fallback = "/compiled/in/assets";
    // root_ plays an executable's folder with assets/ beside it; root_/anim one without.
    fs::create_directories(root_ / "assets");
    const fs::path exeWithAssets = root_;
    const fs::path exeWithout = root_ / "anim";

    // The environment value wins, though the test never creates that folder; an empty one counts
    // as unset.
    EXPECT_EQ(plat::ChooseAssetRoot("/from/env", exeWithAssets, fallback), "/from/env");
    EXPECT_EQ(plat::ChooseAssetRoot("", exeWithAssets, fallback), root_ / "assets");
    EXPECT_EQ(plat::ChooseAssetRoot(nullptr, exeWithAssets, fallback), root_ / "assets");
    EXPECT_EQ(plat::ChooseAssetRoot(nullptr, exeWithout, fallback), fallback);
    EXPECT_EQ(plat::ChooseAssetRoot(nullptr, {}, fallback), fallback);
    // Installed: bin/railvisor with share/railvisor/assets beside bin/.
    fs::create_directories(root_ / "prefix" / "bin");
    fs::create_directories(root_ / "prefix" / "share" / "railvisor" / "assets");
    EXPECT_EQ(plat::ChooseAssetRoot(nullptr, root_ / "prefix" / "bin", fallback),
              root_ / "prefix" / "share" / "railvisor" / "assets");

    // The variable belongs to the whole process, so it is unset before the last check, which would
    // otherwise still get root_.
    ASSERT_EQ(setenv("RAILVISOR_ASSETS", root_.c_str(), 1), 0);
    EXPECT_EQ(plat::DefaultAssetRoot(fallback), root_);
    unsetenv("RAILVISOR_ASSETS");
    // The test binary has no assets/ beside it, so the compiled-in folder is used.
    EXPECT_EQ(plat::DefaultAssetRoot(fallback), fallback);
}

}  // namespace
