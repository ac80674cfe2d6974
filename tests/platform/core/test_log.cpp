// The log cannot be flooded: long lines are cut, and a line repeated with other numbers
// is folded into a count.
#include "platform/core/log.h"

#include "platform/core/utf8.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const plat::log::Capture& capture) {
    std::vector<std::string> lines;
    std::istringstream in(capture.text());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Lines shown plus the folded lines their notes count.
std::uint64_t Accounted(const std::vector<std::string>& lines) {
    static const std::regex note(R"(\[(\d+) more like this folded\]$)");
    std::uint64_t n = 0;
    for (const auto& l : lines) {
        std::smatch m;
        n += 1 + (std::regex_search(l, m, note) ? std::stoull(m[1]) : 0);
    }
    return n;
}

TEST(Log, ALongLineIsCutAtACharacterAndSaysHowLongItWas) {
    plat::log::Capture capture;
    // Four-byte characters after an 11-byte start, so that byte 512 falls inside one.
    std::string name;
    while (name.size() < (1u << 20)) name += "\xF0\x9F\x98\x80";
    plat::log::Warn("probe", "no object \"{}\" in this scene", name);
    const auto lines = Lines(capture);
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    EXPECT_LT(line.size(), plat::log::kMaxLineBytes + 64) << line.substr(0, 80);
    EXPECT_TRUE(plat::utf8::IsValid(line));
    EXPECT_EQ(line.rfind("warn [probe] no object \"\xF0", 0), 0u) << line.substr(0, 80);
    const std::string length = "\xE2\x80\xA6 (" + std::to_string(name.size() + 26) + " bytes)";
    EXPECT_EQ(line.substr(line.size() - length.size()), length);

    EXPECT_EQ(plat::log::Shorten("short"), "short");
    EXPECT_EQ(plat::log::Shorten(std::string(512, 'x')), std::string(512, 'x'));
    EXPECT_EQ(plat::log::Shorten(std::string(513, 'x')), std::string(512, 'x') + "\xE2\x80\xA6 (513 bytes)");
}

TEST(Log, TheSameLineWithOtherNumbersIsFoldedAndCounted) {
    plat::log::Capture capture;
    constexpr int kSaves = 1000;
    for (int i = 0; i < kSaves; ++i)
        plat::log::Error("prefs", "could not save generation {}: encoding ({} bytes, limit 4194304) failed", i,
                         4194304 + 7 * i);
    plat::log::Flush();
    const auto lines = Lines(capture);
    // Three in full, one at the 10th and one at the 100th folded line, the rest at the flush.
    EXPECT_EQ(lines.size(), 6u) << capture.text();
    EXPECT_EQ(Accounted(lines), static_cast<std::uint64_t>(kSaves)) << capture.text();
    EXPECT_NE(lines.back().find("generation 999:"), std::string::npos) << "the flush tells the last one";
}

TEST(Log, OnlyRepeatsCloseTogetherAreFolded) {
    plat::log::Capture capture;
    constexpr int kRuns = 20;
    for (int run = 0; run < kRuns; ++run) {
        plat::log::Info("RunPayout", "run paid {} gold", 10 * run);
        // What a run logs in between, each line of its own kind.
        for (char c = 'a'; c < 'a' + plat::log::kFoldWindow / 2; ++c)
            plat::log::Info("scenes", "loading \"{}\"", std::string(3, c));
    }
    EXPECT_EQ(capture.Count("run paid"), kRuns) << capture.text();
    EXPECT_EQ(capture.Count("folded"), 0) << capture.text();
}

TEST(Log, LinesThatDifferInWordsLevelOrTagAreNotFolded) {
    plat::log::Capture capture;
    const char* names[] = {"Crate", "Barrel", "Door", "Ladder", "Sign", "Lamp", "Fence", "Truck"};
    for (const char* n : names) plat::log::Warn("probe", "no object \"{}\"", n);
    for (int i = 0; i < 4; ++i) {
        plat::log::Warn("a", "same {}", i);
        plat::log::Error("a", "same {}", i);
    }
    for (const char* tag : {"t1", "t2", "t3", "t4", "t5"}) plat::log::Warn(tag, "same 1");
    plat::log::Flush();
    const auto lines = Lines(capture);
    EXPECT_EQ(capture.Count("no object"), 8);
    // The fourth "same" of each level is held back, and shown by the flush.
    EXPECT_EQ(capture.Count("warn [a] same"), 4) << capture.text();
    EXPECT_EQ(capture.Count("error [a] same"), 4) << capture.text();
    EXPECT_EQ(capture.Count("folded"), 0) << capture.text();
    EXPECT_EQ(Accounted(lines), 8u + 8u + 5u);
}

TEST(Log, AFloodThatEndsIsToldWithTheNextLineOfItsKind) {
    plat::log::Capture capture;
    for (int i = 0; i < 7; ++i) plat::log::Warn("net", "retry {}", i);
    for (int i = 0; i < plat::log::kFoldWindow; ++i) plat::log::Info("other", "line {}", std::string(1 + i, 'x'));
    plat::log::Warn("net", "retry {}", 99);
    EXPECT_EQ(capture.Count("warn [net] retry"), 4) << capture.text();
    EXPECT_TRUE(capture.Contains("retry 99 [4 more like this folded]")) << capture.text();
}

}  // namespace
