// The staff pass phrase: only its hash is kept, a hash accepts its phrase and nothing else,
// broken hashes are refused without a crash, and the gate slows repeated wrong tries.
#include "rewards/pass_phrase.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <limits>
#include <string>

namespace {

using game::HashPassPhrase;
using game::PassPhraseGate;
using game::PassPhraseMatches;
using Outcome = PassPhraseGate::Outcome;

constexpr const char* kPhrase = "rails at dawn, visor down";

// The minimal cost keeps the tests quick; the cost is written into the hash, so checking
// works the same as with the shipped cost.
std::optional<std::string> QuickHash(std::string_view phrase) {
    return HashPassPhrase(phrase, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
}

class PassPhrase : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hash_ = new std::string(QuickHash(kPhrase).value()); }
    static void TearDownTestSuite() {
        delete hash_;
        hash_ = nullptr;
    }
    static const std::string& hash() { return *hash_; }

private:
    static inline std::string* hash_ = nullptr;
};

TEST_F(PassPhrase, HashAcceptsItsPhraseAndNothingClose) {
    EXPECT_EQ(hash().rfind("$argon2id$", 0), 0u) << hash();
    EXPECT_TRUE(PassPhraseMatches(hash(), kPhrase));
    const std::string phrase = kPhrase;
    const std::string near[] = {
        "",
        "Rails at dawn, visor down",
        phrase + " ",
        phrase + "\n",
        phrase.substr(0, phrase.size() - 1),
        phrase + std::string(1, '\0'),
        std::string(phrase).insert(5, 1, '\0'),  // a NUL must not end the typed text early
        hash(),
    };
    for (const auto& typed : near) EXPECT_FALSE(PassPhraseMatches(hash(), typed)) << "typed: \"" << typed << "\"";
}

TEST_F(PassPhrase, EachHashIsSaltedAndNeverHoldsThePhrase) {
    const std::string phrases[] = {kPhrase, "staffonly", std::string(1024, 'x'), "p\xc3\xa4ss w\xc3\xb6rd",
                                   "line\nbreak\ttab"};
    for (const auto& phrase : phrases) {
        auto a = QuickHash(phrase), b = QuickHash(phrase);
        ASSERT_TRUE(a && b) << phrase;
        EXPECT_NE(*a, *b) << "two hashes of one phrase share a salt";
        EXPECT_NE(*a, phrase);
        EXPECT_EQ(a->find(phrase), std::string::npos) << *a;
        EXPECT_TRUE(PassPhraseMatches(*a, phrase));
        EXPECT_TRUE(PassPhraseMatches(*b, phrase));
    }
}

TEST_F(PassPhrase, ShippedCostIsTheInteractiveOne) {
    auto h = HashPassPhrase(kPhrase);
    ASSERT_TRUE(h);
    char buf[crypto_pwhash_STRBYTES] = {};
    h->copy(buf, sizeof buf - 1);
    EXPECT_EQ(crypto_pwhash_str_needs_rehash(buf, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                             crypto_pwhash_MEMLIMIT_INTERACTIVE),
              0)
        << *h;
    EXPECT_TRUE(PassPhraseMatches(*h, kPhrase));
}

TEST_F(PassPhrase, NothingIsHashedForAnEmptyPhraseOrImpossibleCost) {
    struct Case {
        const char* name;
        std::string phrase;
        unsigned long long ops;
        std::size_t mem;
    };
    const Case cases[] = {
        {"empty phrase", "", crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN},
        {"ops below the minimum", kPhrase, 0, crypto_pwhash_MEMLIMIT_MIN},
        {"memory below the minimum", kPhrase, crypto_pwhash_OPSLIMIT_MIN, 1},
    };
    for (const auto& c : cases) {
        plat::log::Capture log;
        EXPECT_FALSE(HashPassPhrase(c.phrase, c.ops, c.mem)) << c.name;
        EXPECT_EQ(log.Count("[PassPhrase]"), 1) << c.name << "\n" << log.text();
        EXPECT_EQ(log.text().find(kPhrase), std::string::npos) << c.name;
    }
    plat::log::Capture log;
    EXPECT_FALSE(HashPassPhrase(""));
    EXPECT_EQ(log.Count("[PassPhrase]"), 1) << log.text();
}

TEST_F(PassPhrase, BrokenHashesNeverMatchAndAreNotLogged) {
    const std::string& good = hash();
    // A letter inside the digest, where every bit counts (the last one holds padding bits).
    std::string flipped = good;
    char& letter = flipped[good.rfind('$') + 5];
    letter = letter == 'A' ? 'B' : 'A';
    struct Case {
        const char* name;
        std::string stored;
        bool logged;  // a broken setting is worth a line; an empty one just means none is set
    };
    const Case cases[] = {
        {"empty", "", false},
        {"the phrase stored in the clear", kPhrase, true},
        {"not a hash", "hunter2", true},
        {"prefix only", "$argon2id$", true},
        {"cut short", good.substr(0, good.size() - 10), true},
        {"cut before the salt", good.substr(0, good.find("p=1$") + 4), true},
        {"trailing newline", good + "\n", true},
        {"trailing junk", good + "$junk", true},
        {"cut short by a NUL", good + std::string(1, '\0') + "junk", true},
        {"fills the buffer with no room for the NUL", good + std::string(crypto_pwhash_STRBYTES - good.size(), '='),
         true},
        {"far too long", good + std::string(4096, 'A'), true},
        {"unknown algorithm", "$scrypt$" + good.substr(10), true},
        {"one bit of the digest changed", flipped, false},
    };
    for (const auto& c : cases) {
        plat::log::Capture log;
        EXPECT_FALSE(PassPhraseMatches(c.stored, kPhrase)) << c.name;
        EXPECT_EQ(log.Count("malformed"), c.logged ? 1 : 0) << c.name << "\n" << log.text();
        EXPECT_EQ(log.text().find(kPhrase), std::string::npos) << c.name << ": the typed text was logged";
        EXPECT_EQ(log.text().find("$argon2"), std::string::npos) << c.name << ": the hash was logged";
    }
}

// One gate through a session at the window: times are the unscaled clock in seconds.
TEST_F(PassPhrase, GateSlowsWrongTriesAndARightOneClearsTheWait) {
    struct Step {
        double now;
        bool withHash;
        const char* typed;
        Outcome expect;
    };
    const char* right = kPhrase;
    const char* wrong = "rails at dusk";
    const Step steps[] = {
        {0.0, true, wrong, Outcome::Wrong},
        {0.5, true, right, Outcome::TooSoon},  // turned away unchecked, even though it is right
        {0.5, false, right, Outcome::NoHash},  // no hash is told before any wait
        {0.9375, true, right, Outcome::TooSoon},
        {1.0, true, right, Outcome::Accepted},  // the gap is over exactly at one second
        {1.0, true, right, Outcome::Accepted},  // no wait after a right phrase
        {1.25, true, wrong, Outcome::Wrong},
        {1.75, true, wrong, Outcome::TooSoon},
        {2.25, true, wrong, Outcome::Wrong},  // a turned-away try does not push the wait on
        {2.5, true, "", Outcome::TooSoon},
        {3.25, true, "", Outcome::Wrong},  // an empty try counts as wrong
        {4.25, true, right, Outcome::Accepted},
        {4.5, false, wrong, Outcome::NoHash},
        {4.5, true, wrong, Outcome::Wrong},
    };
    PassPhraseGate gate;
    EXPECT_EQ(gate.minGapSeconds(), 1.0);
    for (const auto& s : steps)
        EXPECT_EQ(gate.Try(s.withHash ? hash() : "", s.typed, s.now), s.expect)
            << "at " << s.now << " typing \"" << s.typed << "\"";
}

TEST_F(PassPhrase, GateKeepsTheGapItIsGiven) {
    PassPhraseGate quick(0.25);
    EXPECT_EQ(quick.Try(hash(), "nope", 10.0), Outcome::Wrong);
    EXPECT_EQ(quick.Try(hash(), kPhrase, 10.125), Outcome::TooSoon);
    EXPECT_EQ(quick.Try(hash(), kPhrase, 10.25), Outcome::Accepted);

    PassPhraseGate none(0.0);
    EXPECT_EQ(none.Try(hash(), "nope", 0.0), Outcome::Wrong);
    EXPECT_EQ(none.Try(hash(), kPhrase, 0.0), Outcome::Accepted);
}

TEST_F(PassPhrase, GateIsNotOpenedByABrokenClockOrGap) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (double gap : {-1.0, nan, inf}) {
        plat::log::Capture log;
        PassPhraseGate gate(gap);
        EXPECT_EQ(gate.minGapSeconds(), PassPhraseGate::kDefaultMinGapSeconds) << gap;
        EXPECT_EQ(log.Count("[PassPhrase]"), 1) << gap;
    }
    PassPhraseGate gate;
    ASSERT_EQ(gate.Try(hash(), "nope", 5.0), Outcome::Wrong);
    for (double now : {nan, inf, -inf}) {
        plat::log::Capture log;
        EXPECT_EQ(gate.Try(hash(), kPhrase, now), Outcome::TooSoon) << now;
        EXPECT_EQ(log.Count("[PassPhrase]"), 1) << now;
    }
    EXPECT_EQ(gate.Try(hash(), kPhrase, 6.0), Outcome::Accepted) << "a bad reading leaves the wait as it was";
}

}  // namespace
