#pragma once
// CRC-32 (the zlib/PNG polynomial, reflected) used to catch damaged preference files.
#include <cstdint>
#include <string_view>

namespace plat {

// `seed` lets a checksum run over several pieces: Crc32(b, Crc32(a)) == Crc32(a + b).
std::uint32_t Crc32(std::string_view bytes, std::uint32_t seed = 0);

}  // namespace plat
