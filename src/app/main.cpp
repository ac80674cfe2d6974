// The game executable. Without --headless it opens the desktop window; headless it is
// the probe: run a scene for a number of frames with a seed, a clock, an ad mode, a data
// directory and an input script, then dump what happened.
#include "app/exit_codes.h"
#include "app/replay.h"
#include "content/content_check.h"
#include "content/scenes.h"
#include "frontend/desktop.h"
#include "platform/core/log.h"
#include "platform/core/plain_file.h"
#include "platform/data/json_text.h"
#include "platform/data/text_assets.h"
#include "platform/engine/engine.h"
#include "platform/engine/local_services.h"
#include "platform/engine/probe.h"
#include "platform/prefs/preference_store.h"
#include "rewards/pass_phrase.h"
#include "run/buildings_movements.h"
#include "run/game_play.h"
#include "state/data_check.h"

#include <chrono>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <iostream>
#include <limits>

#include <termios.h>
#include <unistd.h>

namespace {

int CheckData(const std::string& dir) {
    std::filesystem::path root = dir.empty() ? plat::DefaultAssetRoot(RV_ASSET_DIR) : std::filesystem::path(dir);
    plat::DirectoryTextAssets assets(root);
    auto problems = game::CheckGameData(assets, game::SetTemplateCount());
    for (auto& p : game::CheckContentData(assets)) problems.push_back(std::move(p));
    for (const auto& p : problems) std::cout << p << '\n';
    if (problems.empty()) std::cout << "data in " << root.string() << " is good\n";
    return problems.empty() ? 0 : 1;
}

// Room for a soak's script of a million frames; /dev/zero or a stray video is refused.
constexpr std::size_t kMaxInputScriptBytes = std::size_t{64} << 20;
// A script with a problem on every line is not worth reading to the end.
constexpr std::size_t kMaxScriptProblemsShown = 20;

// CLI11 reads "-1" into an unsigned number as 2^64 - 1 and a number past 2^64 as the
// largest one; a seed or a frame count must be written as the whole number it is.
CLI::Validator WholeNumber(std::uint64_t max = std::numeric_limits<std::uint64_t>::max()) {
    return CLI::Validator(
        [max](std::string& text) -> std::string {
            std::uint64_t v = 0;
            const char* end = text.data() + text.size();
            auto [p, ec] = std::from_chars(text.data(), end, v);
            if (text.empty() || ec != std::errc() || p != end || v > max)
                return fmt::format("\"{}\" is not a whole number from 0 to {}", plat::log::Shorten(text, 64), max);
            return {};
        },
        max == std::numeric_limits<std::uint64_t>::max() ? "" : fmt::format("UINT in [0 - {}]", max));
}

// Exactly WxH in decimal digits, each 1..16384.
std::optional<std::pair<int, int>> ParseScreenSize(std::string_view text) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto side = [](std::string_view digits) -> std::optional<int> {
        int v = 0;
        const char* end = digits.data() + digits.size();
        auto [p, ec] = std::from_chars(digits.data(), end, v);
        if (digits.empty() || digits.front() == '-' || ec != std::errc() || p != end || v < 1 || v > 16384)
            return std::nullopt;
        return v;
    };
    auto w = side(text.substr(0, x)), h = side(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return std::pair{*w, *h};
}

// The input script, or why there is none: one line on stderr each.
std::optional<std::vector<plat::ScriptAction>> LoadInputScript(const std::string& path) {
    const plat::PlainFile file = plat::ReadPlainFile(path, kMaxInputScriptBytes);
    if (!file) {
        std::cerr << "--input: cannot read " << path << ": " << plat::PlainFileProblem(file, kMaxInputScriptBytes)
                  << '\n';
        return std::nullopt;
    }
    auto parsed = plat::ParseInputScript(file.text);
    const std::size_t shown = std::min(parsed.errors.size(), kMaxScriptProblemsShown);
    for (std::size_t i = 0; i < shown; ++i) std::cerr << path << ": " << plat::log::Shorten(parsed.errors[i]) << '\n';
    if (parsed.errors.size() > shown)
        std::cerr << path << ": and " << parsed.errors.size() - shown << " more problems\n";
    if (!parsed.errors.empty()) return std::nullopt;
    return std::move(parsed.actions);
}

// Prints the hash for the staff pass setting of one line read from standard input. A
// terminal does not echo the phrase; over 1024 bytes is refused rather than cut, since a cut
// phrase would never match what staff type.
int HashPassPhraseCommand() {
    constexpr std::size_t kMaxLine = 1024;
    termios saved{};
    const bool tty = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        std::cerr << "pass phrase: " << std::flush;
    }
    // Room for a "\r" and one byte more, enough to tell an overlong line.
    std::string phrase;
    for (char c; phrase.size() <= kMaxLine + 1 && std::cin.get(c) && c != '\n';) phrase.push_back(c);
    if (tty) {
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &saved);
        std::cerr << '\n';
    }
    if (!phrase.empty() && phrase.back() == '\r') phrase.pop_back();
    if (phrase.size() > kMaxLine) {
        std::cerr << "--hash-pass-phrase: the pass phrase is longer than " << kMaxLine << " bytes\n";
        return app::kExitUsage;
    }
    if (phrase.empty()) {
        std::cerr << "--hash-pass-phrase: the pass phrase is empty; type it on one line of standard input\n";
        return app::kExitUsage;
    }
    auto hash = game::HashPassPhrase(phrase);
    if (!hash) return app::kExitFailure;  // the hasher has written why on stderr
    if (!(std::cout << *hash << '\n' << std::flush)) {
        std::cerr << "--hash-pass-phrase: cannot write the hash to standard output\n";
        return app::kExitFailure;
    }
    return app::kExitOk;
}

// The run's state for the desktop's debug overlay.
std::vector<std::string> RunStateLines(plat::Engine& engine) {
    game::GamePlay* gp = game::GamePlay::instance.Get();
    if (!gp || !engine.scene() || &gp->scene() != engine.scene()) return {};
    int sets = 0;
    for (const auto& root : engine.scene()->roots())
        if (root->activeInHierarchy() && root->GetComponent<game::BuildingsMovements>()) ++sets;
    return {fmt::format("run: ongoing {}, buildings moving {}, speed {:.1f}", gp->gameOngoing, gp->BuildingsPan,
                        gp->speed),
            fmt::format("distance {}, bullets {}, sets alive {}", gp->distanceTravelled, gp->bulletsCount, sets)};
}

// The desktop keeps this many of its last runs, so a player can send one with a report.
constexpr std::size_t kKeptDesktopReplays = 5;

std::filesystem::path AssetRoot(const plat::EngineOptions& options) {
    return options.assetsDir.empty() ? plat::DefaultAssetRoot(RV_ASSET_DIR) : options.assetsDir;
}

// --replay: the recorded run's seed, clock, screen, ads, scene and length replace the
// flags'. Its data stays in memory so playing it back never touches the player's own.
std::optional<app::LoadedReplay> LoadReplayInto(const std::string& path, plat::EngineOptions& options,
                                                std::string& sceneName, std::uint64_t& frames, bool framesGiven) {
    auto replay = app::LoadReplay(path, RV_VERSION, app::DataChecksum(AssetRoot(options)));
    if (!replay) return std::nullopt;
    const app::ReplayHeader& h = replay->header;
    auto ads = plat::ParseAdsMode(h.ads);
    if (!ads) {
        std::cerr << "--replay: " << path << " names an unknown ad mode \"" << plat::log::Shorten(h.ads, 32) << "\"\n";
        return std::nullopt;
    }
    options.ads = *ads;
    options.seed = h.seed;
    options.clockStart = h.clock;
    options.screenWidth = h.screenWidth;
    options.screenHeight = h.screenHeight;
    options.dataDir.reset();
    sceneName = h.scene;
    if (!framesGiven && h.frames) frames = *h.frames;
    return replay;
}

// The recorded preferences replace whatever the store starts with.
bool ApplyReplayPrefs(plat::Engine& engine, const app::ReplayHeader& header) {
    engine.prefs().DeleteAll();
    for (const auto& p : header.prefs) {
        std::string error;
        if (!plat::ApplyPrefAssignment(engine.prefs(), p, error)) {
            std::cerr << "--replay: " << plat::log::Shorten(error) << '\n';
            return false;
        }
    }
    return true;
}

// Where the desktop keeps this run's replay: a new file in <data>/replays, named by the
// machine's date so the oldest go first when only the newest few are kept.
std::string DesktopReplayPath(const std::string& dataDir) {
    if (dataDir.empty()) return {};
    const std::filesystem::path dir = std::filesystem::path(dataDir) / "replays";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        plat::log::Warn("replay", "cannot make {}: {}; this run is not kept", dir.string(), ec.message());
        return {};
    }
    // One slot is kept for the run about to start.
    app::PruneReplays(dir, kKeptDesktopReplays - 1);
    std::string stamp = plat::SystemClock().Now().ToString();
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    return (dir / fmt::format("{}-{}.replay", stamp, ::getpid())).string();
}

// --record (or the desktop's own keeping): the header now, the input as it is sampled.
std::shared_ptr<std::ofstream> StartRecording(const std::string& path, plat::Engine& engine,
                                              const std::string& sceneName, const std::string& adsText) {
    auto out = std::make_shared<std::ofstream>(path, std::ios::binary);
    app::ReplayHeader h;
    const plat::EngineOptions& o = engine.options();
    h.version = RV_VERSION;
    h.data = app::DataChecksum(AssetRoot(o));
    h.seed = o.seed;
    h.clock = *o.clockStart;
    h.screenWidth = o.screenWidth;
    h.screenHeight = o.screenHeight;
    h.ads = adsText;
    h.scene = sceneName;
    h.devices = engine.device().inputDevices();
    *out << app::ReplayHeaderText(h, engine.prefs()) << std::flush;
    if (!*out) {
        std::cerr << "--record: cannot write " << path << '\n';
        return nullptr;
    }
    return out;
}

// The run's length ends the replay; a replay that cannot be finished is said so.
bool FinishRecording(std::ofstream& out, const std::string& path, std::uint64_t frames) {
    out << "# frames " << frames << '\n' << std::flush;
    if (out) return true;
    plat::log::Error("replay", "cannot finish the replay {}", path);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    CLI::App cli{"Rail Visor: an on-rails shooter seen from inside the hero's helmet"};
    bool headless = false;
    std::string sceneName;
    std::uint64_t frames = 600;
    std::uint64_t seed = 1;
    std::string clockText, adsText = "ready", dataDir, inputFile, dumpFile, logLevel = "info";
    std::vector<std::string> prefs;
    bool autoplay = false;
    std::string screenText = "1280x720";
    std::string checkDir;
    std::string screenshot, frameStats;
    bool overlay = false;
    bool hashPassPhrase = false;
    std::string recordFile, replayFile;

    cli.add_flag("--headless", headless, "run without a window (the probe)");
    cli.add_option("--scene", sceneName, "scene to start in");
    auto* framesOption = cli.add_option("--frames", frames, "frames to run (headless default 600; the window runs until closed)")
                             ->check(WholeNumber(100000000));
    cli.add_option("--seed", seed, "seed of every random draw")->check(WholeNumber());
    auto* clockOption = cli.add_option("--clock", clockText, "local date and time at the first frame, e.g. 2019-07-18T10:00:00");
    cli.add_option("--ads", adsText, "ad service: ready|unready|offline|skip|fail")
        ->check(CLI::IsMember({"ready", "unready", "offline", "skip", "fail"}));
    cli.add_option("--data-dir", dataDir, "where the player's data lives (default $XDG_DATA_HOME/railvisor)");
    auto* inputOption = cli.add_option("--input", inputFile, "input script: one '<frame> <action> [args]' per line");
    cli.add_option("--dump", dumpFile, "write the observed state as JSON to this file");
    cli.add_option("--pref", prefs, "KEY=VALUE stored before the scene starts (repeatable)");
    cli.add_flag("--autoplay", autoplay, "let the bot play");
    auto* screenOption = cli.add_option("--screen", screenText, "device screen size WxH in pixels (the window's size by default)");
    cli.add_option("--screenshot", screenshot, "with the window: write a PNG of the last frame (use with --frames)");
    cli.add_option("--frame-stats", frameStats, "with the window: write each frame's work time in ms, one per line");
    cli.add_flag("--overlay", overlay, "with the window: show the debug overlay from the start (F3 toggles it)");
    auto* recordOption = cli.add_option("--record", recordFile, "write a replay of this run (its header and every frame's input) to FILE");
    auto* replayOption = cli.add_option("--replay", replayFile, "play back a replay written by --record, with its seed, clock, screen and preferences");
    replayOption->excludes(recordOption)->excludes(inputOption);
    for (const char* set : {"--seed", "--clock", "--screen", "--scene", "--ads", "--pref", "--autoplay", "--data-dir"})
        replayOption->excludes(set);
    cli.add_option("--log-level", logLevel, "debug|info|warn|error")->check(CLI::IsMember({"debug", "info", "warn", "error"}));
    auto* check = cli.add_option("--check-data", checkDir, "validate the authored data (in DIR, default the shipped assets) and exit")
                      ->expected(0, 1);
    cli.add_flag("--hash-pass-phrase", hashPassPhrase,
                 "read a staff pass phrase from one line of stdin, print its hash for the rewards.staffPassHash setting and exit");
    cli.set_version_flag("--version", "railvisor " RV_VERSION);
    // One line per bad flag, and the same exit status as the checks below.
    cli.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string(e.what()) + " (--help lists the flags)\n";
    });
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }

    using plat::log::Level;
    plat::log::SetConsoleLevel(logLevel == "debug" ? Level::Debug : logLevel == "warn" ? Level::Warn
                               : logLevel == "error" ? Level::Error : Level::Info);
    if (check->count() > 0) return CheckData(checkDir);
    if (hashPassPhrase) return HashPassPhraseCommand();

    plat::EngineOptions options;
    options.seed = seed;
    options.ads = *plat::ParseAdsMode(adsText);
    if (clockOption->count() > 0) {
        options.clockStart = plat::DateTime::Parse(clockText);
        if (!options.clockStart) {
            std::cerr << fmt::format(
                "--clock: \"{}\" is not a date and time like 2019-07-18T10:00:00 (years {} to {})\n",
                plat::log::Shorten(clockText, 64), plat::DateTime::kMinYear, plat::DateTime::kMaxYear);
            return app::kExitUsage;
        }
    }
    if (auto size = ParseScreenSize(screenText)) {
        options.screenWidth = size->first;
        options.screenHeight = size->second;
    } else {
        std::cerr << "--screen: \"" << plat::log::Shorten(screenText, 64)
                  << "\" is not a size like 1280x720 (each side 1 to 16384)\n";
        return app::kExitUsage;
    }
    std::string dir = dataDir.empty() ? plat::PreferenceStore::DefaultDataDir() : dataDir;
    if (!dir.empty()) options.dataDir = dir;

    std::optional<app::LoadedReplay> replay;
    if (replayOption->count() > 0) {
        replay = LoadReplayInto(replayFile, options, sceneName, frames, framesOption->count() > 0);
        if (!replay) return app::kExitUsage;
    }
    // A recorded run's clock is fixed at its start, so the replay can set the same one.
    if (!options.clockStart && (recordOption->count() > 0 || !headless)) options.clockStart = plat::SystemClock().Now();

    std::vector<plat::ScriptAction> script;
    if (replay) {
        script = std::move(replay->actions);
    } else if (inputOption->count() > 0) {
        auto loaded = LoadInputScript(inputFile);
        if (!loaded) return app::kExitUsage;
        script = std::move(*loaded);
    }

    plat::SceneRegistry registry;
    game::RegisterScenes(registry);
    if (sceneName.empty()) sceneName = game::FirstScene();
    if (!registry.Find(sceneName)) {
        std::cerr << "--scene: no scene named \"" << sceneName << "\"; scenes:";
        for (const auto& n : registry.Names()) std::cerr << ' ' << n;
        std::cerr << '\n';
        return app::kExitUsage;
    }

    std::unique_ptr<fe::Desktop> desktop;
    if (!headless) {
        fe::DesktopOptions d;
        if (framesOption->count() > 0 || (replay && replay->header.frames)) d.frames = frames;
        d.screenshot = screenshot;
        d.frameStats = frameStats;
        d.overlay = overlay;
        d.overlayLines = RunStateLines;
        d.startedAt = started;
        d.reportDevices = !replay;
        std::string error;
        desktop = fe::Desktop::Open(std::move(d), error);
        if (!desktop) {
            std::cerr << "cannot open the game's window: " << error << "; --headless runs without one\n";
            return app::kExitFailure;
        }
        if (screenOption->count() == 0 && !replay) {
            options.screenWidth = desktop->deviceWidth();
            options.screenHeight = desktop->deviceHeight();
        }
    } else if (!screenshot.empty() || !frameStats.empty()) {
        std::cerr << "--screenshot and --frame-stats need the window (drop --headless)\n";
        return app::kExitUsage;
    }

    plat::Engine engine(registry, options);
    for (const auto& p : prefs) {
        std::string error;
        if (!plat::ApplyPrefAssignment(engine.prefs(), p, error)) {
            std::cerr << plat::log::Shorten(error) << '\n';
            return app::kExitUsage;
        }
    }
    if (replay && !ApplyReplayPrefs(engine, replay->header)) return app::kExitUsage;
    if (replay)
        engine.device().SetInputDevices(replay->header.devices);
    else if (desktop)
        desktop->ReportDevices(engine);
    // The desktop keeps its last few runs unless told where to write this one.
    if (desktop && !replay && recordFile.empty()) recordFile = DesktopReplayPath(dir);
    std::shared_ptr<std::ofstream> recording;
    if (!recordFile.empty()) {
        recording = StartRecording(recordFile, engine, sceneName, adsText);
        if (!recording && recordOption->count() > 0) return app::kExitFailure;
    }
    // The bot replaces the player's devices and a script plays on top of either; a replay
    // replaces both. A recording sees whatever the engine is given.
    auto wrapInput = [&](std::unique_ptr<plat::InputSource> devices) {
        std::unique_ptr<plat::InputSource> input = std::move(devices);
        if (autoplay) input = game::MakeAutoplay(seed);
        if (replay) input.reset();
        if (!script.empty() || !inputFile.empty() || replay)
            input = std::make_unique<plat::ScriptedInput>(std::move(script), std::move(input));
        if (recording) input = std::make_unique<app::RecordingInput>(std::move(input), recording);
        return input;
    };
    int status = 0;
    if (desktop) {
        desktop->AttachInput(engine, wrapInput);
        engine.LoadSceneNow(sceneName);
        status = desktop->Run(engine);
    } else {
        engine.SetInputSource(wrapInput(nullptr));
        engine.LoadSceneNow(sceneName);
        engine.Run(frames);
    }

    if (recording && !FinishRecording(*recording, recordFile, engine.time().frameCount()) &&
        recordOption->count() > 0)
        status = app::kExitFailure;

    // Folded repeats are told before the dump, so its log events hold them too.
    plat::log::Flush();
    if (!dumpFile.empty()) {
        std::ofstream out(dumpFile);
        out << plat::JsonText(plat::DumpState(engine), 2) << '\n';
        if (!out) {
            std::cerr << "--dump: cannot write " << dumpFile << '\n';
            return app::kExitFailure;
        }
    }
    plat::log::Info("main", "ran {} frames of \"{}\"", engine.time().frameCount(),
                    engine.scene() ? engine.scene()->name() : "");
    return status;
}
