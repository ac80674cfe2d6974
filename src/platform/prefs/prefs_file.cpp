/*
 * Turns a preference map into one byte image and back. Encoding has two steps: the body is built
 * behind a zeroed header, then sealing writes the header fields and the checksum in place, so the
 * body must not change afterwards. Decoding runs from cheap header tests to the checksum and then
 * to the records, and stops at the first thing that does not fit. It returns either the whole map
 * or a refusal with a reason, without throwing for malformed input.
 */
#include "platform/prefs/prefs_file.h"

#include "platform/prefs/crc32.h"

#include <fmt/format.h>

#include <bit>
#include <cstring>
#include <type_traits>

namespace plat::prefs_file {
namespace {

constexpr char kMagic[4] = {'R', 'V', 'P', 'F'};
constexpr std::size_t kChecksumOffset = 20;

// The type byte is the PrefValue alternative index.
enum : std::uint8_t { kInt = 0, kFloat = 1, kString = 2 };
// EncodeUnsealed() writes value.index() as the type byte, so reordering the variant would change
// the meaning of files already saved; this stops the build instead.
static_assert(std::is_same_v<std::variant_alternative_t<kInt, PrefValue>, int> &&
              std::is_same_v<std::variant_alternative_t<kFloat, PrefValue>, float> &&
              std::is_same_v<std::variant_alternative_t<kString, PrefValue>, std::string>);

void PutU32(std::string& out, std::uint32_t v) {
    char b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFFu);
    out.append(b, 4);
}

void StoreU32(char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xFFu);
}

void StoreU64(char* at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xFFu);
}

// Callers must have checked that `width` bytes exist at `at`. The cast to unsigned char keeps
// bytes from 0x80 up from sign-extending over the higher ones. Bytes 2C 01 00 00 give 0x2C + (0x01
// << 8) = 300.
std::uint64_t LoadLE(std::string_view bytes, std::size_t at, int width) {
    std::uint64_t v = 0;
    for (int i = 0; i < width; ++i)
        v |= std::uint64_t{static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)])} << (8 * i);
    return v;
}

// Chains two CRC runs to step over the checksum field itself, so the result is the same before and
// after that field is filled in. Needs at least kHeaderSize bytes, or substr throws.
std::uint32_t Checksum(std::string_view image) {
    return Crc32(image.substr(kHeaderSize), Crc32(image.substr(0, kChecksumOffset)));
}

// Reads the body front to back; every length is checked against what is left, so a
// damaged count or length can neither overrun nor make us allocate more than the file.
class Reader {
public:
    explicit Reader(std::string_view body) : rest_(body) {}
    bool U8(std::uint8_t& v) {
        if (rest_.empty()) return false;
        v = static_cast<std::uint8_t>(rest_[0]);
        rest_.remove_prefix(1);
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (rest_.size() < 4) return false;
        v = static_cast<std::uint32_t>(LoadLE(rest_, 0, 4));
        rest_.remove_prefix(4);
        return true;
    }
    // The result is a view into the image, not a copy, so Decode() copies what it keeps. A failed
    // read consumes nothing.
    bool Bytes(std::uint32_t n, std::string_view& v) {
        if (rest_.size() < n) return false;
        v = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return true;
    }
    std::size_t left() const { return rest_.size(); }

private:
    std::string_view rest_;
};

// Returns a fresh result, so records decoded before the fault are dropped with the local map.
Decoded Refuse(std::string why) {
    Decoded d;
    d.error = std::move(why);
    return d;
}

}  // namespace

std::string EncodeUnsealed(const Map& map) {
    // Adds up the final size to avoid regrowing: an int under "lvl" takes 24 + 4 + (1 + 4 + 3 + 4)
    // = 40 bytes. For a string, the last 4 hold its length.
    std::size_t size = kHeaderSize + 4;
    for (const auto& [key, value] : map) {
        size += 1 + 4 + key.size() + 4;
        if (const auto* s = std::get_if<std::string>(&value)) size += s->size();
    }
    std::string out;
    out.reserve(size);
    out.append(kHeaderSize, '\0');
    PutU32(out, static_cast<std::uint32_t>(map.size()));
    for (const auto& [key, value] : map) {
        out.push_back(static_cast<char>(value.index()));
        PutU32(out, static_cast<std::uint32_t>(key.size()));
        out.append(key);
        if (const auto* i = std::get_if<int>(&value)) {
            PutU32(out, static_cast<std::uint32_t>(*i));
        } else if (const auto* f = std::get_if<float>(&value)) {
            PutU32(out, std::bit_cast<std::uint32_t>(*f));
        } else {
            const auto& s = std::get<std::string>(value);
            PutU32(out, static_cast<std::uint32_t>(s.size()));
            out.append(s);
        }
    }
    return out;
}

void SealHeader(std::string& image, std::uint64_t generation) {
    std::memcpy(image.data(), kMagic, 4);
    StoreU32(image.data() + 4, kVersion);
    StoreU64(image.data() + 8, generation);
    StoreU32(image.data() + 16, static_cast<std::uint32_t>(image.size() - kHeaderSize));
    // Must come last, since the checksum covers the fields written above.
    StoreU32(image.data() + kChecksumOffset, Checksum(image));
}

Decoded Decode(std::string_view image, std::size_t maxBytes) {
    if (image.size() > maxBytes)
        return Refuse(fmt::format("file is {} bytes, more than the {} accepted", image.size(), maxBytes));
    if (image.size() < kHeaderSize)
        return Refuse(fmt::format("file is {} bytes, too short for a header", image.size()));
    if (std::memcmp(image.data(), kMagic, 4) != 0) return Refuse("not a preferences file (bad magic)");
    const auto version = LoadLE(image, 4, 4);
    // Tested before length and checksum, so another version is reported as such.
    if (version != kVersion) return Refuse(fmt::format("unsupported format version {}", version));
    const auto bodyLength = LoadLE(image, 16, 4);
    if (bodyLength != image.size() - kHeaderSize)
        return Refuse(fmt::format("header says {} body bytes, file has {}", bodyLength,
                                  image.size() - kHeaderSize));
    if (LoadLE(image, kChecksumOffset, 4) != Checksum(image)) return Refuse("checksum mismatch");

    Reader r(image.substr(kHeaderSize));
    std::uint32_t count = 0;
    if (!r.U32(count)) return Refuse("body too short for a record count");
    // Each record takes at least 9 bytes; refusing an impossible count up front keeps a
    // hostile file from turning into a long loop.
    if (count > r.left() / 9) return Refuse(fmt::format("record count {} does not fit the body", count));

    Decoded d;
    d.generation = LoadLE(image, 8, 8);
    for (std::uint32_t n = 0; n < count; ++n) {
        std::uint8_t type = 0;
        std::uint32_t keyLength = 0, raw = 0;
        std::string_view key;
        if (!r.U8(type) || !r.U32(keyLength) || !r.Bytes(keyLength, key) || !r.U32(raw))
            return Refuse(fmt::format("record {} runs past the end of the body", n));
        // Keys must strictly increase, which also makes the end() hint below correct.
        if (!d.map.empty() && !(d.map.rbegin()->first < key))
            return Refuse(fmt::format("record {} is out of order or repeats a key", n));
        PrefValue value;
        switch (type) {
            // The unsigned value wraps back to the stored int: 0xFFFFFFFF becomes -1.
            case kInt: value = static_cast<int>(raw); break;
            case kFloat: value = std::bit_cast<float>(raw); break;
            case kString: {
                std::string_view s;
                if (!r.Bytes(raw, s)) return Refuse(fmt::format("record {} runs past the end of the body", n));
                value = std::string(s);
                break;
            }
            default: return Refuse(fmt::format("record {} has unknown type {}", n, type));
        }
        d.map.emplace_hint(d.map.end(), std::string(key), std::move(value));
    }
    if (r.left() != 0) return Refuse(fmt::format("{} stray bytes after the last record", r.left()));
    d.ok = true;
    return d;
}

}  // namespace plat::prefs_file
