// Balance runs: many seeded headless runs of the run scene with the autoplay bot, per
// gun, each until the hero's first death. Prints, per gun, the mean distance, kills,
// wounds and gold of a run and what ended it, so a designer can judge the tuning.
//
//   railvisor_balance --runs 300 --guns 0,1,2,3,4,5 [--seed 1] [--max-frames 27000] [--json]
//
// Each gun runs in its own process (the engine is single-threaded), all at once.
#include "content/run_scene.h"
#include "content/scenes.h"
#include "platform/core/log.h"
#include "platform/data/json_text.h"
#include "platform/engine/engine.h"
#include "run/game_play.h"
#include "state/game_manager.h"
#include "state/pref_keys.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <cstdio>
#include <string>
#include <vector>

namespace {

enum Cause { kCrash, kGunman, kCop, kSurvived, kCauses };
constexpr const char* kCauseNames[kCauses] = {"crash", "gunman", "cop", "survived"};

struct RunResult {
    int distance = 0, kills = 0, wounds = 0, gold = 0;
    Cause cause = kSurvived;
    std::string where;  // the set the fatal crash or shot came from ("Set5"), when known
};

// "/Set5/Stall" or ".../Set5/..." -> "Set5"
std::string SetOf(std::string_view msg) {
    const auto at = msg.find("/Set");
    if (at == std::string_view::npos) return {};
    const auto end = msg.find('/', at + 1);
    return std::string(msg.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1));
}

RunResult OneRun(int gun, std::uint64_t seed, std::uint64_t maxFrames) {
    plat::SceneRegistry registry;
    game::RegisterScenes(registry);
    plat::EngineOptions opt;
    opt.seed = seed;
    opt.assetsDir = RV_ASSET_DIR;
    plat::Engine engine(registry, opt);
    engine.prefs().SetInt(game::keys::FirstTime, 1);
    engine.prefs().SetInt(game::keys::PresentGun, gun);
    engine.prefs().SetInt(game::keys::RetryMode, 1);  // straight into the run, no jump video
    engine.prefs().SetInt(game::keys::MusicOn, 1);
    engine.prefs().SetInt(game::keys::VibrationOn, 1);
    engine.SetInputSource(game::MakeAutoplay(seed));

    RunResult r;
    bool over = false;
    const int sink = plat::log::AddSink([&](plat::log::Level, std::string_view tag, std::string_view msg) {
        if (over) return;
        if (tag == "TargetAnimController" && msg.find("wounded") != std::string_view::npos) ++r.wounds;
        if (r.cause != kSurvived) {
            if (tag == "GamePlay" && msg.rfind("run over", 0) == 0) over = true;
            return;
        }
        if (tag == "PlayerCollideCheck") r.cause = kCrash;
        if (tag == "TargetAnim") r.cause = kCop;
        if (tag == "TargetAnimController" && msg.find("shot the wounded") != std::string_view::npos)
            r.cause = kGunman;
        if (r.cause != kSurvived) r.where = SetOf(msg);
        if (tag == "GamePlay" && msg.rfind("run over", 0) == 0) over = true;
    });
    engine.LoadSceneNow(game::kRunScene);
    for (std::uint64_t f = 0; f < maxFrames && !over; ++f) engine.Step();
    plat::log::RemoveSink(sink);
    if (!over) r.cause = kSurvived;
    if (const auto* gp = game::GamePlay::instance.Get()) {
        r.distance = gp->distanceTravelled;
        r.kills = gp->deadCount;
    }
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
    const double n = runs.empty() ? 1.0 : static_cast<double>(runs.size());
    nlohmann::json j{{"gun", gun},
                     {"runs", runs.size()},
                     {"distance", distance / n},
                     {"bestDistance", best},
                     {"kills", kills / n},
                     {"wounds", wounds / n},
                     {"gold", gold / n},
                     {"seconds", seconds}};
    for (int c = 0; c < kCauses; ++c) j["ends"][kCauseNames[c]] = causes[c] / n;
    // The sets that end the most runs, worst first.
    std::vector<std::pair<int, std::string>> worst;
    for (const auto& [set, count] : where) worst.emplace_back(count, set);
    std::sort(worst.begin(), worst.end(), std::greater<>());
    j["deadliestSets"] = nlohmann::json::array();
    for (std::size_t i = 0; i < worst.size() && i < 3; ++i)
        j["deadliestSets"].push_back(fmt::format("{} {:.0f}%", worst[i].second, 100.0 * worst[i].first / n));
    return j;
}

nlohmann::json RunGun(int gun, int runs, std::uint64_t seed, std::uint64_t maxFrames) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<RunResult> results;
    for (int i = 0; i < runs; ++i) results.push_back(OneRun(gun, seed + static_cast<std::uint64_t>(i), maxFrames));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return Summarise(gun, results, seconds);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Balance runs of the run scene with the autoplay bot"};
    int runs = 300;
    std::vector<int> guns{0, 1, 2, 3, 4, 5};
    std::uint64_t seed = 1, maxFrames = 27000;
    bool json = false;
    cli.add_option("--runs", runs, "runs per gun")->check(CLI::Range(1, 100000));
    cli.add_option("--guns", guns, "gun indices, 0 to 5")->delimiter(',')->check(CLI::Range(0, 5));
    cli.add_option("--seed", seed, "seed of the first run; run i uses seed + i");
    cli.add_option("--max-frames", maxFrames, "a run still alive after this many frames counts as survived");
    cli.add_flag("--json", json, "one JSON line per gun instead of a table");
    CLI11_PARSE(cli, argc, argv);
    plat::log::SetConsoleLevel(plat::log::Level::Error);

    struct Child {
        int gun;
        pid_t pid;
        int fd;
    };
    std::vector<Child> children;
    for (int gun : guns) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::perror("pipe");
            return 1;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 1;
        }
        if (pid == 0) {
            close(fds[0]);
            const std::string line = plat::JsonText(RunGun(gun, runs, seed, maxFrames)) + "\n";
            const ssize_t wrote = write(fds[1], line.data(), line.size());
            _exit(wrote == static_cast<ssize_t>(line.size()) ? 0 : 1);
        }
        close(fds[1]);
        children.push_back({gun, pid, fds[0]});
    }

    int failed = 0;
    if (!json)
        fmt::print("{:>3} {:>5} {:>9} {:>8} {:>6} {:>6} {:>6} {:>7} {:>7} {:>7} {:>8}  {}\n", "gun", "runs", "distance",
                   "best", "kills", "wounds", "gold", "crash", "gunman", "cop", "survived", "deadliest sets");
    for (const Child& c : children) {
        std::string text;
        char buf[4096];
        for (ssize_t n; (n = read(c.fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
        close(c.fd);
        int status = 0;
        waitpid(c.pid, &status, 0);
        const auto j = nlohmann::json::parse(text, nullptr, false);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || j.is_discarded()) {
            fmt::print(stderr, "gun {}: the balance runs failed\n", c.gun);
            ++failed;
            continue;
        }
        if (json) {
            fmt::print("{}\n", plat::JsonText(j));
            continue;
        }
        const auto& e = j["ends"];
        std::string worst;
        for (const auto& w : j["deadliestSets"]) worst += (worst.empty() ? "" : ", ") + w.get<std::string>();
        fmt::print("{:>3} {:>5} {:>9.0f} {:>8} {:>6.1f} {:>6.2f} {:>6.1f} {:>6.0f}% {:>6.0f}% {:>6.0f}% {:>7.0f}%  {}\n",
                   j["gun"].get<int>(), j["runs"].get<int>(), j["distance"].get<double>(), j["bestDistance"].get<int>(),
                   j["kills"].get<double>(), j["wounds"].get<double>(), j["gold"].get<double>(),
                   100 * e["crash"].get<double>(), 100 * e["gunman"].get<double>(), 100 * e["cop"].get<double>(),
                   100 * e["survived"].get<double>(), worst);
    }
    return failed ? 1 : 0;
}
