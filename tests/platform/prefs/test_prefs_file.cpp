/*
 * Checks the checksum and the byte image in which preferences are stored: what is encoded must
 * decode to the same values, and a bad image must be refused with a fitting reason. Some tests
 * damage an image made by Encode, which the length, magic or checksum checks should catch. Others
 * build a body by hand with Body and sign it correctly, so that decoding gets past the checksum
 * and the checks on the records themselves are put to work.
 */
#include "platform/prefs/crc32.h"
#include "platform/prefs/prefs_file.h"

#include "prefs_test_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>

namespace {

using plat::prefs_file::Decode;
using plat::prefs_file::Encode;
using plat::prefs_file::kHeaderSize;
using plat::prefs_file::Map;
using ::testing::HasSubstr;

TEST(Crc32, MatchesTheStandardCheckValueAndChainsAcrossPieces) {
    EXPECT_EQ(plat::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(plat::Crc32(""), 0u);
    // The second argument is the checksum of the bytes that come before, so the first piece goes
    // in the inner call. Body::Sealed uses this to join two ranges that do not touch.
    EXPECT_EQ(plat::Crc32("56789", plat::Crc32("1234")), 0xCBF43926u);
}

Map Awkward() {
    using std::string_literals::operator""s;
    // The s suffix keeps embedded zero bytes: "a\0b"s has three bytes, while a plain literal
    // converted to a string would stop after the a. The floats need a comparison by bits, since a
    // NaN never equals itself and -0.0 equals 0.0.
    return {
        {"", 1},
        {"int.min", INT_MIN},
        {"int.max", INT_MAX},
        {"float.nan", std::bit_cast<float>(0x7FC01234u)},  // a NaN with a payload
        {"float.negzero", -0.0f},
        {"float.denorm", std::numeric_limits<float>::denorm_min()},
        {"float.tenth", 0.1f},
        {"str.empty", ""s},
        {"str.nul", "a\0b"s},
        {"str.notutf8", "\xff\xfe\x80"s},
        {"key\0with nul"s, 2},
        {"ключ 🎯", "значение"s},
    };
}

TEST(PrefsFile, RoundTripsEveryValueBitForBit) {
    const Map map = Awkward();
    // The generation needs more than 32 bits; cut to 32 it would come back as 0x56789ABC.
    const auto decoded = Decode(Encode(map, 0x1234'5678'9ABCull));
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.generation, 0x1234'5678'9ABCull);
    EXPECT_TRUE(prefs_test::SameMap(map, decoded.map));

    // An empty map is a valid save, so only ok tells it apart from a refused image.
    const auto empty = Decode(Encode({}, 1));
    ASSERT_TRUE(empty.ok) << empty.error;
    EXPECT_TRUE(empty.map.empty());
}

TEST(PrefsFile, EverySingleBitFlipIsRefused) {
    const std::string good = Encode({{"volume", 0.8f}, {"name", std::string("Ana")}, {"level", 12}}, 7);
    // Covers the header as well as the body, so a flip in the stored checksum itself must be
    // refused too.
    for (std::size_t pos = 0; pos < good.size(); ++pos) {
        // Tries the lowest and the highest bit of each byte: 0x41 becomes 0x40, then 0xC1.
        for (int bit : {0, 7}) {
            std::string bad = good;
            bad[pos] = static_cast<char>(bad[pos] ^ (1 << bit));
            EXPECT_FALSE(Decode(bad).ok) << "byte " << pos << " bit " << bit;
        }
    }
}

TEST(PrefsFile, DamagedImagesAreRefusedWithAReason) {
    const std::string good = Encode({{"volume", 0.8f}, {"name", std::string("Ana")}}, 7);
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* reason;
    };
    // One byte less than a header is too short, while exactly a header gets further and fails on
    // its body. The last two cases keep the size and spoil the checksum as well, yet must be
    // reported as bad magic, so that check has to come first.
    const Case cases[] = {
        {"empty", [](std::string& s) { s.clear(); }, "too short"},
        {"cut in the header", [](std::string& s) { s.resize(kHeaderSize - 1); }, "too short"},
        {"header only", [](std::string& s) { s.resize(kHeaderSize); }, "body"},
        {"cut in the body", [](std::string& s) { s.pop_back(); }, "body bytes"},
        {"trailing byte", [](std::string& s) { s.push_back('\0'); }, "body bytes"},
        {"not ours", [](std::string& s) { s.replace(0, 4, "{\"a\""); }, "magic"},
        {"all zero", [](std::string& s) { s.assign(s.size(), '\0'); }, "magic"},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        c.damage(bad);
        const auto d = Decode(bad);
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_THAT(d.error, HasSubstr(c.reason)) << c.what;
    }
    // The second argument is a size limit. One byte below the image's size is enough to refuse an
    // otherwise good image.
    EXPECT_THAT(Decode(good, good.size() - 1).error, HasSubstr("more than"));
}

// Bodies a checksum cannot catch: written on purpose, or by a broken build.
class Body {
public:
    Body& U8(std::uint8_t v) {
        bytes_.push_back(static_cast<char>(v));
        return *this;
    }
    Body& U32(std::uint32_t v) {
        // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    // Writes the length, then the bytes. Cases that need a false length call U32 directly instead.
    Body& Str(std::string_view s) {
        U32(static_cast<std::uint32_t>(s.size()));
        bytes_.append(s);
        return *this;
    }
    // A record is a type byte, the key, then the value. Type 0 is an int; the string case below
    // uses 2.
    Body& IntRecord(std::string_view key, std::uint32_t v) { return U8(0).Str(key).U32(v); }
    std::string Sealed(std::uint32_t version = plat::prefs_file::kVersion) const {
        // Room for the header comes first, and the body must be in place before sealing because
        // the checksum covers it.
        std::string image(kHeaderSize, '\0');
        image += bytes_;
        plat::prefs_file::SealHeader(image, 1);
        if (version != plat::prefs_file::kVersion) {
            // Re-sign by hand, as a newer build would.
            for (int i = 0; i < 4; ++i) image[4 + i] = static_cast<char>((version >> (8 * i)) & 0xFF);
            // Covers the first 20 bytes and then the body, leaving out the checksum's own four
            // bytes at offset 20. It must follow the version change, as bytes 4 to 7 are among
            // those covered.
            const std::uint32_t crc = plat::Crc32(image.substr(kHeaderSize), plat::Crc32(image.substr(0, 20)));
            for (int i = 0; i < 4; ++i) image[20 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
        }
        return image;
    }

private:
    // Holds the body without its header, so sealing leaves the builder unchanged.
    std::string bytes_;
};

TEST(PrefsFile, WellSignedButMalformedBodiesAreRefused) {
    struct Case {
        const char* what;
        std::string image;
        const char* reason;
    };
    // The first U32 is the record count. A length of 0xFFFFFF00 would wrap if added to an offset
    // in 32 bits and could then seem to fit. A repeated key counts as out of order because keys
    // must strictly rise. In the case with too few records, the second one claims a 5-byte key
    // with only 4 bytes left.
    const Case cases[] = {
        {"huge record count", Body().U32(0xFFFFFFFFu).Sealed(), "does not fit"},
        {"key longer than the body", Body().U32(1).U8(0).U32(1000).U32(0).Sealed(), "past the end"},
        {"string longer than the body", Body().U32(1).U8(2).Str("k").U32(0xFFFFFF00u).U32(0).Sealed(),
         "past the end"},
        {"unknown type", Body().U32(1).U8(9).Str("k").U32(0).Sealed(), "unknown type"},
        {"repeated key", Body().U32(2).IntRecord("k", 1).IntRecord("k", 2).Sealed(), "out of order"},
        {"unsorted keys", Body().U32(2).IntRecord("b", 1).IntRecord("a", 2).Sealed(), "out of order"},
        {"fewer records than counted", Body().U32(2).IntRecord("a", 1).U8(0).U32(5).U32(0).Sealed(), "past the end"},
        {"bytes after the records", Body().U32(1).IntRecord("a", 1).U8(0).Sealed(), "stray"},
        {"from a newer build", Body().U32(0).Sealed(2), "unsupported format version 2"},
    };
    for (const Case& c : cases) {
        const auto d = Decode(c.image);
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_THAT(d.error, HasSubstr(c.reason)) << c.what;
    }
    EXPECT_TRUE(Decode(Body().U32(2).IntRecord("a", 1).IntRecord("b", 2).Sealed()).ok) << "the builder itself is sound";
}

}  // namespace
