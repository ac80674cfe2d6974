/*
 * Computes the checksum one byte at a time, using a 256-entry table worked out at compile time.
 */
#include "platform/prefs/crc32.h"

#include <array>

namespace plat {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

}  // namespace

std::uint32_t Crc32(std::string_view bytes, std::uint32_t seed) {
    // Inverting the seed undoes the final inversion of the previous piece, so its state carries
    // on; seed 0 starts from all ones.
    std::uint32_t c = ~seed;
    for (char ch : bytes) c = kTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
    return ~c;
}

}  // namespace plat
