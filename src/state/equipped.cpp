#include "state/equipped.h"

#include "platform/core/log.h"
#include "state/game_data.h"
#include "state/pref_keys.h"

#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace game {

namespace {

// Every reader asks on every press or spawn, so a bad value is told once, when it first
// turns up, and again only if it comes back after a good one.
class Warnings {
public:
    // True when `bad` holds a value and it is not the last bad value read under `key`.
    bool FirstTime(std::string_view key, std::optional<int> bad) {
        std::lock_guard lock(m_);
        std::optional<int>& last = last_[std::string(key)];
        const bool tell = bad && last != bad;
        last = bad;
        return tell;
    }

private:
    std::mutex m_;
    std::map<std::string, std::optional<int>, std::less<>> last_;
};

Warnings& Told() {
    static Warnings w;
    return w;
}

// Stands for "the key holds something that is not a whole number" (a text, a fraction).
constexpr int kNotAWholeNumber = std::numeric_limits<int>::min();

int Checked(const plat::Prefs& prefs, std::string_view key, int count, std::string_view what) {
    const int stored = prefs.HasKey(key) ? prefs.GetInt(key, kNotAWholeNumber) : 0;
    const bool good = stored >= 0 && stored < count;
    if (Told().FirstTime(key, good ? std::nullopt : std::optional<int>(stored))) {
        if (stored == kNotAWholeNumber)
            plat::log::Warn("Equipped", "stored {} is not a whole number; showing {} 0", key, what);
        else
            plat::log::Warn("Equipped", "stored {} {} is not a {} (0..{}); showing {} 0", key, stored, what,
                            count - 1, what);
    }
    return good ? stored : 0;
}

}  // namespace

int EquippedGun(const plat::Prefs& prefs) { return Checked(prefs, keys::PresentGun, kGunCount, "gun"); }

int EquippedSkin(const plat::Prefs& prefs) { return Checked(prefs, keys::SkinNum, kSkinCount, "skin"); }

}  // namespace game
