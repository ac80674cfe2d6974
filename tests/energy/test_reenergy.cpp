// The energy windows' buttons: a watched video pays one unit without touching the refill
// interval, and asking for the video is one honest log line until ads exist in the run.
#include "energy/energy_scene.h"

#include <gtest/gtest.h>

namespace {

using namespace energytest;

TEST(ReEnergy, AWatchedVideoPaysOneUnitNeverAboveFull) {
    const std::pair<int, int> cases[] = {{12, 13}, {15, 16}, {16, 16}};
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        SceneSetup s;
        s.energy = before;
        s.startedAgo = 120;
        EnergyScene scene(s);
        scene.windows().OneEnergy();
        EXPECT_EQ(scene.energy(), after);
        EXPECT_EQ(scene.Stored(), At(-120)) << "the refill interval runs on";
    }
}

TEST(ReEnergy, AskingForTheVideoSaysThereIsNoAdManager) {
    plat::log::Capture logs;
    EnergyScene scene;
    scene.windows().WatchAnAd();
    EXPECT_EQ(logs.Count("[ReEnergy] no ad manager in this scene"), 1) << logs.text();
    EXPECT_EQ(scene.energy(), 12);
}

}  // namespace
