#pragma once
// The on-disk image of the preference store: one whole snapshot per file.
//
//   offset  size  field
//   0       4     magic "RVPF"
//   4       4     format version (u32, little-endian)
//   8       8     generation (u64), grows by at least one per commit
//   16      4     body length in bytes (u32)
//   20      4     CRC-32 of bytes 0..19 followed by the body
//   24      ...   body
//
// Body: u32 record count, then per record, sorted by key with no duplicates:
//   u8 type (0 int, 1 float, 2 string), u32 key length, key bytes, then the value:
//   int as i32, float as its u32 bit pattern, string as u32 length + bytes.
// Binary rather than text so any byte string and any float (NaN, -0) comes back
// bit for bit, and so a hostile body can be bounds-checked cheaply.
#include "platform/core/prefs_api.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat::prefs_file {

using Map = std::map<std::string, PrefValue, std::less<>>;

inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 24;
// Bigger files are refused unread; the store also refuses to write one.
inline constexpr std::size_t kMaxFileBytes = 4u << 20;

// The image of `map` with a blank header; SealHeader() completes it. Split so the
// checksum can be computed away from the main thread.
std::string EncodeUnsealed(const Map& map);
void SealHeader(std::string& image, std::uint64_t generation);

inline std::string Encode(const Map& map, std::uint64_t generation) {
    std::string image = EncodeUnsealed(map);
    SealHeader(image, generation);
    return image;
}

struct Decoded {
    bool ok = false;
    std::string error;  // why the image was refused, for the log
    std::uint64_t generation = 0;
    Map map;
};

Decoded Decode(std::string_view image, std::size_t maxBytes = kMaxFileBytes);

}  // namespace plat::prefs_file
