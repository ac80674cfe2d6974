// The card draw in the home screen as authored: the price, paying, the shuffle, the pick,
// the reveal, the claim and the inventory.
#include "rewards_scene.h"

#include "energy/in_game_timer.h"

#include <algorithm>
#include <climits>

namespace {

using namespace rewards_test;

// Plays card draws on the authored home screen and checks what they leave on the screen and in the
// stored preferences. A Rewards scene is built from a player's starting values and, where the date
// or the draw matters, a clock and a seed. The window is then opened, the price paid, the shuffle
// waited out, a card picked and the prize claimed, in that order, because taps on cards do nothing
// until the shuffle ends. The prize is stored at the pick but a merchandise code is made at the
// claim, so checks sit between those steps.
TEST(CardPrice, RisesByFiveThousandPerPaidDrawUpToTheCapThenStaysFlat) {
    // The shipped record: 2000 gold, rising for 3 draws.
    struct Case {
        int spins, price;
    };
    // The price is 2000 + 5000 x draws, with the draws held between 0 and 3: 1 gives 7000, 3 gives
    // 17000, and 4 or 1000 give no more. A stored count of -5 is priced like 0.
    for (const Case c : {Case{0, 2000}, Case{1, 7000}, Case{3, 17000}, Case{4, 17000}, Case{1000, 17000}, Case{-5, 2000}}) {
        Rewards r(Player(0, {{std::string(keys::SpinnedTimes), c.spins}}));
        r.OpenWindow();
        EXPECT_EQ(r.Text(kPrice), std::to_string(c.price)) << c.spins << " draws made";
        EXPECT_EQ(game::HomeScreen::instance->spinsCost, c.price);
    }
    // Data that would overflow stays a price a purse can be compared with.
    EXPECT_EQ(game::AllCards::Price(2000, 1 << 30, 1 << 30), INT_MAX);
    // A base this far below zero leaves a negative sum, which comes back as 0, so a draw can never
    // pay gold out.
    EXPECT_EQ(game::AllCards::Price(-9000, 1, 1), 0);
}

TEST(CardPrice, EachPaidDrawPaysTheCurrentPriceAndCountsNeverReset) {
    Rewards r(Player(100000, {{std::string(keys::SpinnedTimes), 2}}));
    r.OpenWindow();
    int gold = 100000;
    // Two draws are already stored, so the first price is 2000 + 2 x 5000 = 12000. The next is the
    // third step, 17000, and the one after stays there. Gold goes 88000, 71000, 54000.
    for (int price : {12000, 17000, 17000}) {
        r.Draw();
        gold -= price;
        EXPECT_EQ(r.Pref(keys::IngameCurrency), gold);
        EXPECT_EQ(r.Text("/Canvas/GoldPanel/Gold"), std::to_string(gold));
        r.Tap("/Canvas/RewardsWindow/Inventory/GiftRewardsClose");
        r.OpenWindow();
    }
    EXPECT_EQ(r.Pref(keys::SpinnedTimes), 5);
    // The reset is reached through the gift box, which opens the inventory, and then through a
    // confirm window. Nothing is cleared before ResetNow.
    r.Tap("/Canvas/RewardsWindow/GiftBox");
    r.Tap("/Canvas/RewardsWindow/Inventory/Reset");
    r.Tap("/Canvas/RewardsWindow/Inventory/ResetWindow/ResetNow");
    EXPECT_EQ(r.Pref(keys::SpinnedTimes), 5) << "the rewards reset keeps the draws made, and so the price";
    EXPECT_EQ(r.Text(kPrice), "17000");
}

TEST(CardPrice, EqualGoldBuysLessOpensTheGoldWindowAndPaysNothing) {
    {
        // Gold equal to the price is enough: 2000 - 2000 leaves 0 and the draw counts. Each half
        // has its own block, so this scene is destroyed before the next one is built.
        Rewards r(Player(2000));
        r.OpenWindow();
        r.Tap(kPlay);
        EXPECT_EQ(r.Pref(keys::IngameCurrency), 0);
        EXPECT_EQ(r.Pref(keys::SpinnedTimes), 1);
        EXPECT_FALSE(r.Shown(kInsufficient));
        EXPECT_FALSE(r.Shown(kPlay)) << "a paid draw hides the play button until the claim";
    }
    {
        // One gold short must change nothing but the window on view: the purse and the count stay,
        // and play remains for another try.
        Rewards r(Player(1999));
        r.OpenWindow();
        r.Tap(kPlay);
        EXPECT_EQ(r.Pref(keys::IngameCurrency), 1999);
        EXPECT_EQ(r.Pref(keys::SpinnedTimes), 0);
        EXPECT_TRUE(r.Shown(kInsufficient));
        EXPECT_TRUE(r.Shown(kPlay));
        // The card is still face up and idle, so the refused payment did not start the shuffle.
        EXPECT_EQ(r.CardState(0), "CardFrontIdle");
    }
}

TEST(CardDraw, APickShowsEveryPrizeKindOnceAndThePickedCardShowsTheDrawnPrize) {
    // Five seeds on three dates make fifteen separate scenes, so the rule is tried with different
    // draws and on different days.
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        for (const char* clock : {"2019-07-18T10:00:00", "2019-07-16T10:00:00", "2019-12-01T10:00:00"}) {
            SCOPED_TRACE(std::to_string(seed) + " " + clock);
            Rewards r(Player(50000), clock, seed);
            r.OpenWindow();
            auto startFaces = r.Faces();
            std::sort(startFaces.begin(), startFaces.end());
            EXPECT_EQ(startFaces, (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << "the start-up faces";
            r.PayAndShuffle();
            // Seeds 1 to 5 pick cards 1 to 5, so the drawn prize has to turn up wherever the
            // player taps and not on one fixed card.
            const int picked = static_cast<int>(seed % 7);
            r.PickAndReveal(picked);
            // The order by card is kept here and only a copy is sorted. The sorted copy proves
            // that each of the seven prizes shows once, while the unsorted one is needed below to
            // look up the picked card's face.
            const std::vector<int> faces = r.Faces();
            std::vector<int> sorted = faces;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
            const game::AllCards& set = r.Set();
            EXPECT_EQ(faces[static_cast<std::size_t>(picked)], set.selectedGift);
            EXPECT_EQ(r.Card(picked).tempNum, set.selectedGift);
            EXPECT_EQ(r.Text(CardPath(picked) + "/Face/Label"), game::PrizeLabel(set.selectedGift));
            // Prize 0 is energy, which fills the meter and so reads "Full". The other prizes are
            // given one at a time.
            EXPECT_EQ(r.Text(CardPath(picked) + "/Face/Count"), set.selectedGift == 0 ? "Full" : "1");
            EXPECT_TRUE(r.Shown(CardPath(picked) + "/Glow"));
            // All seven cards turn over, not just the picked one, so the player also sees the
            // prizes that were not won.
            for (int i = 0; i < 7; ++i) {
                EXPECT_EQ(r.CardState(i), game::AllCards::kFlipBackState) << "card " << i << " has turned";
                EXPECT_FALSE(r.Shown(CardPath(i) + "/Back"));
            }
            EXPECT_TRUE(r.Shown(kClaim));
        }
    }
}

TEST(CardDraw, OnAnIdleDateOnlyEnergyAndBandsAreWon) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        // Energy starts at 5, below full, so an energy win shows as a change and a band win shows
        // that the meter was left alone.
        Rewards r(Player(50000, {{std::string(keys::Energy), 5}}), "2020-03-03T10:00:00", seed);
        r.OpenWindow();
        r.PayAndShuffle();
        r.PickAndReveal(3);
        const int prize = r.Set().selectedGift;
        EXPECT_TRUE(prize == game::kPrizeEnergy || prize == game::kPrizeBand) << "seed " << seed << " won " << prize;
        // The two checks together prove that just one prize was given: a band win stores Band 1
        // and leaves energy at 5, an energy win fills the meter and stores no band.
        EXPECT_EQ(r.Pref(keys::Band), prize == game::kPrizeBand ? 1 : 0);
        EXPECT_EQ(r.Pref(keys::Energy), prize == game::kPrizeEnergy ? game::kFullEnergy : 5);
    }
}

TEST(CardDraw, TapsBeforeTheShuffleEndsOrOnACardNotFaceDownAndIdleDoNothing) {
    Rewards r(Player(50000));
    r.OpenWindow();
    r.Tap(CardPath(0));  // face up, before any draw
    EXPECT_EQ(r.Set().selectedCard.Get(), nullptr);
    r.Tap(kPlay);
    // After this delay the cards look ready, since they lie face down, but canOpen is still false.
    // The tap must be refused by that flag and not by the card's state.
    r.Wait(game::AllCards::kShuffleDelay);  // face down, the shuffle still running
    EXPECT_EQ(r.CardState(1), game::AllCards::kBackState);
    EXPECT_FALSE(r.Set().canOpen);
    r.Tap(CardPath(1));
    EXPECT_EQ(r.Set().selectedCard.Get(), nullptr);
    EXPECT_TRUE(r.Shown(CardPath(1) + "/Back"));
    r.Wait(2.0f);
    EXPECT_TRUE(r.Set().canOpen) << "the shuffle's end lets a card be picked";
    r.Tap(CardPath(4));
    EXPECT_EQ(r.Set().selectedCard.Get(), r.Obj(CardPath(4)));
    // The prize is stored at the pick, so the snapshot is taken after the first tap. Comparing
    // every preference catches a second prize of whatever kind.
    const auto afterPick = r.engine->prefs().Snapshot();
    r.Tap(CardPath(5));  // still face down, but the pick is made
    EXPECT_EQ(r.Set().selectedCard.Get(), r.Obj(CardPath(4)));
    EXPECT_EQ(r.engine->prefs().Snapshot(), afterPick) << "a second tap wins nothing";
}

// A seed whose first draw on a date is energy, or merchandise.
std::uint64_t SeedFor(bool energy, const char* clock) {
    // Finds the seed by playing the draw instead of relying on a fixed number, so it still works
    // if the odds or the random sequence change. A caller must use the same clock, because the
    // date also decides what can be won.
    for (std::uint64_t seed = 1; seed < 64; ++seed) {
        Rewards r(Player(50000), clock, seed);
        r.OpenWindow();
        r.PayAndShuffle();
        r.PickAndReveal(0);
        if ((r.Set().selectedGift == game::kPrizeEnergy) == energy) return seed;
    }
    // A fatal assertion cannot be used in a function that returns a value. The failure is recorded
    // and seed 1 returned, so the calling test goes on but is already marked as failed.
    ADD_FAILURE() << "no seed draws " << (energy ? "energy" : "merchandise");
    return 1;
}

TEST(CardDraw, TheEnergyPrizeFillsAtThePickMakesNoCodeNoClaimAnimationAndNoInventory) {
    const char* clock = "2019-07-20T10:00:00";
    // Energy 4 and a stored day of 19, one day before the clock, make both the fill and the
    // restarted refill date visible. SeedFor runs as an argument, so its trial scenes are gone
    // before this one is constructed.
    Rewards r(Player(50000, {{std::string(keys::Energy), 4}, {std::string(keys::TimeCaluculate), 1},
                             {std::string(keys::PresentYear), 2019}, {std::string(keys::PresentMonth), 7},
                             {std::string(keys::PresentDay), 19}}),
              clock, SeedFor(true, clock));
    r.OpenWindow();
    r.PayAndShuffle();
    // A plain tap is used, not PickAndReveal, so that the next checks see the state at the pick,
    // before the reveal has run.
    r.Tap(CardPath(0));
    EXPECT_EQ(r.Set().selectedGift, game::kPrizeEnergy);
    EXPECT_EQ(r.Pref(keys::Energy), game::kFullEnergy) << "full at the moment of the pick";
    EXPECT_EQ(r.Pref(keys::PresentDay), 20) << "the refill clock restarts now";
    r.Run(2);
    EXPECT_FALSE(r.Shown("/Canvas/EnergyTimer")) << "a full meter shows no countdown";
    r.Wait(game::CardButtons::kRevealDelay + 0.6f);
    r.Tap(kClaim);
    EXPECT_NE(r.Obj(kClaimCard)->GetComponent<plat::Animator>()->GetCurrentStateName(), "Claim");
    // Three seconds is well past the 1.5 s at which a merchandise claim opens the inventory. An
    // inventory that is still hidden now will not come later.
    r.Wait(3.0f);
    EXPECT_EQ(r.Pref(keys::CodeVal), 0);
    EXPECT_FALSE(r.engine->prefs().HasKey(keys::CodeStr(0)));
    EXPECT_FALSE(r.Shown(kInventory));
    EXPECT_TRUE(r.Shown(kPlay));
    EXPECT_TRUE(r.Shown(kGiftBox));
    EXPECT_FALSE(r.Shown(kClaimHolder));
    // Energy has no counter among the merchandise keys, so every one of them must still read 0.
    for (const char* k : kPrizeKeys) EXPECT_EQ(r.Pref(k), 0) << k;
}

TEST(CardDraw, MerchandiseIsClaimedWithACodeItsAnimationAndTheInventoryOpens) {
    const char* clock = "2019-07-20T10:00:00";
    Rewards r(Player(50000), clock, SeedFor(false, clock));
    r.OpenWindow();
    r.PayAndShuffle();
    r.PickAndReveal(0);
    const int prize = r.Set().selectedGift;
    // The rest needs a merchandise number, as the count key looked up next is used both as a
    // preference name and as part of an object path.
    ASSERT_GT(prize, 0);
    const std::string key(game::PrizeCountKey(prize));
    EXPECT_EQ(r.Pref(key), 1) << "stored at the pick";
    r.Tap(kClaim);
    EXPECT_FALSE(r.Shown(kClaimHolder));
    EXPECT_EQ(r.Obj(kClaimCard)->GetComponent<plat::Animator>()->GetCurrentStateName(), "Claim");
    EXPECT_EQ(r.Pref(keys::CodeVal), 1);
    EXPECT_EQ(r.Text(kCodeShown), r.PrefText(keys::CodeStr(0)));
    // The code is stored and shown at the tap, but the inventory must wait for the claim animation
    // and the gift box bounce.
    EXPECT_FALSE(r.Shown(kInventory));
    // The extra 0.1 s puts the check just after the delayed step has fired. It carries over into
    // the next wait, which therefore needs no margin of its own.
    r.Wait(game::CardButtons::kBounceDelay + 0.1f);
    EXPECT_EQ(r.Obj(kGiftBox)->GetComponent<plat::Animator>()->GetCurrentStateName(), "Bounce");
    EXPECT_FALSE(r.Shown(CardPath(0) + "/Glow"));
    r.Wait(game::CardButtons::kInventoryDelay);
    EXPECT_TRUE(r.Shown(kInventory)) << "the inventory opens 1.5 s after the claim";
    EXPECT_EQ(r.Text(std::string(kInventory) + "/Prizes/" + key + "/Count"), "1");
    EXPECT_TRUE(r.Shown(std::string(kInventory) + "/Prizes/" + key + "/Icon"));
    EXPECT_EQ(r.Text(CodeSlot(0)), r.PrefText(keys::CodeStr(0)));
}

TEST(CardDraw, AfterFifteenCodesPlayStaysHiddenAlsoAfterReopeningUntilTheRewardsReset) {
    Prefs more = {{std::string(keys::CodeVal), 15}};
    Rewards r(Player(50000, more));
    // The count alone hides the play button, but the list reads its texts from these keys, so the
    // fifteen codes are filled in to match.
    for (int n = 0; n < 15; ++n) r.engine->prefs().SetString(keys::CodeStr(n), "CODE" + std::to_string(n));
    r.OpenWindow();
    EXPECT_FALSE(r.Shown(kPlay));
    r.Tap("/Canvas/RewardsWindow/RewardsClose");
    EXPECT_FALSE(r.Shown(kWindow));
    // Opening the window again must work the limit out afresh from the stored count and not bring
    // play back by default.
    r.OpenWindow();
    EXPECT_FALSE(r.Shown(kPlay));
    r.Tap(kGiftBox);
    r.Tap("/Canvas/RewardsWindow/Inventory/Reset");
    EXPECT_TRUE(r.Shown("/Canvas/RewardsWindow/Inventory/ResetWindow"));
    r.Tap("/Canvas/RewardsWindow/Inventory/ResetWindow/ResetNow");
    EXPECT_FALSE(r.Shown("/Canvas/RewardsWindow/Inventory/ResetWindow"));
    EXPECT_EQ(r.Pref(keys::CodeVal), 0);
    // No tap has left the inventory yet, so this reads the button's own active flag instead of
    // asking whether it is on view.
    EXPECT_TRUE(r.Obj(kPlay)->activeSelf()) << "a reset makes room for draws again";
}

TEST(CardWindow, TheClosesLeaveTheHubUnblurred) {
    for (const char* close : {"/Canvas/RewardsWindow/RewardsClose", "/Canvas/RewardsWindow/Inventory/GiftRewardsClose"}) {
        Rewards r(Player(50000));
        r.OpenWindow();
        auto* blur = r.Obj("/Main Camera")->GetComponent<plat::BlurEffect>();
        EXPECT_TRUE(blur->enabled());
        // The second close button belongs to the inventory, so the gift box has to open that
        // first. Both ways out must undo the blur and switch off the window camera.
        if (std::string(close).find("Inventory") != std::string::npos) r.Tap(kGiftBox);
        r.Tap(close);
        EXPECT_FALSE(r.Shown(kWindow)) << close;
        EXPECT_FALSE(blur->enabled()) << close;
        EXPECT_FALSE(r.Obj("/Window Camera")->activeSelf()) << close;
    }
}

}  // namespace
