// The refill clock: whole intervals caught up at a start, one unit per interval while
// playing, the countdown text, and the faults it must survive (no interval, a clock set
// back, a stored date that is not one).
#include "energy/energy_scene.h"

#include <gtest/gtest.h>

namespace {

using namespace energytest;

// Drives the refill timer on a stepped clock and checks the stored energy, the stored start of the
// interval and the countdown text. Construction already runs the catch-up at the start, which can
// pay several units; FirstTick and NextTicks then run the once-a-second checks, which pay at most
// one each. Both paths compare the clock with the start kept in prefs and move that start when
// they pay, so a test has to set up the prefs before the scene loads. Tests that count log lines
// open their capture before the scene, so that lines logged during the start are included.
TEST(InGameTimer, FirstEvaluationStoresTheMomentAndMarksIt) {
    SceneSetup s;
    s.startedAgo = std::nullopt;
    EnergyScene scene(s);
    EXPECT_EQ(scene.prefs().GetInt(keys::TimeCaluculate), 1);
    EXPECT_EQ(scene.Stored(), kStart);
    EXPECT_EQ(scene.energy(), 12);
    scene.FirstTick();
    EXPECT_EQ(scene.text(), "10 : 00");
}

// A single interval must be exceeded, not just reached. With 600 seconds elapsed the start and
// tick 0 both pay nothing and the text is down to zero; tick 1 sees 601 and pays.
TEST(InGameTimer, ExactlyOneIntervalGrantsNothingTheNextSecondDoes) {
    SceneSetup s;
    s.startedAgo = kInterval;
    EnergyScene scene(s);
    EXPECT_EQ(scene.energy(), 12) << "at the start";
    scene.FirstTick();
    EXPECT_EQ(scene.energy(), 12) << "at the first tick, still exactly one interval";
    EXPECT_EQ(scene.text(), "00 : 00");
    scene.NextTicks();
    EXPECT_EQ(scene.energy(), 13);
    EXPECT_EQ(scene.Stored(), At(1)) << "the next interval starts at the tick that paid";
    EXPECT_EQ(scene.text(), "10 : 00") << "a fresh interval reads full, not the overdue second";
    // Five more ticks prove that the payment moved the stored start; had it stayed, every one of
    // them would find the interval overdue and pay again.
    scene.NextTicks(5);
    EXPECT_EQ(scene.energy(), 13);
}

struct Away {
    const char* name;
    int energy;
    std::int64_t ago;  // seconds since the stored start
    int expected;
    bool restarted;  // the stored start is now the scene's start
};

class TimeAway : public ::testing::TestWithParam<Away> {};

// The first tick has not run yet when these values are checked, so the result comes from the
// catch-up at the start alone.
TEST_P(TimeAway, IsCaughtUpInWholeIntervalsAtTheStart) {
    const Away& c = GetParam();
    SceneSetup s;
    s.energy = c.energy;
    s.startedAgo = c.ago;
    EnergyScene scene(s);
    EXPECT_EQ(scene.energy(), c.expected);
    EXPECT_EQ(scene.Stored(), c.restarted ? kStart : At(-c.ago));
}

// The units paid are the elapsed seconds divided by 600, rounded down and capped at an energy of
// 16: 1500 seconds give 2, and a day gives 144, of which energy 3 can take 13. Exactly one
// interval is the exception and pays nothing. The stored start moves when something was paid, even
// if that filled the store.
INSTANTIATE_TEST_SUITE_P(
    Energy, TimeAway,
    ::testing::Values(Away{"HalfAnInterval", 12, kInterval / 2, 12, false},
                      Away{"ExactlyOne", 12, kInterval, 12, false},
                      Away{"ASecondMoreThanOne", 12, kInterval + 1, 13, true},
                      Away{"ExactlyTwo", 12, 2 * kInterval, 14, true},
                      // The half interval is lost: the next one counts from the start.
                      Away{"TwoAndAHalfAt12", 12, 5 * kInterval / 2, 14, true},
                      Away{"ThreeAt15", 15, 3 * kInterval, 16, true},
                      Away{"ADayAt3", 3, 86400, 16, true},
                      // A full store does not restart the interval.
                      Away{"AMonthAtFull", 16, 30 * 86400, 16, false}),
    [](const auto& p) { return std::string(p.param.name); });

struct Countdown {
    const char* name;
    std::optional<int> interval;  // minutes; none: the shipped 10
    int energy;
    std::int64_t ago;  // at the first tick
    const char* text;
};

class CountdownText : public ::testing::TestWithParam<Countdown> {};

// The text is the interval minus the elapsed time, split into minutes and seconds padded to two
// digits. Minutes do not roll over into hours: 7200 - 90 = 7110 seconds reads 118 : 30.
TEST_P(CountdownText, ReadsMinutesAndSecondsLeftInTheInterval) {
    const Countdown& c = GetParam();
    SceneSetup s;
    s.interval = c.interval;
    s.energy = c.energy;
    s.startedAgo = c.ago;
    EnergyScene scene(s);
    scene.FirstTick();
    EXPECT_EQ(scene.text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Energy, CountdownText,
    ::testing::Values(Countdown{"FirstSecond", std::nullopt, 12, 0, "10 : 00"},
                      Countdown{"HalfAMinute", std::nullopt, 12, 30, "09 : 30"},
                      Countdown{"LastSecondOfAMinute", std::nullopt, 12, 59, "09 : 01"},
                      Countdown{"WholeMinute", std::nullopt, 12, 60, "09 : 00"},
                      Countdown{"NineSecondsLeft", std::nullopt, 12, 591, "00 : 09"},
                      Countdown{"SameAtAnyLevel", std::nullopt, 3, 30, "09 : 30"},
                      Countdown{"OneMinuteInterval", 1, 15, 0, "01 : 00"},
                      Countdown{"TwoHourInterval", 120, 12, 90, "118 : 30"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(InGameTimer, CountsDownWhilePlaying) {
    EnergyScene scene;
    scene.FirstTick();
    EXPECT_EQ(scene.text(), "10 : 00");
    scene.NextTicks(30);
    EXPECT_EQ(scene.text(), "09 : 30");
    EXPECT_EQ(scene.energy(), 12);
}

// The tick after the jump sees 1501 seconds, which the catch-up at a start would pay as two units.
// A tick pays one and restarts the interval at its own moment, so the other 901 seconds are
// dropped.
TEST(InGameTimer, APauseWithoutANewStartPaysOneUnitAtTheNextTick) {
    EnergyScene scene;
    scene.FirstTick();
    scene.engine->steppedClock()->Jump(5 * kInterval / 2);
    scene.NextTicks();
    EXPECT_EQ(scene.energy(), 13);
    EXPECT_EQ(scene.Stored(), scene.Now());
    scene.NextTicks(3);
    EXPECT_EQ(scene.energy(), 13) << "the rest of the pause is not paid";
}

// Two intervals pass without focus and three seconds of frames pay nothing. The stored start is
// not moved meanwhile, so the first tick with focus finds the interval overdue and pays one unit.
TEST(InGameTimer, PaysNothingWhileTheGameHasNoFocus) {
    EnergyScene scene;
    scene.FirstTick();
    scene.engine->app().SetFocus(false);
    scene.engine->steppedClock()->Jump(2 * kInterval);
    scene.NextTicks(3);
    EXPECT_EQ(scene.energy(), 12);
    scene.engine->app().SetFocus(true);
    scene.NextTicks();
    EXPECT_EQ(scene.energy(), 13);
}

struct NoInterval {
    const char* name;
    std::optional<int> interval;
    bool noRecord;
};

class WithoutAnInterval : public ::testing::TestWithParam<NoInterval> {};

// A day is owed, which would fill the store at the shipped interval. Without a usable one, neither
// the start nor the six ticks may pay, move the stored start or log a second line.
TEST_P(WithoutAnInterval, TimePaysNothingAndSaysSoOnce) {
    const NoInterval& c = GetParam();
    plat::log::Capture logs;
    SceneSetup s;
    s.interval = c.interval;
    s.noRecord = c.noRecord;
    s.startedAgo = 86400;
    EnergyScene scene(s);
    scene.FirstTick();
    scene.NextTicks(5);
    EXPECT_EQ(scene.energy(), 12);
    EXPECT_EQ(scene.text(), "00 : 00");
    EXPECT_EQ(scene.Stored(), At(-86400));
    EXPECT_EQ(logs.Count("[InGameTimer]"), 1) << logs.text();
}

INSTANTIATE_TEST_SUITE_P(Energy, WithoutAnInterval,
                         ::testing::Values(NoInterval{"Zero", 0, false}, NoInterval{"Negative", -5, false},
                                           NoInterval{"NoRecord", std::nullopt, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Elapsed time is negative at first, so the time left would exceed the interval; the text is held
// at 10 : 00. With back = 1 the stored start is reached at tick 1, and the countdown then runs
// normally.
TEST(InGameTimer, AClockSetBackPaysNothingUntilItHasCaughtUp) {
    for (std::int64_t back : {1, 59, 3600}) {
        SCOPED_TRACE(back);
        SceneSetup s;
        s.startedAgo = -back;  // the stored start lies ahead of the clock
        EnergyScene scene(s);
        scene.FirstTick();
        EXPECT_EQ(scene.text(), "10 : 00") << "at most the interval";
        for (int i = 0; i < 3; ++i) {
            scene.NextTicks();
            EXPECT_EQ(scene.text().find('-'), std::string::npos) << scene.text();
            EXPECT_LE(scene.timer().mins, 10);
        }
        EXPECT_EQ(scene.energy(), 12);
        // Tick 4 reads kStart + 4: a whole interval and a second after the stored start.
        scene.engine->steppedClock()->Jump(back + kInterval - 3);
        scene.NextTicks();
        EXPECT_EQ(scene.energy(), 13);
    }
}

struct BadDate {
    const char* name;
    plat::DateTime stored;
};

class StoredNonsense : public ::testing::TestWithParam<BadDate> {};

// The unusable start is replaced by the current moment and no time away is paid. Later ticks read
// the replaced value, which is why the complaint appears once.
TEST_P(StoredNonsense, CountsFromNowAndSaysSoOnce) {
    plat::log::Capture logs;
    SceneSetup s;
    s.stored = GetParam().stored;
    EnergyScene scene(s);
    EXPECT_EQ(scene.Stored(), kStart);
    EXPECT_EQ(scene.energy(), 12);
    scene.FirstTick();
    EXPECT_EQ(scene.text(), "10 : 00");
    scene.NextTicks(2);
    EXPECT_EQ(logs.Count("is not a date"), 1) << logs.text();
}

// February30 has a month and a day that each look plausible, so checking the fields one by one
// against fixed limits would let it through; the day has to be checked against its month.
INSTANTIATE_TEST_SUITE_P(Energy, StoredNonsense,
                         ::testing::Values(BadDate{"Month13", {2024, 13, 1, 10, 0, 0}},
                                           BadDate{"Day0", {2024, 3, 0, 10, 0, 0}},
                                           BadDate{"February30", {2023, 2, 30, 10, 0, 0}},
                                           BadDate{"Hour24", {2024, 3, 10, 24, 0, 0}},
                                           BadDate{"AllZero", {0, 0, 0, 0, 0, 0}},
                                           BadDate{"NegativeYear", {-40000, 1, 1, 0, 0, 0}}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
