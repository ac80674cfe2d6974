#pragma once
// The staff pass phrase of the rewards window. Only an Argon2id hash of it is ever kept (in
// the setting below, or its environment variable); the phrase itself is never shipped,
// stored, shown or logged, and neither is what someone types into the window.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// Settings key of the hash; `railvisor --hash-pass-phrase` makes a value for it.
inline constexpr std::string_view kStaffPassHashSetting = "rewards.staffPassHash";

// The hash string ("$argon2id$v=19$m=...") of a phrase with the interactive cost, or nullopt
// for an empty phrase or when hashing fails (one log line says why).
std::optional<std::string> HashPassPhrase(std::string_view phrase);
// The same with an explicit cost; tests use the minimal limits to stay fast.
std::optional<std::string> HashPassPhrase(std::string_view phrase, unsigned long long opsLimit,
                                          std::size_t memLimit);

// True only when `typed` is the phrase `storedHash` was made from. An empty, malformed or
// overlong hash and an empty typed text never match.
bool PassPhraseMatches(std::string_view storedHash, std::string_view typed);

// Slows guessing at the window: after a wrong phrase, tries within the minimum gap are
// turned away without being checked. A right phrase clears the wait.
class PassPhraseGate {
public:
    enum class Outcome { Accepted, Wrong, NoHash, TooSoon };

    static constexpr double kDefaultMinGapSeconds = 1.0;
    explicit PassPhraseGate(double minGapSeconds = kDefaultMinGapSeconds);

    // nowSeconds is the game's unscaled time, so a paused or slowed game does not shorten
    // the wait. An empty hash means no pass is set up: NoHash, and nothing is checked.
    Outcome Try(std::string_view storedHash, std::string_view typed, double nowSeconds);

    double minGapSeconds() const { return minGap_; }

private:
    double minGap_;
    std::optional<double> lastWrong_;
};

}  // namespace game
