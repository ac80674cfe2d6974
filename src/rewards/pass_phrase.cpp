#include "rewards/pass_phrase.h"

#include "platform/core/log.h"

#include <sodium.h>

#include <cmath>

namespace game {

namespace {

constexpr const char* kTag = "PassPhrase";

// Once per process, whichever thread asks first; every failed use then says so.
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) plat::log::Error(kTag, "libsodium failed to start; the staff pass cannot be used");
    return ready;
}

}  // namespace

std::optional<std::string> HashPassPhrase(std::string_view phrase) {
    return HashPassPhrase(phrase, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
}

std::optional<std::string> HashPassPhrase(std::string_view phrase, unsigned long long opsLimit,
                                          std::size_t memLimit) {
    if (phrase.empty()) {
        plat::log::Warn(kTag, "refusing to hash an empty pass phrase");
        return std::nullopt;
    }
    if (!SodiumReady()) return std::nullopt;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, phrase.data(), phrase.size(), opsLimit, memLimit) != 0) {
        plat::log::Error(kTag, "hashing the pass phrase failed (ops limit {}, memory limit {} bytes): out of memory "
                         "or limits out of range", opsLimit, memLimit);
        return std::nullopt;
    }
    return std::string(out);
}

bool PassPhraseMatches(std::string_view storedHash, std::string_view typed) {
    if (storedHash.empty() || typed.empty()) return false;
    // The verifier reads a NUL-terminated string: anything that does not fit, or that a NUL
    // would cut short, is not one of our hashes.
    char hash[crypto_pwhash_STRBYTES] = {};
    if (storedHash.size() >= sizeof hash || storedHash.find('\0') != std::string_view::npos) {
        plat::log::Warn(kTag, "the stored pass hash is malformed ({} bytes, at most {})", storedHash.size(),
                        sizeof hash - 1);
        return false;
    }
    if (!SodiumReady()) return false;
    storedHash.copy(hash, storedHash.size());
    // Tells a broken setting from a wrong phrase, which the verifier alone cannot.
    if (crypto_pwhash_str_needs_rehash(hash, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) <
        0) {
        plat::log::Warn(kTag, "the stored pass hash is malformed (not an Argon2 hash string)");
        return false;
    }
    return crypto_pwhash_str_verify(hash, typed.data(), typed.size()) == 0;
}

PassPhraseGate::PassPhraseGate(double minGapSeconds) : minGap_(minGapSeconds) {
    if (!std::isfinite(minGap_) || minGap_ < 0.0) {
        plat::log::Warn(kTag, "minimum gap between tries {} is not a duration; using {} s", minGapSeconds,
                        kDefaultMinGapSeconds);
        minGap_ = kDefaultMinGapSeconds;
    }
}

PassPhraseGate::Outcome PassPhraseGate::Try(std::string_view storedHash, std::string_view typed, double nowSeconds) {
    if (storedHash.empty()) return Outcome::NoHash;
    // A clock that is not a number would slip past the wait.
    if (!std::isfinite(nowSeconds)) {
        plat::log::Warn(kTag, "pass phrase tried at time {}; turned away", nowSeconds);
        return Outcome::TooSoon;
    }
    if (lastWrong_ && nowSeconds < *lastWrong_ + minGap_) return Outcome::TooSoon;
    if (PassPhraseMatches(storedHash, typed)) {
        lastWrong_.reset();
        return Outcome::Accepted;
    }
    lastWrong_ = nowSeconds;  // the window says "try again"; one line per try is enough
    return Outcome::Wrong;
}

}  // namespace game
