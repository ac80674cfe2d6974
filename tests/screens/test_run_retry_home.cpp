// The results screen's retry and home buttons in the authored run scene: what a retry
// spends, when it opens the energy window instead, how long each waits before leaving,
// and when the between-runs video comes first.
#include "screens/buttons.h"
#include "screens/gold_animation.h"
#include "screens/run_results_scene.h"

namespace {

using namespace runresults;

// 11 is the lowest energy that still buys a retry: one unit goes and 10 remain, while starting
// with 10 opens the energy window, as the next test shows.
TEST(RunRetry, ElevenEnergySpendsOneAndLeavesForTheLoadingSceneTwoSecondsLater) {
    RunScreen run(Player(11));
    run.End(300, 4, false);
    run.Tap(kRetry);
    EXPECT_EQ(run.Pref(keys::Energy), 10);
    EXPECT_EQ(run.Pref(keys::RetryMode), 1);
    EXPECT_EQ(run.Paid(), 1);
    // 1.8 s and then 0.4 s more bracket the two-second wait: no load has been asked for before it
    // ends, and one has shortly after.
    run.Seconds(1.8f);
    EXPECT_FALSE(run.LoadAsked(kLoading)) << "the purse counts for two seconds first";
    EXPECT_FALSE(run.Shown("/Canvas/ReEnergy"));
    run.Seconds(0.4f);
    EXPECT_TRUE(run.LoadAsked(kLoading)) << run.logs.text();
    run.Seconds(1);
    EXPECT_EQ(run.AdsShown(), 0) << "two more runs before the between-runs video";
}

// The payment does not depend on the energy: the gold is paid on the press even when no new run
// can start. The two cases are the limit itself, 10, and a value well under it.
TEST(RunRetry, ShortEnergyPaysAndOpensTheEnergyWindowASecondLater) {
    for (int energy : {10, 3}) {
        SCOPED_TRACE(energy);
        RunScreen run(Player(energy));
        run.End(300, 4, false);
        run.Tap(kRetry);
        EXPECT_EQ(run.Paid(), 1);
        EXPECT_EQ(run.Pref(keys::Energy), energy) << "nothing is spent";
        // 0.8 s and then 1.2 s bracket the one-second delay of the window.
        run.Seconds(0.8f);
        EXPECT_FALSE(run.Shown("/Canvas/ReEnergy"));
        run.Seconds(0.4f);
        EXPECT_TRUE(run.Shown("/Canvas/ReEnergy"));
        // Runs well past the two seconds a successful retry takes, so a load that was merely late
        // would show up here.
        run.Seconds(3);
        EXPECT_FALSE(run.LoadAsked(kLoading));
        EXPECT_EQ(run.Scene(), game::kRunScene);
    }
}

TEST(RunRetry, ASecondPressWithinTheWaitOpensTheEnergyWindowAndTheLoadStillComes) {
    // The first press takes 12 down to 11, which would still be enough for a retry. The window
    // therefore comes from the repeated press and not from a shortage.
    RunScreen run(Player(12));
    run.End(300, 4, false);
    run.Tap(kRetry);
    run.Seconds(0.5f);
    run.Tap(kRetry);
    EXPECT_EQ(run.Pref(keys::Energy), 11) << "one unit for one run";
    EXPECT_EQ(run.Paid(), 1);
    // The window is due a second after the second press, and the load two seconds after the first.
    // About 1.6 s in, the window is already up; the further second below takes the run past the
    // load.
    run.Seconds(1.1f);
    EXPECT_TRUE(run.Shown("/Canvas/ReEnergy"));
    EXPECT_FALSE(run.Find(kRetry)->GetComponent<game::Buttons>()->retrypressed) << "the window clears it";
    run.Seconds(1);
    EXPECT_TRUE(run.LoadAsked(kLoading));
}

TEST(RunRetry, SpendingFromFullStartsTheRefillClock) {
    // 16 is full energy and 15 is one short, with a refill already running.
    for (int energy : {16, 15}) {
        SCOPED_TRACE(energy);
        // The refill interval started at 11:59, a minute before the run.
        auto prefs = Player(energy);
        for (auto [k, v] : std::initializer_list<std::pair<std::string_view, int>>{
                 {keys::TimeCaluculate, 1}, {keys::PresentYear, 2024}, {keys::PresentMonth, 3}, {keys::PresentDay, 10},
                 {keys::PresentHour, 11}, {keys::PresentMin, 59}, {keys::PresentSec, 0}})
            prefs.emplace_back(std::string(k), v);
        RunScreen run(prefs);
        run.End(300, 4, false);
        run.Tap(kRetry);
        EXPECT_EQ(run.Pref(keys::Energy), energy - 1);
        // The stored minute tells whether the interval was restarted. From 16 it is set to the
        // present and no longer reads 59; from 15 the running interval is kept, so 59 stays.
        EXPECT_EQ(run.Pref(keys::PresentMin) != 59, energy == 16) << "only a spend from full restarts it";
    }
}

TEST(RunRetry, TheBetweenRunsVideoComesFirstWhenItIsDueAndCanPlay) {
    struct Case {
        const char* what;
        int terms;
        plat::AdsMode ads;
        bool video;
    };
    // The press takes one off the counter first, and the video is due when that leaves 0: 1
    // becomes 0 and is due, 2 becomes 1 and is not. A due video that cannot play must not hold up
    // the next run.
    const std::vector<Case> cases = {
        {"due and ready", 1, plat::AdsMode::Ready, true},
        {"due but offline", 1, plat::AdsMode::Offline, false},
        {"due but no video ready", 1, plat::AdsMode::Unready, false},
        {"not due", 2, plat::AdsMode::Ready, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto prefs = Player(14);
        prefs.emplace_back(std::string(keys::PlayedTerms), c.terms);
        RunScreen run(prefs, c.ads);
        run.End(300, 4, false);
        run.Tap(kRetry);
        // The counter drops in all four cases, whether or not a video can play.
        EXPECT_EQ(run.Pref(keys::PlayedTerms), c.terms - 1);
        run.Seconds(2.2f);
        EXPECT_EQ(run.AdsShown(), c.video ? 1 : 0);
        if (c.video) {
            EXPECT_FALSE(run.Shown(kResults)) << "the video hides the results";
            EXPECT_FALSE(run.LoadAsked(kLoading)) << "the next run waits for the video";
        }
        run.Seconds(2);  // the video ends, the next run loads
        EXPECT_TRUE(run.LoadAsked(kLoading)) << run.logs.text();
    }
}

TEST(RunHome, HomePaysCountsAndLeavesTwoSecondsLaterOnce) {
    RunScreen run(Player(14));
    run.End(300, 4, false);
    run.Tap(kHomeBtn);
    EXPECT_EQ(run.Paid(), 1);
    EXPECT_TRUE(run.gp().animateGold);
    run.Seconds(0.5f);
    run.Tap(kHomeBtn);  // ignored: already on the way
    // About 1.7 s after the first press the run scene is still there, and half a second later home
    // is. A second press that restarted the wait would push the change to about 2.5 s and fail the
    // check below.
    run.Seconds(1.2f);
    EXPECT_EQ(run.Scene(), game::kRunScene);
    run.Seconds(0.5f);
    EXPECT_EQ(run.Scene(), kHome);
    EXPECT_EQ(run.Pref(keys::Energy), 14) << "home spends nothing";
    EXPECT_EQ(run.engine->time().timeScale(), 1);
}

// Whichever button pays first settles the run: the retry brings 500 to 535, and home pressed
// during its wait must leave that alone.
TEST(RunHome, HomeAfterRetryPaysNothingMore) {
    RunScreen run(Player(14));
    run.End(300, 4, false);
    run.Tap(kRetry);
    run.Seconds(0.3f);
    run.Tap(kHomeBtn);
    EXPECT_EQ(run.Paid(), 1);
    EXPECT_EQ(run.Pref(keys::IngameCurrency), 535);
}

TEST(RunResults, TheCoinsBurstOnceWhenTheRunIsPaid) {
    RunScreen run;
    run.End(300, 4, false);
    plat::GameObject* burst = run.Find("/Canvas/GameEndScreen/GoldBurst");
    auto* anim = burst->GetComponent<plat::Animator>();
    // A second on the results without a press shows that the burst waits for the payment and not
    // for the screen to open.
    run.Seconds(1);
    EXPECT_TRUE(anim->IsInState("Idle"));
    EXPECT_FALSE(run.Shown("/Canvas/GameEndScreen/GoldBurst/Inner"));
    run.Tap(kHomeBtn);
    EXPECT_TRUE(burst->GetComponent<game::GoldAnimation>()->played);
    EXPECT_TRUE(anim->IsInState("Burst"));
    run.Seconds(0.2f);
    EXPECT_TRUE(run.Shown("/Canvas/GameEndScreen/GoldBurst/Inner"));
    // This is about 1.2 s after the press, before home replaces the scene at two seconds, so
    // `anim` still points into the live scene.
    run.Seconds(1);
    EXPECT_TRUE(anim->IsInState("Idle")) << "once, not again while the flag stays up";
}

TEST(RunResults, TheFrameLightsUpAfterTheFirstFigures) {
    RunScreen run;
    run.End(300, 4, false);
    auto* anim = run.Find("/Canvas/GameEndScreen/Frame")->GetComponent<plat::Animator>();
    // One frame lets the screen's own code run before the animator is checked.
    run.engine->Step();
    EXPECT_FALSE(anim->enabled());
    // The two waits bracket the lighting: the sparkle is still hidden at about 1.6 s, and by about
    // 2 s both the animator and the sparkle are on.
    run.Seconds(1.6f);
    EXPECT_FALSE(run.Shown("/Canvas/GameEndScreen/Frame/Sparkles/TopLeft"));
    run.Seconds(0.4f);
    EXPECT_TRUE(anim->enabled());
    EXPECT_TRUE(run.Shown("/Canvas/GameEndScreen/Frame/Sparkles/TopLeft"));
}

}  // namespace
