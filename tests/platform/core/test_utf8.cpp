// Bytes from outside that are not UTF-8: told apart, repaired and cut without splitting a
// character.
#include "platform/core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// U+FFFD, the replacement character, spelt as its three UTF-8 bytes. It is valid UTF-8 itself, so
// repaired text can be checked with IsValid.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8, RepairsExactlyTheBytesThatAreNotPartOfACharacter) {
    struct Case {
        std::string name, in, out;
    };
    // Repair puts in one mark per bad byte, not one per broken sequence: E2 82 before an x gives
    // two marks, and the x, which is a character of its own, stays.
    const Case cases[] = {
        {"ascii", "Ace 90", "Ace 90"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a stray byte", "Ace\xFF", "Ace" + kFffd},
        {"a lone continuation", "\x80score", kFffd + "score"},
        {"cut short at the end", "Crate\xC3", "Crate" + kFffd},
        {"cut short before ascii", "\xE2\x82x", kFffd + kFffd + "x"},
        {"overlong slash", "\xC0\xAF", kFffd + kFffd},
        {"overlong three bytes", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
        {"a surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
        {"past U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
        {"nul is a character", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        // The pair does two jobs: input equal to output marks the text as valid, so the expected
        // answer needs no field of its own.
        EXPECT_EQ(plat::utf8::IsValid(c.in), c.in == c.out) << c.name;
        EXPECT_EQ(plat::utf8::Repair(c.in), c.out) << c.name;
        EXPECT_TRUE(plat::utf8::IsValid(plat::utf8::Repair(c.in))) << c.name;
    }
}

TEST(Utf8, ACutNeverEndsInsideACharacter) {
    const std::string euros = "\xE2\x82\xAC\xE2\x82\xAC";  // two of three bytes each
    struct Case {
        std::size_t max, cut;
    };
    // The characters end at 3 and 6. A limit of 4 or 5 falls inside the second and drops back to
    // 3; 100 is past the end and gives the full length, 6.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{3, 3}, Case{4, 3}, Case{5, 3}, Case{6, 6},
                         Case{100, 6}})
        EXPECT_EQ(plat::utf8::CutPoint(euros, c.max), c.cut) << c.max;
    // Garbage of continuation bytes is cut where asked rather than searched back through.
    EXPECT_EQ(plat::utf8::CutPoint(std::string(10, '\x80'), 5), 2u);
    EXPECT_EQ(plat::utf8::CutPoint("abcdef", 4), 4u);
}

}  // namespace
