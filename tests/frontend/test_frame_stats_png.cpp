// Frame-time summaries and PNG files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/frame_stats.h"
#include "frontend/png_io.h"

namespace {

TEST(FrameStats, PercentilesAreNearestRank) {
    const std::vector<double> hundred = [] {
        std::vector<double> v;
        for (int i = 100; i >= 1; --i) v.push_back(i);  // unsorted on purpose
        return v;
    }();
    // Nearest rank picks an actual sample instead of interpolating, so exact equality is a fair
    // check: the 50th percentile of 1 to 100 is 50, not 50.5. For four samples, 99% of 4 is 3.96,
    // which rounds up to rank 4 and gives 40. No samples gives 0, and p = 0 gives the smallest.
    struct Case {
        std::vector<double> samples;
        double p, want;
    } cases[] = {
        {{}, 50, 0},         {{7}, 99, 7},    {hundred, 50, 50},       {hundred, 99, 99},
        {hundred, 100, 100}, {hundred, 0, 1}, {{1, 2, 3, 40}, 99, 40},  // one slow frame in four is the 99th percentile
    };
    for (const Case& c : cases) EXPECT_EQ(fe::Percentile(c.samples, c.p), c.want) << c.p;
    const fe::FrameSummary s = fe::Summarise({10, 20, 30, 40});
    EXPECT_EQ(s.frames, 4u);
    EXPECT_DOUBLE_EQ(s.meanMs, 25);
    EXPECT_DOUBLE_EQ(s.worstMs, 40);
}

TEST(FrameStats, TheWindowKeepsTheLastSecondAndTheFileEveryFrame) {
    fe::FrameStats stats(1.0);
    stats.Add(0.0, 50);  // a slow first frame, then steady ones
    // The times run from 1/45 to 2.0 seconds, so the 50 ms frame at 0.0 has left the one-second
    // window by the end but still counts among the 91 kept.
    for (int i = 1; i <= 90; ++i) stats.Add(i / 45.0, 10);
    EXPECT_DOUBLE_EQ(stats.windowWorstMs(), 10);
    EXPECT_DOUBLE_EQ(stats.windowMeanMs(), 10);
    EXPECT_EQ(stats.all().size(), 91u);
    const auto file = std::filesystem::temp_directory_path() / "rv_frame_stats.txt";
    ASSERT_TRUE(stats.WriteFile(file.string()));
    std::ifstream in(file);
    int lines = 0;
    // Counts values that parse as numbers, so any other text in the file would end the loop early.
    for (double v; in >> v;) ++lines;
    EXPECT_EQ(lines, 91);
    std::filesystem::remove(file);
}

TEST(Png, WhatIsWrittenReadsBackTheSame) {
    fe::Image img;
    img.width = 37;  // odd sizes, so row padding would show
    img.height = 11;
    // Each channel follows its own pattern, alpha included (255 down to 219), so swapped channels,
    // flipped rows or dropped transparency would break the byte comparison.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.rgba.insert(img.rgba.end(), {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 20),
                                             static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(255 - x)});
    const auto file = (std::filesystem::temp_directory_path() / "rv_png_roundtrip.png").string();
    ASSERT_TRUE(fe::WritePng(file, img));
    auto back = fe::ReadPng(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, img.width);
    EXPECT_EQ(back->height, img.height);
    EXPECT_EQ(back->rgba, img.rgba);
    std::filesystem::remove(file);
    // The file was removed just above, so a missing file must come back as an empty result.
    EXPECT_FALSE(fe::ReadPng(file));
    EXPECT_FALSE(fe::WritePng(file, fe::Image{}));
}

}  // namespace

#include "frontend/picture_preload.h"

namespace {

TEST(PicturePreload, HandsOutTheSamePicturesAsMakingThemOnTheSpot) {
    const std::vector<std::string> names = {"cloud_1", "helmet_normal", "ui_button"};
    const auto preload = fe::PreparePictures(names, nullptr);
    // Asked in another order than made, and one name it was never given.
    for (const std::string name : {"ui_button", "not_a_preloaded_picture", "cloud_1", "helmet_normal"}) {
        // A name outside the preloaded list must still yield a picture; at(0) throws on an empty
        // result, which fails the test.
        const fe::Image a = preload->Take(name).at(0);
        const fe::Image b = fe::GeneratePicture(name);
        EXPECT_EQ(a.width, b.width) << name;
        EXPECT_EQ(a.rgba, b.rgba) << name;
    }
}

TEST(PicturePreload, StopsCleanlyWhileStillAtWork) {
    // Only one picture is taken, so the preload may be destroyed at the end of the scope with
    // others unfinished; that must neither hang nor crash.
    const auto preload = fe::PreparePictures(fe::KnownPictures(), nullptr);
    EXPECT_FALSE(preload->Take("helmet_idle").empty());
}

}  // namespace
