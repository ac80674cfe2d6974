// Picture lists of splashes and clouds: they live in the component, so making one with its
// names costs the heap nothing (splashes come in dozens a minute).
#include "alloc_count.h"
#include "platform/core/log.h"
#include "run/blood_splash.h"
#include "run/clouds_passing.h"
#include "run/picture_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Names(const game::PictureNames& p) { return {p.begin(), p.end()}; }

TEST(PictureNames, KeepsTheFirstFourAndSaysWhatItLeftOut) {
    struct Case {
        std::vector<std::string> given;
        std::vector<std::string> kept;
        bool logs;
    };
    const Case cases[] = {
        {{}, {}, false},
        {{"a"}, {"a"}, false},
        {{"a", "b", "c", "d"}, {"a", "b", "c", "d"}, false},
        {{"a", "b", "c", "d", "e", "f"}, {"a", "b", "c", "d"}, true},
        {{"a_name_too_long_for_the_strings_own_buffer"}, {"a_name_too_long_for_the_strings_own_buffer"}, false},
    };
    for (const Case& c : cases) {
        plat::log::Capture log;
        const game::PictureNames names = c.given;
        EXPECT_EQ(Names(names), c.kept);
        EXPECT_EQ(names.size(), c.kept.size());
        EXPECT_EQ(names.empty(), c.kept.empty());
        EXPECT_EQ(log.Contains("2 left out"), c.logs) << log.text();
    }
}

TEST(PictureNames, BlankNamesAreEmptyAndAsManyAsAsked) {
    EXPECT_EQ(Names(game::PictureNames::Blank(1)), std::vector<std::string>(1));
    EXPECT_EQ(Names(game::PictureNames::Blank(4)), std::vector<std::string>(4));
    EXPECT_EQ(game::PictureNames::Blank(9).size(), game::PictureNames::kMax);
    // What a splash and a cloud hold until they are given names.
    EXPECT_EQ(Names(game::BloodSplash{}.splashes), std::vector<std::string>(1));
    EXPECT_EQ(Names(game::CloudsPassing{}.cloudImg), std::vector<std::string>(4));
}

TEST(PictureNames, ASplashAndACloudWithTheirPicturesAllocateNothing) {
    { game::BloodSplash first; game::CloudsPassing firstCloud; }  // each class's one-time set-up
    const std::uint64_t before = bench::AllocationCount();
    {
        game::BloodSplash splash;
        splash.splashes = {"blood_splash_1", "blood_splash_2", "blood_splash_3"};
        game::CloudsPassing cloud;
        cloud.cloudImg = {"cloud_1", "cloud_2", "cloud_3", "cloud_4"};
        EXPECT_EQ(splash.splashes[2], "blood_splash_3");
        EXPECT_EQ(cloud.cloudImg[3], "cloud_4");
    }
    EXPECT_EQ(bench::AllocationCount() - before, 0u);
}

}  // namespace
