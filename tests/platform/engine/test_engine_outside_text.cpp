// Text from outside through the engine's writers: a store that keeps failing the same way
// does not flood the log, and an analytics name that is not UTF-8 is still written.
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/local_services.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

fs::path TempDir(const char* what) {
    auto dir = fs::temp_directory_path() / ("rv-" + std::string(what) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir;
}

TEST(EngineLog, AStoreOverItsCapSaysSoAFewTimesNotOnEverySave) {
    const fs::path dir = TempDir("overcap");
    plat::SceneRegistry registry;
    registry.Add("A", [](plat::Scene&) {});
    plat::EngineOptions opt;
    opt.assetsDir = RV_ASSET_DIR;
    opt.dataDir = dir;
    plat::log::Capture capture;
    {
        plat::Engine engine(registry, opt);
        engine.LoadSceneNow("A");
        engine.prefs().SetString("Big", std::string(5u << 20, 'x'));  // over the store's 4 MiB
        constexpr int kFrames = 60;
        for (int i = 0; i < kFrames; ++i) {
            // A value that grows, so every refused save has another byte count.
            engine.prefs().SetString("Grow", std::string(static_cast<std::size_t>(i), 'y'));
            engine.Step();
        }
    }
    const int lines = capture.Count("error [prefs]");
    EXPECT_GE(lines, 1) << capture.text();
    EXPECT_LE(lines, plat::log::kFoldBurst + 2) << capture.text();
    EXPECT_TRUE(capture.Contains("more like this folded]")) << capture.text();
    EXPECT_FALSE(fs::exists(dir / "prefs.dat")) << "nothing over the cap is written";
    fs::remove_all(dir);
}

TEST(EngineAnalytics, ANameThatIsNotUtf8IsWrittenWithTheBadBytesReplaced) {
    const fs::path dir = TempDir("analytics");
    fs::create_directories(dir);
    plat::EventLog events;
    plat::Time time;
    plat::SteppedClock clock(*plat::DateTime::Parse("2019-07-18T10:00:00"), time);
    plat::LocalAnalytics analytics(events, dir / "analytics.jsonl", clock);
    analytics.Progression(plat::ProgressionStatus::Complete, "Run\xff", 7);
    std::ifstream in(dir / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    EXPECT_EQ(j["name"], "Run\xef\xbf\xbd");
    EXPECT_EQ(j["score"], 7);
    fs::remove_all(dir);
}

}  // namespace
