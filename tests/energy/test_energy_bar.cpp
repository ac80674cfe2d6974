// The energy bar: its points follow the stored energy silently, a coin in or out steps
// one point with its sound inside the bar's range only, and a bar built short survives.
#include "energy/energy_scene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace energytest;
using game::EnergyBar;

// Builds bare scenes with one bar and no timer, so no refill alters the stored energy, then checks
// the points' flags, posiVal and the logged sounds. Two paths reach the points: a silent refresh
// from the stored energy, and a step through CoinIn, CoinOut or ChangeBarNow that switches at most
// one point. Point k stands for energy 11 + k, so 10 leaves the bar dark and 16 fills it. The
// checks right after a step run before another frame, because a later refresh would set the points
// from the stored energy again.
SceneSetup BarOnly(int energy, int points = EnergyBar::kPoints) {
    SceneSetup s;
    s.timer = false;
    s.bars = 1;
    s.pointsPerBar = points;
    s.energy = energy;
    return s;
}

plat::Animator& PointOf(EnergyBar& bar, int k) { return *bar.barPoints[static_cast<std::size_t>(k)].Get(); }

// Empty entries are skipped, so the count covers only points that exist and have settled on lit.
int EndsOn(EnergyBar& bar) {
    int n = 0;
    for (const auto& p : bar.barPoints)
        if (p && p->GetBool("EnergyEnd")) ++n;
    return n;
}

class ShownEnergy : public ::testing::TestWithParam<int> {};

TEST_P(ShownEnergy, LightsThePointsItReachesSilently) {
    const int energy = GetParam();
    EnergyScene scene(BarOnly(energy));
    scene.Frames(12);  // past the lit state's flash
    EnergyBar& bar = scene.bar();
    // posiVal keeps the stored number even outside the bar: 25 stays 25 while only the six points
    // light, and 4 stays 4 with all of them dark.
    EXPECT_EQ(bar.posiVal, energy);
    for (int k = 0; k < EnergyBar::kPoints; ++k) {
        SCOPED_TRACE(k);
        const bool lit = energy >= 11 + k;
        plat::Animator& p = PointOf(bar, k);
        EXPECT_EQ(p.GetBool("Yes"), lit);
        EXPECT_EQ(p.GetBool("EnergyEnd"), lit);
        EXPECT_TRUE(p.IsInState(lit ? "On" : "Off"));
        // AddBar creates the "Lit" child inactive, so finding it active means that lighting the
        // point switched it on.
        EXPECT_EQ(p.gameObject().FindChild("Lit")->activeSelf(), lit);
    }
    EXPECT_EQ(scene.Sounds("energy_gain") + scene.Sounds("energy_lost"), 0);
}

INSTANTIATE_TEST_SUITE_P(Energy, ShownEnergy, ::testing::Values(16, 13, 11, 10, 4, 25));

struct Coin {
    const char* name;
    bool in;
    int shown;
    int after;
    int point;  // the point switched, -1 for none
};

class CoinStep : public ::testing::TestWithParam<Coin> {};

TEST_P(CoinStep, MovesOnePointInsideTheBarOnly) {
    const Coin& c = GetParam();
    // All dark before a coin in, all lit before a coin out.
    EnergyScene scene(BarOnly(c.in ? 10 : 16));
    EnergyBar& bar = scene.bar();
    // Only the number is overwritten here; the points stay all dark or all lit. That isolates the
    // step: InFrom15 starts with six dark points, reaches 16 and lights point 5 alone, so EndsOn
    // gives 1.
    bar.posiVal = c.shown;
    if (c.in)
        bar.CoinIn();
    else
        bar.CoinOut();
    EXPECT_EQ(bar.posiVal, c.after);
    const int moved = c.point >= 0 ? 1 : 0;
    EXPECT_EQ(EndsOn(bar), c.in ? moved : EnergyBar::kPoints - moved);
    if (c.point >= 0) {
        EXPECT_EQ(PointOf(bar, c.point).GetBool("EnergyEnd"), c.in);
        // The bar keeps the animator it switched last in anim, which must be the same object as
        // the point in the list.
        EXPECT_EQ(bar.anim.Get(), &PointOf(bar, c.point));
    }
    EXPECT_EQ(scene.Sounds(c.in ? "energy_gain" : "energy_lost"), moved);
}

// A coin in counts from 10 to 15 and a coin out from 11 to 16. The point switched is the higher of
// the two numbers minus 11: both 10 to 11 and 11 to 10 move point 0.
INSTANTIATE_TEST_SUITE_P(Energy, CoinStep,
                         ::testing::Values(Coin{"InFrom9", true, 9, 9, -1}, Coin{"InFrom10", true, 10, 11, 0},
                                           Coin{"InFrom15", true, 15, 16, 5}, Coin{"InAt16", true, 16, 16, -1},
                                           Coin{"OutAt10", false, 10, 10, -1}, Coin{"OutFrom11", false, 11, 10, 0},
                                           Coin{"OutFrom16", false, 16, 15, 5},
                                           Coin{"OutFrom17", false, 17, 17, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(EnergyBar, CoinInWithMusicOffLightsWithoutASound) {
    SceneSetup s = BarOnly(12);
    s.music = false;
    EnergyScene scene(s);
    scene.bar().CoinIn();
    EXPECT_TRUE(PointOf(scene.bar(), 2).GetBool("EnergyEnd"));
    EXPECT_EQ(scene.Sounds("energy_gain"), 0);
}

struct Change {
    const char* name;
    int shown;
    int stored;
    int endsOn;  // right after the change
    int gains, losses;
};

class ChangeNow : public ::testing::TestWithParam<Change> {};

TEST_P(ChangeNow, AnimatesOneStepThenTheRefreshShowsTheRest) {
    const Change& c = GetParam();
    EnergyScene scene(BarOnly(c.shown));
    EnergyBar& bar = scene.bar();
    scene.prefs().SetInt(keys::Energy, c.stored);
    bar.ChangeBarNow();
    EXPECT_EQ(bar.posiVal, c.stored);
    // The step moves a single point however far the stored value is away. UpTwo goes from three
    // lit points to four with one gain sound, although posiVal already reads 15; the fifth point
    // lights at the refresh.
    EXPECT_EQ(EndsOn(bar), c.endsOn);
    EXPECT_EQ(scene.Sounds("energy_gain"), c.gains);
    EXPECT_EQ(scene.Sounds("energy_lost"), c.losses);
    scene.Frames(kFps + 5);  // the once-a-second refresh
    EXPECT_EQ(EndsOn(bar), std::clamp(c.stored - 10, 0, EnergyBar::kPoints));
}

INSTANTIATE_TEST_SUITE_P(Energy, ChangeNow,
                         ::testing::Values(Change{"UpOne", 13, 14, 4, 1, 0}, Change{"UpTwo", 13, 15, 4, 1, 0},
                                           Change{"DownOne", 14, 13, 3, 0, 1},
                                           Change{"IntoTheBar", 10, 11, 1, 1, 0},
                                           // Already shown by the refresh: no step, no loss sound.
                                           Change{"Unchanged", 13, 13, 3, 0, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(EnergyBar, ABarWithFewerPointsShowsWhatItHasAndSaysSoOnce) {
    plat::log::Capture logs;
    EnergyScene scene(BarOnly(16, 3));
    EnergyBar& bar = scene.bar();
    EXPECT_EQ(EndsOn(bar), 3);
    // Energy 15 to 16 would light point 5, but the list ends at index 2. The number must still
    // advance, and two further refreshes must not repeat the log line.
    bar.posiVal = 15;
    bar.CoinIn();  // point 5 is not there
    EXPECT_EQ(bar.posiVal, 16);
    scene.Frames(2 * kFps + 5);
    EXPECT_EQ(logs.Count("[EnergyBar]"), 1) << logs.text();
}

}  // namespace
