#include "frontend/logic_clock.h"

#include <gtest/gtest.h>

namespace {

constexpr double kStep = 1.0 / 45.0;

TEST(LogicClock, StepsDueAgainstTheClock) {
    struct Case {
        double late;  // seconds past the next step's time (negative: ahead of it)
        int due;
    } const cases[] = {
        {-0.010, 0},
        {0.0, 1},
        {kStep * 0.99, 1},
        {kStep * 1.01, 2},
        {kStep * 2.5, 3},
        {kStep * 3.2, 4},
        {kStep * 9, fe::LogicClock::kMaxBatch},
        {5.0, fe::LogicClock::kMaxBatch},
    };
    for (const Case& c : cases) {
        fe::LogicClock clock(100.0);
        EXPECT_EQ(clock.Due(100.0 + c.late, kStep), c.due) << "late by " << c.late;
    }
}

TEST(LogicClock, ALongStallIsForgivenNotRacedThrough) {
    fe::LogicClock clock(0.0);
    ASSERT_EQ(clock.Due(3.0, kStep), fe::LogicClock::kMaxBatch);
    EXPECT_DOUBLE_EQ(clock.next(), 3.0 - fe::LogicClock::kMaxDebt);
    // Catching up the kept debt takes a few batches, then the clock is on time again.
    int steps = 0;
    for (int batch = 0; batch < 10; ++batch)
        for (int i = clock.Due(3.0, kStep); i > 0; --i, ++steps) clock.Stepped(kStep);
    EXPECT_EQ(steps, static_cast<int>(fe::LogicClock::kMaxDebt / kStep) + 1);
    EXPECT_EQ(clock.Due(3.0, kStep), 0);
}

// A window whose pictures each cost `drawCost` seconds: the game still takes its steps
// at their rate as long as a batch can cover a picture, and never more than its rate.
TEST(LogicClock, TheGameKeepsItsSpeedWhateverADrawCosts) {
    struct Case {
        double drawCost;
        double stepsPerSecond;  // expected, within a step
    } const cases[] = {
        {0.001, 45},
        {0.015, 45},
        {0.030, 45},
        {0.060, 45},
        {0.085, 45},
        // Slower than a full batch a picture: the game slows rather than drawing nothing.
        {0.200, fe::LogicClock::kMaxBatch / 0.200},
    };
    for (const Case& c : cases) {
        double now = 0;
        fe::LogicClock clock(now);
        int steps = 0, pictures = 0;
        while (now < 20.0) {
            const int due = clock.Due(now, kStep);
            if (due == 0) {
                now = clock.next();  // the loop sleeps until the next step
                continue;
            }
            for (int i = 0; i < due; ++i, ++steps) clock.Stepped(kStep);
            now += c.drawCost;
            ++pictures;
        }
        EXPECT_NEAR(steps / 20.0, c.stepsPerSecond, 1.0) << "a picture costing " << c.drawCost << " s";
        EXPECT_LE(steps, pictures * fe::LogicClock::kMaxBatch);
    }
}

}  // namespace
