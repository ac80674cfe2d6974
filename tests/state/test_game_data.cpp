/*
 * Runs the data checker over the two shipped JSON assets and over edited copies held in memory,
 * and compares the problem lines it returns with the expected text. The shipped text is read from
 * disk, then either parsed into the game's own types to test values and accessors, or into JSON
 * trees for the tables of faults. Each table row edits its own copy of both trees, which is dumped
 * back to text and given to the checker through MemoryAssets. The lists are compared whole, so the
 * wording, number and order of the lines all matter.
 */
#include "state/data_check.h"
#include "state/game_data.h"

#include "platform/data/text_assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <numeric>

namespace {

using ::testing::IsEmpty;

// How many set templates the checker is told exist. Valid set numbers are therefore 0 to 18, and
// the row that puts 19 in a pool uses the first number that is out of range.
constexpr int kSetTemplates = 19;

// Text assets held in memory, so a test can hand the validator edited data.
class MemoryAssets : public plat::TextAssets {
public:
    // An unknown name gives nullopt, not an empty text, so leaving an asset out of the map tests a
    // failed load and not a parse error.
    std::optional<std::string> LoadText(std::string_view name) const override {
        auto it = texts.find(std::string(name));
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    // Keyed by asset name without an extension, "Guns" or "GameAssets", though the checker's lines
    // say "Guns.json" and "GameAssets.json".
    std::map<std::string, std::string> texts;
};

// Uses EXPECT because a fatal assertion cannot be used in a function that returns a value. If the
// asset is missing, the failure is recorded and the caller gets an empty text.
std::string Shipped(std::string_view name) {
    plat::DirectoryTextAssets assets(RV_ASSET_DIR);
    auto text = assets.LoadText(name);
    EXPECT_TRUE(text.has_value()) << name;
    return text.value_or("");
}

game::JsonGunsTextReader ShippedGuns() {
    auto r = game::ParseGuns(Shipped(game::kGunsAsset));
    EXPECT_TRUE(r.ok()) << r.error();
    return r.value();
}

game::JsonGameAssets ShippedGameAssets() {
    auto r = game::ParseGameAssets(Shipped(game::kGameAssetsAsset));
    EXPECT_TRUE(r.ok()) << r.error();
    return r.value();
}

TEST(GameData, ShippedAssetsValidateClean) {
    plat::DirectoryTextAssets assets(RV_ASSET_DIR);
    EXPECT_THAT(game::CheckGameData(assets, kSetTemplates), IsEmpty());
}

// Design intent the validator does not enforce, kept here so an edit that breaks it is
// noticed.
TEST(GameData, ShippedAssetsKeepTheirDesign) {
    const auto guns = ShippedGuns();
    const auto names = ShippedGameAssets();

    EXPECT_TRUE(guns.password.empty()) << "no pass phrase ships in the asset";
    EXPECT_EQ(guns.SkinPrices(0)[0], 0) << "the starting gun is free";
    for (int gun = 0; gun < game::kGunCount; ++gun) {
        auto i = static_cast<std::size_t>(gun);
        // Both arrays hold hits needed per gun, and the first must be strictly larger for the same
        // gun. Equal numbers pass the checker but fail here.
        EXPECT_GT(guns.enemySheild[i], guns.enemyStanding[i]) << "gun " << gun;
        // The price stands in two files, as GunCost in GameAssets and as the first skin price in
        // Guns, so an edit to one needs the same edit in the other.
        EXPECT_EQ(names.GunCost[i], guns.SkinPrices(gun)[0]) << "gun " << gun;
        EXPECT_LE(guns.gunDamage[i], guns.gunDamage.back()) << "the last gun is the full bar";
        EXPECT_LE(guns.gunMaxAmmo[i], guns.maxAmmoCapacity) << "gun " << gun;
        EXPECT_GE(guns.gunRange[i], 22.0f);
        EXPECT_LE(guns.gunRange[i], 50.0f);
    }
    // 100 / 45 is about 2.22, so a delay of 2 would fail here and 2.5 would pass.
    EXPECT_GT(guns.resumeDelayTime, 100.0f / 45.0f) << "grace outlasts the resume countdown";

    // Pools draw only ordinary sets (the opening, second and continue sets are placed by
    // position) and get harder stage by stage.
    double previousMean = 0;
    for (int stage = 0; stage < game::kStageCount; ++stage) {
        const auto& pool = guns.Pool(stage);
        // Position 0 is never drawn, so three entries leave two to choose from. The assertion is
        // fatal because the mean below skips the first entry and divides by the size less one.
        ASSERT_GE(pool.size(), 3u) << stage;
        for (std::size_t i = 1; i < pool.size(); ++i) {
            // With 19 templates numbered from 0, the limits 1 and 16 keep sets 0, 17 and 18 out of
            // the drawable part of a pool.
            EXPECT_GE(pool[i], 1) << "level_" << stage;
            EXPECT_LE(pool[i], 16) << "level_" << stage;
        }
        // Averages the drawable entries only. The starting value 0.0 makes the sum a double, so
        // the pool {0, 4, 7} gives 11 / 2 = 5.5.
        double mean = std::accumulate(pool.begin() + 1, pool.end(), 0.0) /
                      static_cast<double>(pool.size() - 1);
        // Strictly greater, so two neighbouring stages with equal means fail. The first stage is
        // compared with 0.
        EXPECT_GT(mean, previousMean) << "level_" << stage;
        previousMean = mean;
    }
}

// Ties index numbers to named JSON fields, mostly at the ends of each range, where an accessor
// that is off by one would show. An index out of range must give an empty result.
TEST(GameData, AccessorsMapToTheirKeysAndStayInRange) {
    const auto guns = ShippedGuns();
    EXPECT_EQ(guns.Pool(0), guns.level_0);
    EXPECT_EQ(guns.Pool(7), guns.level_7);
    EXPECT_EQ(guns.SkinPrices(0), guns.gun01Skins);
    EXPECT_EQ(guns.SkinPrices(5), guns.gun06Skins);
    EXPECT_EQ(guns.CodePieces(0), guns.Band);
    EXPECT_EQ(guns.CodePieces(2), guns.Keychain);
    EXPECT_EQ(guns.CodePieces(4), guns.Teashirt);
    EXPECT_EQ(guns.CodePieces(5), guns.Ticket);
    // Pools are numbered 0 to 7, while skin prices and claim-code pieces go 0 to 5, so the first
    // bad index is 8 here and 6 in the next loop.
    for (int bad : {-1, 8, 1000}) EXPECT_THAT(guns.Pool(bad), IsEmpty()) << bad;
    for (int bad : {-1, 6, 1000}) {
        EXPECT_THAT(guns.SkinPrices(bad), IsEmpty()) << bad;
        EXPECT_THAT(guns.CodePieces(bad), IsEmpty()) << bad;
    }
    EXPECT_STREQ(game::JsonGunsTextReader::PoolKey(3), "level_3");
    // The index counts from 0 but the key counts from 1 with two digits, so gun 3 is "gun04Skins".
    // Pool keys use the index as it is.
    EXPECT_STREQ(game::JsonGunsTextReader::SkinKey(3), "gun04Skins");
    EXPECT_STREQ(game::JsonGunsTextReader::PrizeKey(3), "Cap");
    EXPECT_STREQ(game::JsonGunsTextReader::PoolKey(8), "");

    const auto names = ShippedGameAssets();
    EXPECT_EQ(names.GunNameAt(0, 0), names.GunName[0]);
    EXPECT_EQ(names.GunNameAt(1, 2), names.GunName[13]);  // p = gun + 6 * skin
    EXPECT_EQ(names.GunNameAt(5, 2), names.GunName[17]);
    EXPECT_EQ(names.GunNameAt(6, 0), "");
    EXPECT_EQ(names.GunNameAt(0, 3), "");
    EXPECT_EQ(names.GunNameAt(-1, 0), "");
    // Gun 0 with skin 1 is a valid pair, but its position 0 + 6 * 1 = 6 lies past this one-entry
    // list. The lookup must therefore check the list's real length as well as the gun and skin.
    game::JsonGameAssets shortList;
    shortList.GunName = {"only"};
    EXPECT_EQ(shortList.GunNameAt(0, 1), "");
}

// One row of a fault table: an edit to the parsed assets and the exact lines the checker must
// return for it.
struct Broken {
    const char* what;
    std::function<void(nlohmann::json& guns, nlohmann::json& gameAssets)> edit;
    // In the order the checker returns them. An empty list means the edit must be accepted.
    std::vector<std::string> lines;
    // Leaves the Guns asset out altogether, which no edit to its JSON could bring about.
    bool dropGuns = false;
};

TEST(GameData, BrokenVariantsReportExactlyTheirProblem) {
    using J = nlohmann::json;
    // The expected text quotes shipped data in places, such as the piece "WK3" at the start of
    // Band, so changing that data means changing these rows. The duplicate row puts one piece in
    // three positions and still expects a single line. The pool {0, 5, 5, 5} fails because only
    // one distinct number follows position 0.
    const std::vector<Broken> cases = {
        {"pool that cannot draw", [](J& g, J&) { g["level_3"] = {0, 5, 5, 5}; },
         {"Guns.json: level_3: cannot draw a number different from the last one (needs two "
          "distinct set numbers after position 0)"}},
        {"pool with one drawable entry", [](J& g, J&) { g["level_1"] = {0, 4}; },
         {"Guns.json: level_1: cannot draw a number different from the last one (needs two "
          "distinct set numbers after position 0)"}},
        {"pool with nothing drawable", [](J& g, J&) { g["level_2"] = {0}; },
         {"Guns.json: level_2: has 1 entry, needs at least 2 (position 0 is never drawn)"}},
        {"pool absent", [](J& g, J&) { g.erase("level_0"); },
         {"Guns.json: level_0: has 0 entries, needs at least 2 (position 0 is never drawn)"}},
        {"pool set out of range", [](J& g, J&) { g["level_7"][2] = 19; },
         {"Guns.json: level_7[2]: set 19 does not exist (set numbers are 0..18)"}},
        {"per-gun array of 5", [](J& g, J&) { g["gunAmmo"].erase(5); },
         {"Guns.json: gunAmmo: has 5 entries, needs 6 (one per gun)"}},
        {"per-gun array of 7", [](J& g, J&) { g["gunRange"].push_back(30.0); },
         {"Guns.json: gunRange: has 7 entries, needs 6 (one per gun)"}},
        {"skin prices of 2", [](J& g, J&) { g["gun04Skins"].erase(2); },
         {"Guns.json: gun04Skins: has 2 entries, needs 3 (one per skin)"}},
        {"negative price", [](J& g, J&) { g["gun02Skins"][1] = -5; },
         {"Guns.json: gun02Skins[1]: price is negative (-5)"}},
        {"hit count of 0", [](J& g, J&) { g["enemySheild"][2] = 0; },
         {"Guns.json: enemySheild[2]: gun 2 needs at least 1 hit, found 0"}},
        {"range of 0", [](J& g, J&) { g["gunRange"][4] = 0; },
         {"Guns.json: gunRange[4]: gun 4 range must be above 0, found 0"}},
        {"7 claim-code pieces", [](J& g, J&) { g["Cap"] = {"AA", "AB", "AC", "AD", "AE", "AF", "AG"}; },
         {"Guns.json: Cap: has 7 claim-code pieces, needs at least 8"}},
        {"duplicate piece", [](J& g, J&) { g["Band"][1] = g["Band"][0]; g["Band"][2] = g["Band"][0]; },
         {"Guns.json: Band: claim-code piece \"WK3\" appears more than once"}},
        {"piece shared by two prizes", [](J& g, J&) { g["Ticket"][0] = g["Band"][0]; },
         {"Guns.json: Ticket: claim-code piece \"WK3\" is also a Band piece"}},
        {"shipped pass phrase", [](J& g, J&) { g["password"] = "letmein"; },
         {"Guns.json: password: a pass phrase must not ship in the asset; it comes from a setting"}},
        {"refill interval of 0", [](J&, J& a) { a["homeAdsUpdateTime"] = 0; },
         {"GameAssets.json: homeAdsUpdateTime: the energy refill interval must be above 0 "
          "minutes, found 0"}},
        {"17 gun names", [](J&, J& a) { a["GunName"].erase(17); },
         {"GameAssets.json: GunName: has 17 entries, needs 18 (6 guns x 3 skins)"}},
        {"5 gun costs", [](J&, J& a) { a["GunCost"].erase(0); },
         {"GameAssets.json: GunCost: has 5 entries, needs 6 (one per gun)"}},
        {"float where an int is expected", [](J& g, J&) { g["gunAmmo"][3] = 2.5; },
         {"Guns.json: key \"gunAmmo[3]\": expected an int, found 2.5"}},
        {"string where a number is expected", [](J&, J& a) { a["homeAdsUpdateTime"] = "10"; },
         {"GameAssets.json: key \"homeAdsUpdateTime\": expected an int, found a string \"10\""}},
        {"missing Guns asset", [](J&, J&) {},
         {"Guns.json: cannot be loaded (text asset \"Guns\")"}, true},
        {"two problems in two files",
         [](J& g, J& a) {
             // One fault in each file shows that a problem in Guns does not stop the check of
             // GameAssets, and that the Guns lines come first.
             g["enemyKneel"][0] = -1;
             a["GunCost"][5] = -6000;
         },
         {"Guns.json: enemyKneel[0]: gun 0 needs at least 1 hit, found -1",
          "GameAssets.json: GunCost[5]: price is negative (-6000)"}},
    };

    // Parsed once for the whole table. Text that is not valid JSON throws here, before any row
    // runs.
    const J guns = J::parse(Shipped(game::kGunsAsset));
    const J gameAssets = J::parse(Shipped(game::kGameAssetsAsset));
    for (const auto& c : cases) {
        // Full copies, so a row's edit cannot reach the rows after it.
        J g = guns;
        J a = gameAssets;
        c.edit(g, a);
        MemoryAssets assets;
        if (!c.dropGuns) assets.texts["Guns"] = g.dump(2);
        assets.texts["GameAssets"] = a.dump(2);
        // Equality of the whole list also catches follow-on lines: a float in gunAmmo, for
        // example, must give its type error and nothing else.
        EXPECT_EQ(game::CheckGameData(assets, kSetTemplates), c.lines) << c.what;
    }
}

// What a lenient read lets through: misspelt keys, required keys left out (the game would
// read 0) and values out of range, each named once.
TEST(GameData, EveryKeyIsKnownRequiredUnlessStatedAndInRange) {
    using J = nlohmann::json;
    // Several rows guard against telling one fault twice. A misspelt key is reported with its
    // suggestion and not also as a missing key, and a gunRange of -1 gets only the line from the
    // value checks, not a second one about the key's range. The upper limits are tried one step
    // beyond, with 101 spins and 1441 minutes.
    const std::vector<Broken> cases = {
        {"misspelt resumeDelayTime", [](J& g, J&) { g["resumeDelayTim"] = g["resumeDelayTime"]; g.erase("resumeDelayTime"); },
         {"Guns.json: key \"resumeDelayTim\": no such key (did you mean \"resumeDelayTime\"?)"}},
        {"resumeDelayTime left out: no grace after a continue", [](J& g, J&) { g.erase("resumeDelayTime"); },
         {"Guns.json: key \"resumeDelayTime\": missing (expected a float above 0 and at most 60)"}},
        {"resumeDelayTime of 0", [](J& g, J&) { g["resumeDelayTime"] = 0; },
         {"Guns.json: key \"resumeDelayTime\": expected a float above 0 and at most 60, found 0"}},
        {"cardsGoldValue left out", [](J& g, J&) { g.erase("cardsGoldValue"); },
         {"Guns.json: key \"cardsGoldValue\": missing (expected an int from 0 to 1000000)"}},
        {"cardsMaxGoldSpins left out", [](J& g, J&) { g.erase("cardsMaxGoldSpins"); },
         {"Guns.json: key \"cardsMaxGoldSpins\": missing (expected an int from 0 to 100)"}},
        {"negative gunDamage", [](J& g, J&) { g["gunDamage"][1] = -35; },
         {"Guns.json: key \"gunDamage[1]\": expected an int from 0 to 100, found -35"}},
        {"too many spins", [](J& g, J&) { g["cardsMaxGoldSpins"] = 101; },
         {"Guns.json: key \"cardsMaxGoldSpins\": expected an int from 0 to 100, found 101"}},
        {"a misspelt per-gun array is one line, not also an empty one",
         [](J& g, J&) { g["enemyShield"] = g["enemySheild"]; g.erase("enemySheild"); },
         {"Guns.json: key \"enemyShield\": no such key (did you mean \"enemySheild\"?)"}},
        {"a range the value checks explain is named in their words", [](J& g, J&) { g["gunRange"][0] = -1; },
         {"Guns.json: gunRange[0]: gun 0 range must be above 0, found -1"}},
        {"unknown key in GameAssets", [](J&, J& a) { a["homeAdsUpdateTme"] = 10; },
         {"GameAssets.json: key \"homeAdsUpdateTme\": no such key (did you mean \"homeAdsUpdateTime\"?)"}},
        {"refill interval over a day", [](J&, J& a) { a["homeAdsUpdateTime"] = 1441; },
         {"GameAssets.json: key \"homeAdsUpdateTime\": expected an int from 1 to 1440, found 1441"}},
        {"GunName left out", [](J&, J& a) { a.erase("GunName"); },
         {"GameAssets.json: GunName: has 0 entries, needs 18 (6 guns x 3 skins)"}},
        {"keys nothing reads may be left out",
         [](J& g, J& a) {
             // Leaving these four keys out must give no line at all. A misspelling is still
             // reported, as the buyingTxt edit in the next row shows.
             g.erase("maxAmmoCapacity");
             a.erase("buyingText");
             a.erase("energyUpdateTime");
             a.erase("homeAdsCurrency");
         },
         {}},
        {"every fault of both files",
         [](J& g, J& a) {
             // The expected lines do not follow the order of these edits. Within each file the
             // lines about keys come first and the value checks after them, so the Cap line stands
             // last for Guns and the GunCost line last for GameAssets.
             g.erase("cardsGoldValue");
             g["gunDamage"][0] = -1;
             g["Cap"] = {"AA"};
             a["GunCost"][2] = -1;
             // Added beside the correct buyingText, which stays in place, so the line is about an
             // unknown key and not a missing one.
             a["buyingTxt"] = "BUY";
         },
         {"Guns.json: key \"gunDamage[0]\": expected an int from 0 to 100, found -1",
          "Guns.json: key \"cardsGoldValue\": missing (expected an int from 0 to 1000000)",
          "Guns.json: Cap: has 1 claim-code pieces, needs at least 8",
          "GameAssets.json: key \"buyingTxt\": no such key (did you mean \"buyingText\"?)",
          "GameAssets.json: GunCost[2]: price is negative (-1)"}},
    };

    const J guns = J::parse(Shipped(game::kGunsAsset));
    const J gameAssets = J::parse(Shipped(game::kGameAssetsAsset));
    for (const auto& c : cases) {
        J g = guns;
        J a = gameAssets;
        c.edit(g, a);
        MemoryAssets assets;
        assets.texts["Guns"] = g.dump(2);
        assets.texts["GameAssets"] = a.dump(2);
        EXPECT_EQ(game::CheckGameData(assets, kSetTemplates), c.lines) << c.what;
    }
}

// Guns is handed over unchanged, so the single line has to come from GameAssets. Its missing
// GunName and other keys must not be reported on top of the parse error.
TEST(GameData, MalformedAssetIsOneLine) {
    MemoryAssets assets;
    assets.texts["Guns"] = Shipped(game::kGunsAsset);
    // The comma after the 0 with no value behind it is not allowed in JSON, so parsing fails
    // before any key is looked at.
    assets.texts["GameAssets"] = "{\"GunCost\": [0,]}";
    auto lines = game::CheckGameData(assets, kSetTemplates);
    // Fatal, because the next check reads the first line and an empty list has none.
    ASSERT_EQ(lines.size(), 1u);
    // Compares only the beginning, which leaves the rest of the parser's message free to differ.
    EXPECT_THAT(lines[0], ::testing::StartsWith("GameAssets.json: malformed JSON: parse error at line 1"));
}

}  // namespace
