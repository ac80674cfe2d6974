// The log cannot be flooded: long lines are cut, and a line repeated with other numbers
// is folded into a count.
#include "platform/core/log.h"

#include "alloc_count.h"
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

// The repeat filter's edges, as scripts of lines and what reaches a sink by the flush.
// "A" lines are one kind (only their numbers differ); "f" fillers are each of their own.
TEST(Log, TheRepeatFilterAtItsEdges) {
    struct Case {
        const char* what;
        std::vector<std::string> script;
        std::vector<std::string> shown;
    };
    auto repeat = [](int n, int gap) {
        std::vector<std::string> s;
        for (int i = 0; i < n; ++i) {
            s.push_back("A " + std::to_string(i));
            for (int f = 0; f < gap; ++f) s.push_back("f" + std::string(static_cast<std::size_t>(f + 1), 'x'));
        }
        return s;
    };
    const Case cases[] = {
        {"a burst is shown whole", repeat(plat::log::kFoldBurst, 0), {"A 0", "A 1", "A 2"}},
        {"one past the burst waits for the flush, with no note for itself alone",
         repeat(plat::log::kFoldBurst + 1, 0), {"A 0", "A 1", "A 2", "A 3"}},
        {"two past the burst: the flush shows the last and counts the other",
         repeat(plat::log::kFoldBurst + 2, 0), {"A 0", "A 1", "A 2", "A 4 [1 more like this folded]"}},
        {"the 10th folded line is shown with the count of the nine before",
         repeat(plat::log::kFoldBurst + 10, 0),
         {"A 0", "A 1", "A 2", "A 12 [9 more like this folded]"}},
    };
    for (const Case& c : cases) {
        plat::log::Capture capture;
        for (const std::string& line : c.script) plat::log::Info("edge", "{}", line);
        plat::log::Flush();
        std::vector<std::string> shown;
        for (const std::string& l : Lines(capture))
            if (auto at = l.find("[edge] A "); at != std::string::npos) shown.push_back(l.substr(at + 7));
        EXPECT_EQ(shown, c.shown) << c.what;
    }
}

// Which lines the window's edge folds: the fourth within kFoldWindow lines is folded (held
// for the flush), one line further apart it is not.
TEST(Log, TheWindowEdgeDecidesWhatIsFolded) {
    struct Case {
        int gap;
        bool folded;
    };
    const Case cases[] = {{0, true}, {9, true}, {10, false}, {plat::log::kFoldWindow, false}};
    for (const Case& c : cases) {
        plat::log::Capture capture;
        for (int i = 0; i < 4; ++i) {
            plat::log::Info("edge", "A {}", i);
            for (int f = 0; f < c.gap; ++f) plat::log::Info("edge", "f{}", std::string(static_cast<std::size_t>(f + 1), 'x'));
        }
        // Before the flush, the fourth A is shown only when it was not folded.
        EXPECT_EQ(capture.Contains("A 3"), !c.folded) << "gap " << c.gap;
        plat::log::Flush();
        EXPECT_TRUE(capture.Contains("A 3")) << "gap " << c.gap;
    }
}

TEST(Log, FlushTellsHeldLinesInTheOrderTheyCameAndStartsAfresh) {
    plat::log::Capture capture;
    for (int i = 0; i < 5; ++i) plat::log::Info("b", "B {}", i);
    for (int i = 0; i < 5; ++i) plat::log::Info("a", "A {}", i);
    plat::log::Info("b", "B {}", 9);
    plat::log::Flush();
    const auto lines = Lines(capture);
    ASSERT_GE(lines.size(), 2u);
    // B was folded last, so it is told last.
    EXPECT_EQ(lines[lines.size() - 2], "info [a] A 4 [1 more like this folded]");
    EXPECT_EQ(lines.back(), "info [b] B 9 [2 more like this folded]");
    // Afresh: a new burst is shown whole.
    for (int i = 0; i < plat::log::kFoldBurst; ++i) plat::log::Info("b", "B {}", 70 + i);
    EXPECT_EQ(capture.Count("[b] B 7"), plat::log::kFoldBurst);
}

TEST(Log, ManyKindsHeldAtOnceAreToldBeforeTheyPileUp) {
    plat::log::Capture capture;
    // Each kind folds once (four lines in a row), so each waits for a flush.
    constexpr int kKinds = 400;
    for (int k = 0; k < kKinds; ++k)
        for (int i = 0; i < plat::log::kFoldBurst + 1; ++i)
            plat::log::Info("pile", "kind {} line {}", std::string(static_cast<std::size_t>(k % 20 + 1), static_cast<char>('a' + k / 20)), i);
    // Without a flush, the held lines of the first kinds were told already.
    EXPECT_TRUE(capture.Contains("kind a line 3")) << "the table was flushed when it filled";
    plat::log::Flush();
    EXPECT_EQ(Accounted(Lines(capture)), static_cast<std::uint64_t>(kKinds * (plat::log::kFoldBurst + 1)));
}

TEST(Log, LinesOfKindsNeverSeenAllocateNothingOnceTheTableHasRoom) {
    // Debug lines reach no console, so what is counted is the cutting and folding alone.
    using plat::log::Level;
    // The table's slots are made by short lines of a few kinds, then freed for reuse.
    plat::log::Flush();
    for (int i = 0; i < 8; ++i) plat::log::Write(Level::Debug, "T", std::string(1, char('a' + i)));
    plat::log::Flush();
    struct Case {
        const char* what;
        std::string tag, text;
        int kinds;  // texts told apart by their first letter
        int times;  // each; past kFoldBurst the rest are folded and kept for the count
    };
    const std::string longest(3 * plat::log::kMaxLineBytes, 'z');
    const Case cases[] = {
        {"a new short kind", "T", "fresh", 1, 1},
        {"a new kind near the cut", "T", std::string(plat::log::kMaxLineBytes - 4, 'y'), 1, 1},
        {"a line past the cut", "T", longest, 1, 1},
        {"a long kind folded", "Tag of a module", longest, 1, plat::log::kFoldBurst + 4},
        {"several new long kinds", "T", longest, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> texts;
        for (int k = 0; k < c.kinds; ++k) texts.push_back(std::string(1, char('A' + k)) + c.text);
        const std::uint64_t before = bench::AllocationCount();
        for (const std::string& text : texts)
            for (int i = 0; i < c.times; ++i) plat::log::Write(Level::Debug, c.tag, text);
        EXPECT_EQ(bench::AllocationCount() - before, 0u);
        plat::log::Flush();
    }
}

}  // namespace
