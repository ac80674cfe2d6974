#include "state/equipped.h"

#include "platform/core/log.h"
#include "state/game_data.h"
#include "state/pref_keys.h"

#include <limits>
#include <optional>
#include <string_view>

namespace game {

namespace {

// Every reader asks on every press or spawn, so a bad value is told once, when it first
// turns up, and again only if it comes back after a good one. One slot per key; the game
// runs on one thread.
struct LastBad {
    std::optional<int> value;
    // True when `bad` holds a value other than the last bad one.
    bool Tell(std::optional<int> bad) {
        const bool tell = bad && value != bad;
        value = bad;
        return tell;
    }
};

// Stands for "the key holds something that is not a whole number" (a text, a fraction).
constexpr int kNotAWholeNumber = std::numeric_limits<int>::min();

int Checked(const plat::Prefs& prefs, std::string_view key, int count, std::string_view what, LastBad& told) {
    const int stored = prefs.HasKey(key) ? prefs.GetInt(key, kNotAWholeNumber) : 0;
    const bool good = stored >= 0 && stored < count;
    if (told.Tell(good ? std::nullopt : std::optional<int>(stored))) {
        if (stored == kNotAWholeNumber)
            plat::log::Warn("Equipped", "stored {} is not a whole number; showing {} 0", key, what);
        else
            plat::log::Warn("Equipped", "stored {} {} is not a {} (0..{}); showing {} 0", key, stored, what,
                            count - 1, what);
    }
    return good ? stored : 0;
}

}  // namespace

int EquippedGun(const plat::Prefs& prefs) {
    static LastBad told;
    return Checked(prefs, keys::PresentGun, kGunCount, "gun", told);
}

int EquippedSkin(const plat::Prefs& prefs) {
    static LastBad told;
    return Checked(prefs, keys::SkinNum, kSkinCount, "skin", told);
}

}  // namespace game
