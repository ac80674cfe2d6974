#pragma once
// The game's two authored data records, read from the "Guns" and "GameAssets" text
// assets. Field names match the JSON keys exactly, spelling included.
#include "platform/data/json_record.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

inline constexpr int kGunCount = 6;
inline constexpr int kSkinCount = 3;
inline constexpr int kStageCount = 8;
inline constexpr int kPrizeCount = 6;  // Band, Poster, Keychain, Cap, Teashirt, Ticket

inline constexpr std::string_view kGunsAsset = "Guns";
inline constexpr std::string_view kGunsFile = "Guns.json";
inline constexpr std::string_view kGameAssetsAsset = "GameAssets";
inline constexpr std::string_view kGameAssetsFile = "GameAssets.json";

struct JsonGunsTextReader {
    // One entry per gun.
    std::vector<int> gunDamage;      // armoury rating; the last gun's value is a full bar
    std::vector<int> enemyStanding;  // hits to down a standing soldier
    std::vector<int> enemySheild;    // ... a shielded one
    std::vector<int> enemyKneel;     // ... a kneeling one
    std::vector<int> gunAmmo;        // bullets per pick-up
    std::vector<int> gunMaxAmmo;     // capacity
    std::vector<int> gunDispAmmo;    // magazine figure shown in the armoury
    std::vector<float> gunRange;     // shooter-volume length in scene units

    // Prices of skins 0, 1 and 2 of each gun.
    std::vector<int> gun01Skins, gun02Skins, gun03Skins, gun04Skins, gun05Skins, gun06Skins;

    // Stage pools of track-set numbers; position 0 is never drawn.
    std::vector<int> level_0, level_1, level_2, level_3, level_4, level_5, level_6, level_7;

    // Claim-code pieces per prize.
    std::vector<std::string> Band, Poster, Keychain, Cap, Teashirt, Ticket;

    int cardsGoldValue = 0;
    int cardsMaxGoldSpins = 0;
    int gainedGoldValue = 0;
    int maxAmmoCapacity = 0;
    float resumeDelayTime = 0;
    std::string password;  // deliberately absent from the shipped asset

    // Empty for an argument out of range.
    const std::vector<int>& Pool(int stage) const;
    const std::vector<int>& SkinPrices(int gun) const;
    const std::vector<std::string>& CodePieces(int prize) const;

    static const char* PoolKey(int stage);   // "level_3"; "" out of range
    static const char* SkinKey(int gun);     // "gun04Skins"
    static const char* PrizeKey(int prize);  // "Cap"

    static void Describe(plat::json::Schema<JsonGunsTextReader>& d);
};

struct JsonGameAssets {
    std::vector<std::string> GunName;  // by ownership index gun + kGunCount * skin
    std::vector<int> GunCost;          // price text of each gun
    int homeAdsUpdateTime = 0;         // minutes to refill one energy unit
    std::string buyingText;
    int energyUpdateTime = 0;  // in the record, unused by the game
    int homeAdsCurrency = 0;   // in the record, unused by the game

    // "" for an index out of range.
    const std::string& GunNameAt(int gun, int skin) const;

    static void Describe(plat::json::Schema<JsonGameAssets>& d);
};

plat::json::Result<JsonGunsTextReader> ParseGuns(std::string_view text,
                                                 std::string_view fileName = kGunsFile);
plat::json::Result<JsonGameAssets> ParseGameAssets(std::string_view text,
                                                   std::string_view fileName = kGameAssetsFile);

}  // namespace game
