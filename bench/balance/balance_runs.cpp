/*
 * Plays seeded games without a window and boils them down to figures. RunGun calls OneRun once per
 * seed, and each run builds its own engine. The cause of death is read from the game's log
 * messages through a sink, matched by tag and wording, so rewording those messages changes the
 * results. LaidSets watches the controller after each step, so that the set named in a fatal
 * message can be traced to the stage that laid it. Summarise and ToJson then give the JSON whose
 * keys the table and the report read.
 */
#include "balance_runs.h"

#include "content/run_scene.h"
#include "content/scenes.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "run/game_play.h"
#include "state/game_manager.h"
#include "state/pref_keys.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

namespace balance {
namespace {

// "/Set5/Stall" or ".../Set5/..." -> "Set5"
std::string SetOf(std::string_view msg) {
    // In "/Set5/Stall" the match is at 0 and the next slash at 5, so four characters from 1 give
    // "Set5". With no later slash the rest of the message is taken, and with no "/Set" the result
    // is empty.
    const auto at = msg.find("/Set");
    if (at == std::string_view::npos) return {};
    const auto end = msg.find('/', at + 1);
    return std::string(msg.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1));
}

// The sets the run has laid so far with the stage that laid each, read off the run
// controller after every frame (it adds at most one set a frame).
class LaidSets {
public:
    // Must run after every step: it records one set per change of SetsCount, and randSetNum holds
    // only the current pick.
    void Watch(const game::GamePlay& gp) {
        if (gp.SetsCount == seen_) return;
        // Before the pools: the opening set, then set 0 (see GamePlay::AddNewSet).
        if (seen_ < 0) {
            laid_.emplace_back("Set17", "start");
        } else if (seen_ == 0) {
            laid_.emplace_back("Set0", "start");
        } else {
            // seen_ still holds the count from before this set, and that is the number the stage
            // is looked up by.
            laid_.emplace_back(fmt::format("Set{}", gp.randSetNum),
                               fmt::format("level_{}", game::StagePoolFor(seen_)));
        }
        seen_ = gp.SetsCount;
    }
    // The latest laying of that set is the one the hero met: sets are laid only a few
    // ahead of the hero, and a pool does not lay the same set twice in a row.
    std::string PoolOf(const std::string& set) const {
        if (set == "Set18") return "start";  // the street the run begins on
        for (auto it = laid_.rbegin(); it != laid_.rend(); ++it)
            if (it->first == set) return it->second;
        return {};
    }

private:
    int seen_ = -1;
    std::vector<std::pair<std::string, std::string>> laid_;
};

}  // namespace

// Ends when the log says the run is over or after maxFrames steps, whichever comes first.
RunResult OneRun(int gun, std::uint64_t seed, std::uint64_t maxFrames) {
    plat::SceneRegistry registry;
    game::RegisterScenes(registry);
    plat::EngineOptions opt;
    opt.seed = seed;
    opt.assetsDir = RV_ASSET_DIR;
    plat::Engine engine(registry, opt);
    // The prefs must be in place before the scene loads.
    engine.prefs().SetInt(game::keys::FirstTime, 1);
    engine.prefs().SetInt(game::keys::PresentGun, gun);
    engine.prefs().SetInt(game::keys::RetryMode, 1);  // straight into the run, no jump video
    engine.prefs().SetInt(game::keys::MusicOn, 1);
    engine.prefs().SetInt(game::keys::VibrationOn, 1);
    engine.SetInputSource(game::MakeAutoplay(seed));

    RunResult r;
    r.seed = seed;
    bool over = false;
    std::string copSet;  // the set of the cop whose zone the hero entered last
    // Added before the scene loads, so messages from loading are seen too. It captures locals by
    // reference and so has to be removed before they go.
    const int sink = plat::log::AddSink([&](plat::log::Level, std::string_view tag, std::string_view msg) {
        if (over) return;
        if (tag == "TargetAnimController" && msg.find("wounded") != std::string_view::npos) {
            ++r.wounds;
            const game::GamePlay* gp = game::GamePlay::instance.Get();
            r.woundsAt.push_back(gp ? gp->distanceTravelled : 0);
        }
        // The first cause found stands. After it, only wounds and the end of the run are still
        // noted.
        if (r.cause != kSurvived) {
            if (tag == "GamePlay" && msg.rfind("run over", 0) == 0) over = true;
            return;
        }
        if (tag == "CopShooter") copSet = SetOf(msg);
        if (tag == "PlayerCollideCheck") r.cause = kCrash;
        if (tag == "TargetAnimController" && msg.find("shot the wounded") != std::string_view::npos)
            r.cause = kGunman;
        if (r.cause != kSurvived) r.where = SetOf(msg);
        if (tag == "TargetAnim") {
            r.cause = kCop;
            // A cop's shot takes its set from the last CopShooter message, not from this one.
            r.where = copSet;
        }
        if (tag == "GamePlay" && msg.rfind("run over", 0) == 0) over = true;
    });
    LaidSets laid;
    engine.LoadSceneNow(game::kRunScene);
    for (std::uint64_t f = 0; f < maxFrames && !over; ++f) {
        engine.Step();
        if (const auto* gp = game::GamePlay::instance.Get()) laid.Watch(*gp);
    }
    plat::log::RemoveSink(sink);
    // Out of frames before the end was logged, so the run counts as survived.
    if (!over) r.cause = kSurvived;
    if (r.cause != kSurvived && !r.where.empty()) r.pool = laid.PoolOf(r.where);
    if (const auto* gp = game::GamePlay::instance.Get()) {
        r.distance = gp->distanceTravelled;
        r.kills = gp->deadCount;
    }
    // Worked out from distance and kills, so both must be filled in first.
    r.gold = game::GameManager::EndScore(r.distance, r.kills, false);
    return r;
}

nlohmann::json Summarise(int gun, const std::vector<RunResult>& runs, double seconds) {
    double distance = 0, kills = 0, wounds = 0, gold = 0;
    int causes[kCauses] = {};
    int best = 0;
    std::map<std::string, int> where;
    for (const RunResult& r : runs) {
        distance += r.distance;
        kills += r.kills;
        wounds += r.wounds;
        gold += r.gold;
        ++causes[r.cause];
        best = std::max(best, r.distance);
        if (!r.where.empty()) ++where[r.where];
    }
    // A double, so the shares below are not cut to whole numbers; 1 for an empty list avoids
    // dividing by zero.
    const double n = runs.empty() ? 1.0 : static_cast<double>(runs.size());
    nlohmann::json j{{"gun", gun},
                     {"runs", runs.size()},
                     {"distance", distance / n},
                     {"bestDistance", best},
                     {"kills", kills / n},
                     {"wounds", wounds / n},
                     {"gold", gold / n},
                     {"seconds", seconds}};
    // Shares from 0 to 1: 75 crashes in 300 runs give 0.25.
    for (int c = 0; c < kCauses; ++c) j["ends"][kCauseNames[c]] = causes[c] / n;
    // The sets that end the most runs, worst first.
    std::vector<std::pair<int, std::string>> worst;
    for (const auto& [set, count] : where) worst.emplace_back(count, set);
    // Sorts by count, then by name in descending text order, so ties come out the same each time.
    std::sort(worst.begin(), worst.end(), std::greater<>());
    j["deadliestSets"] = nlohmann::json::array();
    // At most three are kept. With 45 of 300 runs ended by Set5, the text is "Set5 15%".
    for (std::size_t i = 0; i < worst.size() && i < 3; ++i)
        j["deadliestSets"].push_back(fmt::format("{} {:.0f}%", worst[i].second, 100.0 * worst[i].first / n));
    return j;
}

// WriteReportData picks its CSV columns by these keys, so a renamed key must change there too.
// woundsAt goes to the JSON only.
nlohmann::json ToJson(int gun, const RunResult& run) {
    return {{"gun", gun},           {"seed", run.seed},   {"distance", run.distance},
            {"kills", run.kills},   {"wounds", run.wounds}, {"gold", run.gold},
            {"end", kCauseNames[run.cause]}, {"set", run.where}, {"pool", run.pool},
            {"woundsAt", run.woundsAt}};
}

// Run i depends on seed + i and not on the gun, so guns started with the same seed play the same
// list of seeds.
std::vector<RunResult> RunGun(int gun, int runs, std::uint64_t seed, std::uint64_t maxFrames,
                              const std::function<void()>& onRun) {
    std::vector<RunResult> results;
    for (int i = 0; i < runs; ++i) {
        results.push_back(OneRun(gun, seed + static_cast<std::uint64_t>(i), maxFrames));
        if (onRun) onRun();
    }
    return results;
}

}  // namespace balance
