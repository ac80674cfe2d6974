#pragma once
// One seeded autoplay run of the run scene until the hero's first death, and the per-gun
// figures of many of them.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace balance {

enum Cause { kCrash, kGunman, kCop, kSurvived, kCauses };
inline constexpr const char* kCauseNames[kCauses] = {"crash", "gunman", "cop", "survived"};

struct RunResult {
    std::uint64_t seed = 0;
    int distance = 0, kills = 0, wounds = 0, gold = 0;
    Cause cause = kSurvived;
    std::string where;         // the set the fatal crash or shot came from ("Set5"), when known
    std::string pool;          // the stage pool that laid that set ("level_3", "start"), when known
    std::vector<int> woundsAt;  // the distance of every wound
};

RunResult OneRun(int gun, std::uint64_t seed, std::uint64_t maxFrames);

// The figures the table prints (means per run, what ended the runs, the deadliest sets).
nlohmann::json Summarise(int gun, const std::vector<RunResult>& runs, double seconds);

nlohmann::json ToJson(int gun, const RunResult& run);

// Runs seed, seed + 1, ... for one gun; onRun is called after each.
std::vector<RunResult> RunGun(int gun, int runs, std::uint64_t seed, std::uint64_t maxFrames,
                              const std::function<void()>& onRun);

}  // namespace balance
