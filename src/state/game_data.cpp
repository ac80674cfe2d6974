/*
 * Turns the two authored JSON texts into records and answers indexed questions about them. The two
 * parse functions hand the text to the platform's record reader, and the Describe methods tell it
 * which keys to expect, where each value goes and what range it may have. Once a record is filled,
 * the lookup methods turn a stage, gun or prize number into the matching member or its key. An
 * index out of range gets an empty result, so callers need no bounds test of their own.
 */
#include "state/game_data.h"

#include <array>

namespace game {
namespace {

// The lookups return references, so their empty answers need objects that outlive the call; a
// temporary would leave the caller with a dangling reference.
const std::vector<int> kNoInts;
const std::vector<std::string> kNoStrings;
const std::string kNoString;

// The order must match the member list in Pool, or a key would be reported for another stage's
// numbers. Too many names do not compile, but too few leave null pointers at the end, so raising
// kStageCount means extending both lists.
constexpr std::array<const char*, kStageCount> kPoolKeys = {
    "level_0", "level_1", "level_2", "level_3", "level_4", "level_5", "level_6", "level_7"};
// Same order as the list in SkinPrices: gun 3 gives "gun04Skins", because guns count from 0 and
// the names from 1.
constexpr std::array<const char*, kGunCount> kSkinKeys = {
    "gun01Skins", "gun02Skins", "gun03Skins", "gun04Skins", "gun05Skins", "gun06Skins"};
// Prize numbers are positions here and in CodePieces, so the two lists must be reordered together.
constexpr std::array<const char*, kPrizeCount> kPrizeKeys = {
    "Band", "Poster", "Keychain", "Cap", "Teashirt", "Ticket"};

template <class A>
const char* KeyAt(const A& keys, int i) {
    // The sign is tested before the cast, since a negative int would become a huge index. The
    // answer is then a real string, "" at worst.
    return i >= 0 && i < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(i)] : "";
}

}  // namespace

const std::vector<int>& JsonGunsTextReader::Pool(int stage) const {
    // Only pointers are gathered on each call, not the vectors. The result refers into this
    // record, so it lasts no longer than the record does.
    const std::array<const std::vector<int>*, kStageCount> pools = {
        &level_0, &level_1, &level_2, &level_3, &level_4, &level_5, &level_6, &level_7};
    return stage >= 0 && stage < kStageCount ? *pools[static_cast<std::size_t>(stage)] : kNoInts;
}

const std::vector<int>& JsonGunsTextReader::SkinPrices(int gun) const {
    // For gun 5 this picks gun06Skins; gun 6 or -1 gets the shared empty list.
    const std::array<const std::vector<int>*, kGunCount> skins = {
        &gun01Skins, &gun02Skins, &gun03Skins, &gun04Skins, &gun05Skins, &gun06Skins};
    return gun >= 0 && gun < kGunCount ? *skins[static_cast<std::size_t>(gun)] : kNoInts;
}

const std::vector<std::string>& JsonGunsTextReader::CodePieces(int prize) const {
    const std::array<const std::vector<std::string>*, kPrizeCount> pieces = {
        &Band, &Poster, &Keychain, &Cap, &Teashirt, &Ticket};
    return prize >= 0 && prize < kPrizeCount ? *pieces[static_cast<std::size_t>(prize)] : kNoStrings;
}

const char* JsonGunsTextReader::PoolKey(int stage) { return KeyAt(kPoolKeys, stage); }
const char* JsonGunsTextReader::SkinKey(int gun) { return KeyAt(kSkinKeys, gun); }
const char* JsonGunsTextReader::PrizeKey(int prize) { return KeyAt(kPrizeKeys, prize); }

// Every key the game reads is required; the ranges are what the game can play with. Keep
// README.md's table of these keys in step.
void JsonGunsTextReader::Describe(plat::json::Schema<JsonGunsTextReader>& d) {
    using R = JsonGunsTextReader;
    // Shared ceiling for skin prices and gold rewards, so that they stay well inside an int.
    constexpr double kMaxGold = 1000000;
    d.Field("gunDamage", &R::gunDamage).Range(0, 100);
    d.Field("enemyStanding", &R::enemyStanding).Range(1, 100);
    d.Field("enemySheild", &R::enemySheild).Range(1, 100);
    d.Field("enemyKneel", &R::enemyKneel).Range(1, 100);
    d.Field("gunAmmo", &R::gunAmmo).Range(1, 1000);
    d.Field("gunMaxAmmo", &R::gunMaxAmmo).Range(1, 10000);
    d.Field("gunDispAmmo", &R::gunDispAmmo).Range(1, 1000);
    d.Field("gunRange", &R::gunRange).Above(0, 100);  // a set is 100 units long
    d.Field("gun01Skins", &R::gun01Skins).Range(0, kMaxGold);
    d.Field("gun02Skins", &R::gun02Skins).Range(0, kMaxGold);
    d.Field("gun03Skins", &R::gun03Skins).Range(0, kMaxGold);
    d.Field("gun04Skins", &R::gun04Skins).Range(0, kMaxGold);
    d.Field("gun05Skins", &R::gun05Skins).Range(0, kMaxGold);
    d.Field("gun06Skins", &R::gun06Skins).Range(0, kMaxGold);
    // Set numbers; which ones exist is for the data check, which knows the templates.
    d.Field("level_0", &R::level_0).AtLeast(0);
    d.Field("level_1", &R::level_1).AtLeast(0);
    d.Field("level_2", &R::level_2).AtLeast(0);
    d.Field("level_3", &R::level_3).AtLeast(0);
    d.Field("level_4", &R::level_4).AtLeast(0);
    d.Field("level_5", &R::level_5).AtLeast(0);
    d.Field("level_6", &R::level_6).AtLeast(0);
    d.Field("level_7", &R::level_7).AtLeast(0);
    // The code pieces are texts, so no numeric range is set for them.
    d.Field("Band", &R::Band);
    d.Field("Poster", &R::Poster);
    d.Field("Keychain", &R::Keychain);
    d.Field("Cap", &R::Cap);
    d.Field("Teashirt", &R::Teashirt);
    d.Field("Ticket", &R::Ticket);
    d.Field("cardsGoldValue", &R::cardsGoldValue).Range(0, kMaxGold);
    d.Field("cardsMaxGoldSpins", &R::cardsMaxGoldSpins).Range(0, 100);
    d.Field("gainedGoldValue", &R::gainedGoldValue).Range(0, kMaxGold);
    d.Field("maxAmmoCapacity", &R::maxAmmoCapacity).Optional().Range(0, 10000);  // nothing reads it
    // The grace after a continue, in seconds: a 0 would give none.
    d.Field("resumeDelayTime", &R::resumeDelayTime).Above(0, 60);
    d.Field("password", &R::password).Optional();  // must stay out of the shipped asset
}

const std::string& JsonGameAssets::GunNameAt(int gun, int skin) const {
    // Both parts are checked before they are combined: gun 6 with skin 0 would otherwise give
    // index 6, which is gun 0 with skin 1.
    if (gun < 0 || gun >= kGunCount || skin < 0 || skin >= kSkinCount) return kNoString;
    // Names are grouped by skin, six guns at a time: gun 2 with skin 1 is 2 + 6 * 1 = 8, and the
    // last index is 5 + 6 * 2 = 17.
    auto p = static_cast<std::size_t>(gun + kGunCount * skin);
    // The list's length comes from the data, so even a valid pair may lie beyond its end.
    return p < GunName.size() ? GunName[p] : kNoString;
}

void JsonGameAssets::Describe(plat::json::Schema<JsonGameAssets>& d) {
    using R = JsonGameAssets;
    d.Field("GunName", &R::GunName);
    d.Field("GunCost", &R::GunCost).Range(0, 1000000);
    d.Field("homeAdsUpdateTime", &R::homeAdsUpdateTime).Range(1, 1440);  // minutes: at most a day
    // In the record, read by nothing.
    d.Field("buyingText", &R::buyingText).Optional();
    d.Field("energyUpdateTime", &R::energyUpdateTime).Optional().Range(0, 1440);
    d.Field("homeAdsCurrency", &R::homeAdsCurrency).Optional().Range(0, 1000000);
}

// The result holds either a record or an error; callers test ok() before taking the value, as
// GunsRanges::Load does.
plat::json::Result<JsonGunsTextReader> ParseGuns(std::string_view text, std::string_view fileName) {
    return plat::json::ReadRecord<JsonGunsTextReader>(text, fileName);
}

plat::json::Result<JsonGameAssets> ParseGameAssets(std::string_view text,
                                                   std::string_view fileName) {
    return plat::json::ReadRecord<JsonGameAssets>(text, fileName);
}

}  // namespace game
