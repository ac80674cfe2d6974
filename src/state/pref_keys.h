/*
 * Gives the preference store's keys and switch values one shared spelling. Fixed keys are
 * constants, while the numbered families are built from a prefix and an index by the two functions
 * at the end.
 */
#pragma once
// Every preference key the game stores, as named constants so that a typo is a compile
// error. The spellings are the stored ones and must not change: players' stores use them.
#include <string>
#include <string_view>

namespace game::keys {

inline constexpr std::string_view IngameCurrency = "IngameCurrency";
inline constexpr std::string_view Energy = "Energy";
// Gun and skin are stored separately; EquippedGun and EquippedSkin read them with a range check,
// so prefer those to a direct read.
inline constexpr std::string_view PresentGun = "PresentGun";
inline constexpr std::string_view SkinNum = "SkinNum";
inline constexpr std::string_view GunPrefix = "Gun_";  // + ownership index 0..17
inline constexpr std::string_view MusicOn = "MusicOn";
inline constexpr std::string_view VibrationOn = "VibrationOn";
inline constexpr std::string_view FirstTime = "FirstTime";
inline constexpr std::string_view RetryMode = "RetryMode";
// This key and the next two start with a small letter, unlike their neighbours; a lookup with
// another spelling would miss the stored value.
inline constexpr std::string_view DistTravelled = "distTravelled";
inline constexpr std::string_view DeathCnt = "deathCnt";
inline constexpr std::string_view HighScore = "highScore";
inline constexpr std::string_view OldScore = "OldScore";
inline constexpr std::string_view PlayedTerms = "PlayedTerms";
inline constexpr std::string_view ScreenWidth = "ScreenWidth";
inline constexpr std::string_view ScreenHeight = "ScreenHeight";
inline constexpr std::string_view TitleAnimSeen = "TitleAnimSeen";
inline constexpr std::string_view TimeCaluculate = "TimeCaluculate";
inline constexpr std::string_view PresentYear = "PresentYear";
inline constexpr std::string_view PresentMonth = "PresentMonth";
inline constexpr std::string_view PresentDay = "PresentDay";
inline constexpr std::string_view PresentHour = "PresentHour";
inline constexpr std::string_view PresentMin = "PresentMin";
inline constexpr std::string_view PresentSec = "PresentSec";
inline constexpr std::string_view SpinnedTimes = "SpinnedTimes";
inline constexpr std::string_view Band = "Band";
inline constexpr std::string_view Poster = "Poster";
// Not the JSON key: the gun record spells it "Keychain", and its "Teashirt" is "Shirt" here.
// PrizeKey's result therefore cannot stand in for these constants.
inline constexpr std::string_view KeyChain = "KeyChain";
inline constexpr std::string_view Cap = "Cap";
inline constexpr std::string_view Shirt = "Shirt";
inline constexpr std::string_view Ticket = "Ticket";
inline constexpr std::string_view CodeVal = "CodeVal";
inline constexpr std::string_view CodeStrPrefix = "CodeStr_";  // + code number 0..14

// Switch keys: 0 never set, 1 on, 2 off. Only 1 means on.
inline constexpr int kSwitchOn = 1;
// Code that compares with kSwitchOn treats 0 and 2 alike, as off; the separate 2 keeps a
// deliberate off distinct from a key never set.
inline constexpr int kSwitchOff = 2;

// The index is gun + kGunCount * skin, as in GunNameAt: gun 2 with skin 1 is 8, giving "Gun_8".
// The range is not checked here.
inline std::string Gun(int ownershipIndex) { return std::string(GunPrefix) + std::to_string(ownershipIndex); }
inline std::string CodeStr(int n) { return std::string(CodeStrPrefix) + std::to_string(n); }

}  // namespace game::keys
