// Random draws, calendar arithmetic and rotations: the small value code everything
// else leans on.
#include "platform/core/math.h"
#include "platform/core/services.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>

namespace {

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    // Both generators have to be drawn from in step: one extra draw on either side would shift its
    // sequence and make every later comparison meaningless.
    plat::Random a(42), b(42);
    std::map<int, int> seen;
    for (int i = 0; i < 2000; ++i) {
        int x = a.Range(3, 5);
        EXPECT_EQ(x, b.Range(3, 5));
        // The integer range leaves out its upper end, so Range(3, 5) gives 3 or 4. The float range
        // below is allowed to reach both of its ends.
        ASSERT_TRUE(x == 3 || x == 4);
        ++seen[x];
        float f = a.Range(-1.0f, 1.0f);
        EXPECT_EQ(f, b.Range(-1.0f, 1.0f));
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    // An even split of 2000 draws is about 1000 each. The margin of 200 is wide for chance, and
    // the fixed seed makes the outcome the same on each run.
    EXPECT_GT(seen[3], 800);
    EXPECT_GT(seen[4], 800);
    EXPECT_EQ(a.Range(7, 7), 7) << "an empty range returns its start, never loops";
    EXPECT_EQ(a.Range(7, 2), 7);
}

TEST(DateTime, ParsesRoundTripsAndRejectsNonsense) {
    auto t = plat::DateTime::Parse("2019-07-18T10:00:00");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->ToString(), "2019-07-18T10:00:00");
    // Fourteen days after 18 July is "32 July", which must carry over the 31-day month to 1
    // August.
    EXPECT_EQ(plat::DateTime::FromEpochSeconds(t->ToEpochSeconds() + 86400 * 14).day, 1);
    for (const char* bad : {"2019-02-30T00:00:00", "2019-13-01T00:00:00", "yesterday", "2019-07-18"})
        EXPECT_FALSE(plat::DateTime::Parse(bad)) << bad;
    EXPECT_EQ(plat::DateTime::FromEpochSeconds(0).year, 1970);
    // 951782400 is 11016 whole days of 86400 seconds. It lands on the leap day of 2000, a century
    // year that has one because it divides by 400.
    EXPECT_EQ(plat::DateTime::FromEpochSeconds(951782400).ToString(), "2000-02-29T00:00:00");
}

TEST(DateTime, ParseTakesTheWholeTextAndOnlyYearsTheGameCanStore) {
    struct Case {
        std::string_view text;
        bool accepted;
    };
    // The first two entries are the ends of the accepted years, and 1969-12-31T23:59:59 is one
    // second too early. Most of the others spoil a good text in a single place, so a failure
    // points at one rule.
    const Case cases[] = {
        {"1970-01-01T00:00:00", true},
        {"9999-12-31T23:59:59", true},
        {"2020-02-29 12:30:45", true},  // a space for the T, as people type it
        {"0000-01-01T00:00:00", false},
        {"1969-12-31T23:59:59", false},
        {"-999-01-01T00:00:00", false},
        {"+2019-07-18T10:00:00", false},
        {"10000-01-01T00:00:00", false},
        {"2019-07-18T10:00:00junk", false},
        {"2019-07-18T10:00:00 ", false},
        {" 2019-07-18T10:00:00", false},
        {"2019-7-18T10:00:00", false},
        {"2019-07-18T10:0:00", false},
        {"2019-07-18T-1:00:00", false},
        {"2019-07-18T24:00:00", false},
        {"2019-07-18T10:60:00", false},
        {"2019-07-18T10:00:60", false},
        {"2019-00-18T10:00:00", false},
        {"2019-07-00T10:00:00", false},
        {"2021-02-29T10:00:00", false},
        {"2019-07-18x10:00:00", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const auto t = plat::DateTime::Parse(c.text);
        EXPECT_EQ(t.has_value(), c.accepted) << "\"" << c.text << "\"";
        if (t) {
            // Position 10 is left out of both comparisons because the separator may be a space in
            // the input while ToString writes a T.
            EXPECT_EQ(t->ToString().substr(0, 10), c.text.substr(0, 10)) << c.text;
            EXPECT_EQ(t->ToString().substr(11), c.text.substr(11)) << c.text;
        }
    }
    // The string may go on past its view: only the view is read.
    EXPECT_TRUE(plat::DateTime::Parse(std::string_view("2019-07-18T10:00:00junk").substr(0, 19)));
}

TEST(Quat, EulerRoundTripAndRotation) {
    plat::Quat q = plat::Quat::Euler(0, 90, 0);
    // A quarter turn about y carries the z axis onto the x axis, which fixes the sign of the
    // rotation as well as its size.
    plat::Vec3 v = q * plat::Vec3{0, 0, 1};
    EXPECT_NEAR(v.x, 1, 1e-5);
    EXPECT_NEAR(v.z, 0, 1e-5);
    // 340 must come back as 340 and not as the equal turn of -20.
    plat::Vec3 e = plat::Quat::Euler(10, 20, 340).EulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 340, 1e-3);
}

// A unit axis skips normalising: the rotation must come out bit for bit as the general
// path makes it (divided by its length), signed zeros and odd angles included, since
// seeded runs are compared byte for byte.
TEST(Quat, AngleAxisAboutAUnitAxisKeepsEveryBit) {
    // The reference always divides by the length, so {0, 2, 0} becomes {0, 1, 0} here. An axis of
    // length zero would divide by zero, and the table below has none.
    const auto general = [](float degrees, plat::Vec3 axis) {
        const float l = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        const plat::Vec3 n{axis.x / l, axis.y / l, axis.z / l};
        const float half = degrees * plat::kDeg2Rad * 0.5f;
        const float s = std::sin(half);
        return plat::Quat{n.x * s, n.y * s, n.z * s, std::cos(half)};
    };
    // Comparing floats would not do: 0.0f equals -0.0f, and NaN differs from itself. Copying the
    // 16 bytes into integers tells the zeros apart and lets equal NaNs match.
    const auto bits = [](plat::Quat q) {
        std::array<std::uint32_t, 4> b;
        std::memcpy(b.data(), &q, sizeof b);
        return b;
    };
    const plat::Vec3 axes[] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1},  {-1, 0, 0}, {0, -1, 0},
                               {0, 0, -1}, {1, -0.0f, -0.0f}, {-0.0f, 1, 0}, {0, -0.0f, -1},
                               {0, 2, 0},  {0.6f, 0.8f, 0}, {1, 1, 1}};
    const float angles[] = {0.0f, -0.0f, 90.0f, -45.0f, 1e-30f, -1e-30f, 359.9f, 720.5f, -180.0f,
                            1e6f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    for (const plat::Vec3 a : axes)
        for (const float d : angles) {
            SCOPED_TRACE(testing::Message() << "axis " << a.x << " " << a.y << " " << a.z
                                            << " angle " << d);
            EXPECT_EQ(bits(plat::Quat::AngleAxis(d, a)), bits(general(d, a)));
        }
    // Euler turns about the fixed axes: the same bits as the product of the general turns.
    const plat::Vec3 eulers[] = {{0, 0, 0}, {-0.0f, 0, -0.0f}, {0, -123.5f, 0}, {10, 20, 340},
                                 {-0.0f, 90, 1e-30f}};
    for (const plat::Vec3 e : eulers) {
        SCOPED_TRACE(testing::Message() << "euler " << e.x << " " << e.y << " " << e.z);
        // The product is taken y, x, z. Quaternion multiplication does not commute, so another
        // order can give a different rotation, not just different rounding.
        EXPECT_EQ(bits(plat::Quat::Euler(e)), bits(general(e.y, {0, 1, 0}) * general(e.x, {1, 0, 0}) *
                                                   general(e.z, {0, 0, 1})));
    }
}

}  // namespace
