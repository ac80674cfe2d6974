// Claim codes and the prize inventory in the home screen as authored: how codes are made
// and stored, the list of fifteen, the counters, the rewards reset and the staff phrase.
#include "rewards_scene.h"

#include "content/content_check.h"
#include "platform/data/text_assets.h"
#include "platform/engine/probe.h"
#include "rewards/authentication_code_generator.h"
#include "rewards/pass_phrase.h"
#include "rewards/rewards_info.h"
#include "state/guns_ranges.h"

#include <sodium.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>

namespace {

using namespace rewards_test;
using game::AuthenticationCodeGenerator;

// Checks how claim codes are made, stored, listed and cleared, mostly through the inventory's own
// buttons and sometimes by calling its generator directly. CodeVal holds how many codes exist and
// is also the number of the next key, so code n is stored under CodeStr(n) and shown in slot n, up
// to fifteen. Tests that start with codes must set the count and the texts to match. Later tests
// clear the rewards by the reset button or the staff phrase, and check that the shipped data can
// fill a code.
AuthenticationCodeGenerator& Generator(Rewards& r) {
    return *r.Obj(kInventory)->GetComponent<AuthenticationCodeGenerator>();
}

// Alpha is compared too, so a colour that differs only in transparency does not pass.
bool SameColour(plat::Color32 a, plat::Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST(ClaimCodes, TheListShowsStoredCodesInLightBlueAndMasksTheRest) {
    Rewards r(Player(0, {{std::string(keys::CodeVal), 3}}));
    // The list shows the texts under these keys, while CodeVal says how many there are. With 3
    // stored, slots 0 to 2 are filled and 3 to 14 masked.
    for (int n = 0; n < 3; ++n) r.engine->prefs().SetString(keys::CodeStr(n), "CODE-" + std::to_string(n));
    r.OpenWindow();
    r.Tap(kGiftBox);
    ASSERT_TRUE(r.Shown(kInventory));
    for (int n = 0; n < 15; ++n) {
        SCOPED_TRACE("slot " + std::to_string(n));
        if (n < 3) {
            EXPECT_EQ(r.Text(CodeSlot(n)), "CODE-" + std::to_string(n));
            EXPECT_TRUE(SameColour(r.Colour(CodeSlot(n)), AuthenticationCodeGenerator::kStoredColour));
        } else {
            EXPECT_EQ(r.Text(CodeSlot(n)), "************");
            EXPECT_TRUE(SameColour(r.Colour(CodeSlot(n)), AuthenticationCodeGenerator::kMaskedColour));
        }
        EXPECT_FLOAT_EQ(r.Obj(CodeSlot(n))->transform().localScale().x, AuthenticationCodeGenerator::kSlotScaleX);
    }
}

TEST(ClaimCodes, ACodeIsDistinctPiecesOfItsOwnPrizesArrayStoredUnderTheNextNumber) {
    Rewards r(Player(0));
    r.OpenWindow();
    AuthenticationCodeGenerator& gen = Generator(r);
    const auto& record = game::GunsRanges::instance->jsonGunsValues();
    // Two rounds of six prizes make twelve codes, which stays under the limit of fifteen. The
    // second round shows that a prize can be claimed again.
    for (int round = 0; round < 2; ++round)
        for (int gift = 0; gift < game::kPrizeCount; ++gift) {
            // The number the new code should get: round 1, gift 2 gives 1 x 6 + 2 = 8, after which
            // CodeVal reads 9.
            const int n = round * game::kPrizeCount + gift;
            SCOPED_TRACE("code " + std::to_string(n));
            ASSERT_TRUE(gen.GenerateNewCode(gift));
            EXPECT_EQ(r.Pref(keys::CodeVal), n + 1);
            const std::string code = r.PrefText(keys::CodeStr(n));
            EXPECT_EQ(code, gen.codeStr);
            EXPECT_EQ(r.Text(kCodeShown), code);
            const auto& pieces = record.CodePieces(gift);
            // The shipped pieces are three characters each.
            ASSERT_EQ(code.size(), 3u * static_cast<std::size_t>(gen.maxDigits));
            // Made anew for each code: a piece may not repeat within one code, but another code
            // may use it again.
            std::set<std::string> used;
            for (std::size_t at = 0; at < code.size(); at += 3) {
                const std::string piece = code.substr(at, 3);
                EXPECT_NE(std::find(pieces.begin(), pieces.end(), piece), pieces.end()) << piece;
                EXPECT_TRUE(used.insert(piece).second) << piece << " used twice";
            }
        }
    // The valid prizes are 0 to 5, so -1 and 6 are the nearest wrong numbers on either side.
    for (int bad : {-1, 6, 99}) EXPECT_FALSE(gen.GenerateNewCode(bad));
    EXPECT_EQ(r.Pref(keys::CodeVal), 12) << "a prize number out of range makes no code";
}

TEST(ClaimCodes, AShortPieceArrayOrAFullListIsRefusedWithNothingStoredOrCounted) {
    Rewards r(Player(0, {{std::string(keys::CodeVal), 2}}));
    r.OpenWindow();
    AuthenticationCodeGenerator& gen = Generator(r);
    const auto before = r.engine->prefs().Snapshot();
    // Three pieces cannot fill a code of eight when none may be used twice. The generator has to
    // notice this before it writes, so the whole snapshot is compared and not only the count.
    EXPECT_FALSE(gen.CodeGenerator({"AA", "BB", "CC"}));
    EXPECT_EQ(r.engine->prefs().Snapshot(), before);
    EXPECT_EQ(r.Logged("claim refused"), 1);

    // Prize 0 is valid and has enough pieces, so only the full list can be the reason for this
    // refusal. Slots run from 0 to 14, which makes CodeStr(15) the first key past the end.
    r.engine->prefs().SetInt(keys::CodeVal, 15);
    EXPECT_FALSE(gen.GenerateNewCode(0));
    EXPECT_FALSE(r.engine->prefs().HasKey(keys::CodeStr(15))) << "no code past the last slot";
    EXPECT_EQ(r.Pref(keys::CodeVal), 15);
}

TEST(ClaimCodes, TheRewardsResetMasksEverySlotZeroesTheCountersAndStartsAgainAtCodeZero) {
    Rewards r(Player(0, {{std::string(keys::CodeVal), 2}, {"Band", 3}, {"Ticket", 1}, {"Cap", 2},
                         {std::string(keys::SpinnedTimes), 4}}));
    r.engine->prefs().SetString(keys::CodeStr(0), "A");
    r.engine->prefs().SetString(keys::CodeStr(1), "B");
    r.OpenWindow();
    r.Tap(kGiftBox);
    EXPECT_EQ(r.Text(std::string(kInventory) + "/Prizes/Band/Count"), "3");
    EXPECT_TRUE(r.Shown(std::string(kInventory) + "/Prizes/Band/Icon"));
    EXPECT_EQ(r.Text(std::string(kInventory) + "/Prizes/Poster/Count"), "0");
    EXPECT_FALSE(r.Shown(std::string(kInventory) + "/Prizes/Poster/Icon")) << "a count of 0 hides its icon";
    r.Tap(std::string(kInventory) + "/Reset");
    // Cancelling comes first, to show that opening the confirm window clears nothing by itself.
    r.Tap(std::string(kInventory) + "/ResetWindow/CancelReset");
    EXPECT_EQ(r.Pref(keys::CodeVal), 2) << "cancel keeps everything";
    r.Tap(std::string(kInventory) + "/Reset");
    r.Tap(std::string(kInventory) + "/ResetWindow/ResetNow");
    EXPECT_EQ(r.Pref(keys::CodeVal), 0);
    // The draws made are not part of the rewards, so they outlive the reset and keep the price
    // where it was.
    EXPECT_EQ(r.Pref(keys::SpinnedTimes), 4);
    // All fifteen slots are checked, not just the two that were filled, since the reset has to
    // leave the whole list masked.
    for (int n = 0; n < 15; ++n) {
        EXPECT_FALSE(r.engine->prefs().HasKey(keys::CodeStr(n)));
        EXPECT_EQ(r.Text(CodeSlot(n)), "************");
    }
    EXPECT_EQ(r.Text(kCodeShown), "");
    for (const char* k : kPrizeKeys) {
        // The counters are removed and not merely set to 0. The screen must show 0 for a key that
        // is absent.
        EXPECT_FALSE(r.engine->prefs().HasKey(k)) << k;
        EXPECT_EQ(r.Text(std::string(kInventory) + "/Prizes/" + k + "/Count"), "0") << k;
        EXPECT_FALSE(r.Shown(std::string(kInventory) + "/Prizes/" + k + "/Icon")) << k;
    }
    ASSERT_TRUE(Generator(r).GenerateNewCode(2));
    EXPECT_TRUE(r.engine->prefs().HasKey(keys::CodeStr(0)));
    EXPECT_EQ(r.Pref(keys::CodeVal), 1);
}

// The staff phrase, set as a hash in the environment the way a kiosk would have it.
class StaffPhrase : public ::testing::Test {
protected:
    static constexpr const char* kPhrase = "neon-rail-staff";
    // The tests pass the hash to the game through this variable, so the name must match the one
    // its settings read.
    static constexpr const char* kEnv = "RAILVISOR_REWARDS_STAFFPASSHASH";
    // Both tests call this before they build their Rewards scene. The assertion inside returns
    // only from this helper, which is why the helper is void.
    void SetHash(bool set) {
        if (!set) {
            unsetenv(kEnv);
            return;
        }
        const auto hash = game::HashPassPhrase(kPhrase, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        ASSERT_TRUE(hash);
        setenv(kEnv, hash->c_str(), 1);
    }
    // The environment belongs to the whole process, so a hash left behind would reach later tests.
    // TearDown also runs after a failed assertion.
    void TearDown() override { unsetenv(kEnv); }

    static Prefs WithCodes() { return Player(0, {{std::string(keys::CodeVal), 1}, {"Band", 2}}); }
    static constexpr const char* kField = "/Canvas/RewardsWindow/Inventory/PassPhrase";
    static constexpr const char* kOk = "/Canvas/RewardsWindow/Inventory/Ok";
};

TEST_F(StaffPhrase, TheRightPhraseClearsAWrongOneIsSlowedAndNeitherIsEverKept) {
    SetHash(true);
    Rewards r(WithCodes());
    r.engine->prefs().SetString(keys::CodeStr(0), "A");
    r.OpenWindow();
    r.Tap(kGiftBox);
    r.Type(kField, "wrong-guess");
    r.Tap(kOk);
    EXPECT_EQ(r.Pref(keys::CodeVal), 1);
    // The log count adds up over the scene, so the second refusal below is seen as 2.
    EXPECT_EQ(r.Logged("try again"), 1);
    // The right phrase at once is turned away unchecked; a second later it clears.
    r.Type(kField, kPhrase);
    r.Tap(kOk);
    EXPECT_EQ(r.Pref(keys::CodeVal), 1);
    EXPECT_EQ(r.Logged("try again"), 2);
    // The default gap after a wrong try is one second. Waiting exactly that long is enough, and
    // the try turned away in between does not extend it.
    r.Wait(1.0f);
    r.Type(kField, kPhrase);
    r.Tap(kOk);
    EXPECT_EQ(r.Pref(keys::CodeVal), 0);
    EXPECT_EQ(r.Pref("Band"), 0);
    EXPECT_EQ(r.Logged("Congrats"), 1);
    EXPECT_EQ(r.Obj(kField)->GetComponent<plat::UIInputField>()->text, "") << "the typed text is not left behind";
    // The dump is searched as one text, so the phrase, the wrong guess or the hash would be found
    // in whichever field it had ended up.
    const std::string dump = plat::DumpState(*r.engine).dump();
    EXPECT_EQ(dump.find(kPhrase), std::string::npos);
    EXPECT_EQ(dump.find("wrong-guess"), std::string::npos);
    EXPECT_EQ(dump.find("$argon2id$"), std::string::npos) << "nor is the hash";
}

TEST_F(StaffPhrase, WithNoHashSetOkClearsNothingAndSaysWhy) {
    SetHash(false);
    Rewards r(WithCodes());
    r.OpenWindow();
    r.Tap(kGiftBox);
    r.Type(kField, "anything");
    r.Tap(kOk);
    r.Tap(kOk);  // and with the field left empty
    EXPECT_EQ(r.Pref(keys::CodeVal), 1);
    EXPECT_EQ(r.Pref("Band"), 2);
    // Two taps with no wait between them give the same message twice. The lack of a hash is
    // reported ahead of the gap between tries, so staff are not told to try again for nothing.
    EXPECT_EQ(r.Logged("no staff pass phrase hash is set"), 2);
    EXPECT_EQ(r.Logged("Congrats"), 0);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A code longer than a piece array could only be stored half-built, so the data check
// refuses the pair before it ships.
TEST(ClaimCodeData, ACodeLongerThanAPieceArrayFailsTheDataCheck) {
    const fs::path dir = fs::temp_directory_path() / ("rv-code-digits-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // The check needs a faulty screen file, so it works on a full copy and leaves the real assets
    // as they are.
    fs::copy(RV_ASSET_DIR, dir, fs::copy_options::recursive);
    const fs::path screen = dir / "screens" / "HomeScreen.json";
    std::ifstream in(screen);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const std::string from = "\"maxDigits\": 8";
    const auto at = s.find(from);
    // If the setting were written differently in the file, the replacement would have no place to
    // go. The test stops here instead.
    ASSERT_NE(at, std::string::npos);
    {
        plat::DirectoryTextAssets assets(dir);
        EXPECT_TRUE(game::CheckContentData(assets).empty()) << "the shipped pair is good";
    }
    s.replace(at, from.size(), "\"maxDigits\": 11");
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before the new asset reader below opens the file.
    std::ofstream(screen) << s;
    plat::DirectoryTextAssets assets(dir);
    const auto problems = game::CheckContentData(assets);
    // One problem for each of the six prizes: every piece array is shorter than 11, and the check
    // goes on after the first one it finds.
    ASSERT_EQ(problems.size(), 6u);
    for (const auto& p : problems) EXPECT_NE(p.find("but a code takes 11"), std::string::npos) << p;
    fs::remove_all(dir);
}

}  // namespace
