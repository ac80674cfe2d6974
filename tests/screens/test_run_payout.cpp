// The run's payout through the authored results screen: the gold reaches the purse once
// whichever button asks first, the figures count to what is paid (doubled or not), the
// run counter ticks per paid run, and the best score's row.
#include "screens/run_results_scene.h"

namespace {

using namespace runresults;

// Works the sums for one run by hand. Gold is 5 % of the distance plus 5 a kill, so 300 units and
// 4 kills give 15 + 20 = 35, and the score figure is 300 + 20 = 320. Doubling turns the 35 into
// 70.
TEST(RunPayout, ThreeHundredUnitsAndFourKillsScoreAndPay) {
    struct Case {
        const char* what;
        bool doubled;
        int gold;
    };
    for (const Case& c : std::vector<Case>{{"plain", false, 35}, {"after the double-gold video", true, 70}}) {
        SCOPED_TRACE(c.what);
        RunScreen run;
        // The third argument says whether the continue offer comes up first; with false the
        // results show straight away.
        run.End(300, 4, false);
        run.CountAll();
        EXPECT_EQ(run.Text(std::string(kRows) + "DistanceRow/Distance"), "300m");
        EXPECT_EQ(run.Text(std::string(kRows) + "DeathRow/Death"), "4");
        EXPECT_EQ(run.Text(std::string(kRows) + "ScoreRow/Score"), "320");
        // Both cases read 35 here because the double is asked for later, once the figures have
        // finished counting.
        EXPECT_EQ(run.Text(std::string(kRows) + "GoldRow/Gold"), "35");
        EXPECT_EQ(run.Text(std::string(kRows) + "TotalRow/InGameCurr"), "500") << "nothing is paid yet";
        EXPECT_EQ(run.Paid(), 0);
        if (c.doubled) {
            run.Tap(k2X);
            run.Seconds(1.5f);  // the video plays and its reward comes back
            EXPECT_FALSE(run.Shown(k2X)) << "one double per run";
            EXPECT_EQ(run.Text(std::string(kRows) + "GoldRow/Gold"), "70") << run.logs.text();
        }
        // The press itself pays: the stored purse is checked before more time runs. OldScore keeps
        // the 500 from before the payment, which the purse figure needs as the start of its second
        // count.
        run.Tap(kRetry);
        EXPECT_EQ(run.Pref(keys::IngameCurrency), 500 + c.gold);
        EXPECT_EQ(run.Pref(keys::OldScore), 500);
        run.Seconds(1.5f);  // the purse counts again from its old figure
        EXPECT_EQ(run.Text(std::string(kRows) + "TotalRow/InGameCurr"), std::to_string(500 + c.gold));
    }
}

TEST(RunPayout, OncePerRunWhicheverButtonComesFirst) {
    struct Case {
        const char* what;
        bool offer;                      // the continue offer first, left to run out
        std::vector<const char*> taps;   // a second apart
    };
    const std::vector<Case> cases = {
        {"retry, then home", false, {kRetry, kHomeBtn}},
        {"home, then retry", false, {kHomeBtn, kRetry}},
        {"retry twice, then home", false, {kRetry, kRetry, kHomeBtn}},
        {"the offer runs out, then home, then retry", true, {kHomeBtn, kRetry}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Player takes the energy and then the purse. With 14 energy a first retry can be
        // afforded, so the energy window cannot get in the way of it.
        RunScreen run(Player(14, 500));
        // Read before the run ends, so the last check measures the change whatever number the
        // counter started from.
        const int terms = run.Pref(keys::PlayedTerms);
        run.End(300, 4, c.offer);
        if (c.offer) {
            // Slightly longer than the bar takes to drain, so the results are up before the first
            // button is tapped.
            run.Seconds(run.bar().barTime + 0.2f);
            ASSERT_TRUE(run.Shown(kResults));
            EXPECT_EQ(run.Paid(), 0) << "running out of time shows the results; the buttons pay";
        }
        for (const char* tap : c.taps) {
            // Once a tap has led out of the run scene its buttons are gone, so the remaining taps
            // are dropped.
            if (run.Scene() != game::kRunScene) break;
            run.Tap(tap);
            run.Seconds(0.5f);
        }
        // Payment count, purse and run counter are checked together: one payment, 500 + 35 = 535,
        // and one step off the counter, however many buttons were pressed.
        EXPECT_EQ(run.Paid(), 1) << run.logs.text();
        EXPECT_EQ(run.Pref(keys::IngameCurrency), 535);
        EXPECT_EQ(run.Pref(keys::PlayedTerms), terms - 1);
    }
}

TEST(RunPayout, TheGoldRowShowsWhatThePurseGets) {
    // Distance gold is 5 % of the distance rounded half to even: a truncated figure would
    // show one less than is paid at 350 (17.5 pays 18) and 351 (17.55 pays 18).
    struct Case {
        int distance, kills, paid;
    };
    // 330 and 350 both land on a half and go to the even side: 16.5 pays 16, while 17.5 pays 18.
    // 351 with 2 kills is 17.55, so 18 + 10 = 28; 349 with 1 kill is 17.45, so 17 + 5 = 22. A run
    // of nothing pays 0.
    for (const Case& c : std::vector<Case>{{330, 0, 16}, {350, 0, 18}, {351, 2, 28}, {349, 1, 22}, {0, 0, 0}}) {
        SCOPED_TRACE(c.distance);
        // Checks the formula before the screen is driven, so a wrong sum stops the test here and
        // is not mistaken for a fault of the gold row.
        ASSERT_EQ(game::GameManager::EndScore(c.distance, c.kills, false), c.paid);
        RunScreen run(Player(14, 100));
        run.End(c.distance, c.kills, false);
        run.CountAll();
        EXPECT_EQ(run.Text(std::string(kRows) + "GoldRow/Gold"), std::to_string(c.paid));
        run.Tap(kHomeBtn);
        EXPECT_EQ(run.Pref(keys::IngameCurrency), 100 + c.paid);
    }
}

TEST(RunPayout, EachPaidRunCountsTowardsTheBetweenRunsVideo) {
    RunScreen run(Player(16));
    // Starting from 4, three paid runs leave 1, so the counter does not reach 0, where a retry
    // would bring the video.
    run.engine->prefs().SetInt(keys::PlayedTerms, 4);
    std::vector<int> after;
    for (int i = 0; i < 3; ++i) {
        // The fixture already starts in the run scene, so the first round needs no load. Later
        // rounds load a fresh run and give it three frames to start before ending it.
        if (i > 0) {
            run.engine->LoadSceneNow(game::kRunScene);
            run.engine->Run(3);
        }
        run.End(100 + 50 * i, i, false);
        run.Tap(kRetry);
        // Read right after the tap: the counter drops on the press, not when the next scene loads.
        after.push_back(run.Pref(keys::PlayedTerms));
    }
    EXPECT_EQ(after, (std::vector<int>{3, 2, 1}));
    // A run left from the pause window pays nothing and does not count.
    run.engine->LoadSceneNow(game::kRunScene);
    run.engine->Run(3);
    run.Tap("/Canvas/PauseButton");
    run.Tap("/Canvas/PauseWindow/Buttons/RetryWindowHome");
    run.engine->Run(2);
    EXPECT_EQ(run.Scene(), kHome);
    EXPECT_EQ(run.Pref(keys::PlayedTerms), 1);
    // The payment count carries on across scene loads, so 3 means the three retries above and
    // nothing for the run left from the pause window.
    EXPECT_EQ(run.Paid(), 3);
}

TEST(RunPayout, TheBestRowShowsTheBestBeforeThisRunAndTheBestScoreKeepsTheHigherRun) {
    struct Case {
        int stored, kept;
    };
    // The run scores 320. A stored 1000 beats it and stays, 100 gives way to 320, and an equal 320
    // is unchanged.
    for (const Case& c : std::vector<Case>{{1000, 1000}, {100, 320}, {320, 320}}) {
        SCOPED_TRACE(c.stored);
        auto prefs = Player();
        prefs.emplace_back(std::string(keys::HighScore), c.stored);
        RunScreen run(prefs);
        run.End(300, 4, false);
        run.engine->Step();  // the figures start with the screen
        const std::string best = std::string(kRows) + "BestRow/High Score";
        EXPECT_EQ(run.Text(best), std::to_string(c.stored));
        run.CountAll();
        EXPECT_EQ(run.Text(best), std::to_string(c.stored)) << "the chain leaves the best alone";
        EXPECT_EQ(run.Pref(keys::HighScore), c.kept);
        // Started by a chain, the figure counts towards its target of 0.
        auto* figure = run.Find(best)->GetComponent<game::GameOverText>();
        figure->animateThis = true;
        run.engine->Run(static_cast<std::uint64_t>(run.Frames(2)));
        EXPECT_EQ(run.Text(best), "0");
        EXPECT_FALSE(figure->animateThis) << "it stopped at 0";
    }
}

TEST(RunPayout, TheFiguresCountOneAfterAnother) {
    RunScreen run;
    run.End(300, 4, false);
    const char* chain[] = {"DistanceRow/Distance", "DeathRow/Death", "ScoreRow/Score", "GoldRow/Gold",
                           "TotalRow/InGameCurr"};
    auto figure = [&](const char* row) { return run.Find(std::string(kRows) + row)->GetComponent<game::GameOverText>(); };
    std::vector<int> order;
    // Samples the chain once a frame and gives up after ten seconds, so a chain that stalls ends
    // in a failed comparison and not an endless loop.
    for (int frame = 0; frame < run.Frames(10) && order.size() < std::size(chain); ++frame) {
        // An index is added when it differs from the last one, so a figure that counts for many
        // frames is noted once. Two figures counting together would alternate as 0, 1, 0, 1 and
        // fail the comparison below.
        for (int i = 0; i < static_cast<int>(std::size(chain)); ++i)
            if (figure(chain[i])->animateThis && (order.empty() || order.back() != i)) order.push_back(i);
        run.engine->Step();
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    // Evaluated on the spot, after the chain has run. The event's "score" field carries the
    // distance, so the match is on 300 and not on the 320 of the score row.
    const auto completes = [&] {
        int n = 0;
        for (const plat::LoggedEvent* e : run.engine->events().OfKind("analytics"))
            if (e->Field("status") == "complete" && e->Field("score") == "300") ++n;
        return n;
    }();
    EXPECT_EQ(completes, 1) << "the distance reports the finished run once";
}

}  // namespace
