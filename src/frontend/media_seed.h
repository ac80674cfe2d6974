#pragma once
// Seeds and random numbers for the picture and sound generators. Everything here is
// defined bit for bit (no std distributions), so a name makes the same asset on every
// machine and build.
#include <cstdint>
#include <string_view>

namespace fe::media {

// FNV-1a of the asset name: the seed of everything drawn or played for it.
constexpr std::uint32_t NameSeed(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

// A well-mixed 32-bit hash (for lattice noise and per-cell choices).
constexpr std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

constexpr std::uint32_t Hash(std::uint32_t a, std::uint32_t b) { return Hash(a ^ Hash(b + 0x9e3779b9u)); }

// splitmix64: tiny, fast and good enough for art and noise.
class Rng {
public:
    explicit constexpr Rng(std::uint64_t seed) : state_(seed * 0x9e3779b97f4a7c15ull + 1) {}
    constexpr std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    constexpr float Uniform() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
    constexpr float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
    // Uniform in [-1, 1): white noise samples.
    constexpr float Signed() { return Uniform() * 2.0f - 1.0f; }
    constexpr int Int(int lo, int hiInclusive) {
        const auto span = static_cast<std::uint64_t>(hiInclusive - lo + 1);
        return lo + static_cast<int>(Next() % span);
    }

private:
    std::uint64_t state_;
};

}  // namespace fe::media
