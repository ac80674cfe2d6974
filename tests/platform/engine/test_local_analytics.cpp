// The local analytics file: one JSON line per event, kept to a bounded size.
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/engine/local_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Drives the local analytics writer against a fresh temporary directory and checks how it rotates
// its file. A test builds the writer over the fixture's event log, a clock that stands still and a
// path in that directory, sends progression events, then reads the files back from disk. One test
// starts from a file already over the built-in limit, the other passes a small limit and checks
// the sizes after every event.
class FixedClock : public plat::Clock {
public:
    plat::DateTime Now() const override { return plat::DateTime::Parse("2019-07-18T10:00:00").value(); }
};

class AnalyticsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "rv-analytics-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so it needs the string's own
        // writable buffer, and pattern holds the real path afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "analytics.jsonl";
        older = dir / "analytics.jsonl.1";
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::vector<std::string> Lines(const fs::path& p) {
        std::ifstream in(p);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir, file, older;
    plat::EventLog events;
    FixedClock clock;
};

// A file grown without limit by an older version is rotated on the first new event.
TEST_F(AnalyticsFile, AFileOverTheCapIsRotatedBeforeTheNextEvent) {
    const std::string oldLine = std::string(99, 'x') + "\n";
    {
        std::ofstream out(file);
        // Lines are 100 bytes and the loop runs cap / 100 + 1 times, which passes the cap whatever
        // the remainder: a cap of 250 would give 3 lines, 300 bytes.
        for (std::uintmax_t n = 0; n <= plat::LocalAnalytics::kMaxFileBytes / oldLine.size(); ++n) out << oldLine;
    }
    const auto oldSize = fs::file_size(file);
    ASSERT_GT(oldSize, plat::LocalAnalytics::kMaxFileBytes);

    plat::LocalAnalytics analytics(events, file, clock);
    analytics.Progression(plat::ProgressionStatus::Start, "run");
    EXPECT_EQ(fs::file_size(older), oldSize) << "the old events are kept, once";
    ASSERT_EQ(Lines(file).size(), 1u);
    EXPECT_NE(Lines(file)[0].find("\"run\""), std::string::npos);
}

TEST_F(AnalyticsFile, NeverHoldsMoreThanTheCapAndKeepsTheNewestEvents) {
    const std::uintmax_t cap = 400;
    plat::log::Capture capture;
    plat::LocalAnalytics analytics(events, file, clock, cap);
    const int count = 40;
    for (int n = 0; n < count; ++n) {
        analytics.Progression(plat::ProgressionStatus::Complete, "run", n);
        ASSERT_LE(fs::file_size(file), cap) << "after event " << n;
        if (fs::exists(older)) {
            ASSERT_LE(fs::file_size(older), cap) << "after event " << n;
        }
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"analytics.jsonl", "analytics.jsonl.1"}));
    // The two files together are the newest events, oldest first, none missing in between.
    auto kept = Lines(older);
    for (auto& line : Lines(file)) kept.push_back(line);
    ASSERT_GE(kept.size(), 2u);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // With 40 events and 5 lines kept, the scores must run from 35 to 39. The comma in the
        // search text keeps score 3 from matching 35.
        const int expected = count - static_cast<int>(kept.size()) + static_cast<int>(i);
        EXPECT_NE(kept[i].find("\"score\":" + std::to_string(expected) + ","), std::string::npos) << kept[i];
    }
    EXPECT_EQ(capture.Count("[analytics]"), 0) << capture.text();
    EXPECT_EQ(events.OfKind("analytics").size(), static_cast<std::size_t>(count)) << "every event is still recorded";
}

}  // namespace
