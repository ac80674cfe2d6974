// The game executable. Without --headless it opens the desktop window; headless it is
// the probe: run a scene for a number of frames with a seed, a clock, an ad mode, a data
// directory and an input script, then dump what happened.
#include "content/content_check.h"
#include "content/scenes.h"
#include "frontend/desktop.h"
#include "platform/core/log.h"
#include "platform/data/text_assets.h"
#include "platform/engine/engine.h"
#include "platform/engine/probe.h"
#include "platform/prefs/preference_store.h"
#include "rewards/pass_phrase.h"
#include "run/buildings_movements.h"
#include "run/game_play.h"
#include "state/data_check.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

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

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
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
        return 2;
    }
    if (phrase.empty()) {
        std::cerr << "--hash-pass-phrase: the pass phrase is empty; type it on one line of standard input\n";
        return 2;
    }
    auto hash = game::HashPassPhrase(phrase);
    if (!hash) return 1;  // the hasher has written why on stderr
    if (!(std::cout << *hash << '\n' << std::flush)) {
        std::cerr << "--hash-pass-phrase: cannot write the hash to standard output\n";
        return 1;
    }
    return 0;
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

}  // namespace

int main(int argc, char** argv) {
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

    cli.add_flag("--headless", headless, "run without a window (the probe)");
    cli.add_option("--scene", sceneName, "scene to start in");
    auto* framesOption = cli.add_option("--frames", frames, "frames to run (headless default 600; the window runs until closed)")->check(CLI::Range(std::uint64_t{0}, std::uint64_t{100000000}));
    cli.add_option("--seed", seed, "seed of every random draw");
    cli.add_option("--clock", clockText, "local date and time at the first frame, e.g. 2019-07-18T10:00:00");
    cli.add_option("--ads", adsText, "ad service: ready|unready|offline|skip|fail")
        ->check(CLI::IsMember({"ready", "unready", "offline", "skip", "fail"}));
    cli.add_option("--data-dir", dataDir, "where the player's data lives (default $XDG_DATA_HOME/railvisor)");
    cli.add_option("--input", inputFile, "input script: one '<frame> <action> [args]' per line");
    cli.add_option("--dump", dumpFile, "write the observed state as JSON to this file");
    cli.add_option("--pref", prefs, "KEY=VALUE stored before the scene starts (repeatable)");
    cli.add_flag("--autoplay", autoplay, "let the bot play");
    auto* screenOption = cli.add_option("--screen", screenText, "device screen size WxH in pixels (the window's size by default)");
    cli.add_option("--screenshot", screenshot, "with the window: write a PNG of the last frame (use with --frames)");
    cli.add_option("--frame-stats", frameStats, "with the window: write each frame's work time in ms, one per line");
    cli.add_flag("--overlay", overlay, "with the window: show the debug overlay from the start (F3 toggles it)");
    cli.add_option("--log-level", logLevel, "debug|info|warn|error")->check(CLI::IsMember({"debug", "info", "warn", "error"}));
    auto* check = cli.add_option("--check-data", checkDir, "validate the authored data (in DIR, default the shipped assets) and exit")
                      ->expected(0, 1);
    cli.add_flag("--hash-pass-phrase", hashPassPhrase,
                 "read a staff pass phrase from one line of stdin, print its hash for the rewards.staffPassHash setting and exit");
    cli.set_version_flag("--version", "railvisor " RV_VERSION);
    CLI11_PARSE(cli, argc, argv);

    using plat::log::Level;
    plat::log::SetConsoleLevel(logLevel == "debug" ? Level::Debug : logLevel == "warn" ? Level::Warn
                               : logLevel == "error" ? Level::Error : Level::Info);
    if (check->count() > 0) return CheckData(checkDir);
    if (hashPassPhrase) return HashPassPhraseCommand();

    plat::EngineOptions options;
    options.seed = seed;
    options.ads = *plat::ParseAdsMode(adsText);
    if (!clockText.empty()) {
        options.clockStart = plat::DateTime::Parse(clockText);
        if (!options.clockStart) {
            std::cerr << "--clock: \"" << clockText << "\" is not a date and time like 2019-07-18T10:00:00\n";
            return 2;
        }
    }
    if (int w = 0, h = 0; std::sscanf(screenText.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 16384 && h <= 16384) {
        options.screenWidth = w;
        options.screenHeight = h;
    } else {
        std::cerr << "--screen: \"" << screenText << "\" is not a size like 1280x720\n";
        return 2;
    }
    std::string dir = dataDir.empty() ? plat::PreferenceStore::DefaultDataDir() : dataDir;
    if (!dir.empty()) options.dataDir = dir;

    std::vector<plat::ScriptAction> script;
    if (!inputFile.empty()) {
        auto text = ReadFile(inputFile);
        if (!text) {
            std::cerr << "--input: cannot read " << inputFile << '\n';
            return 2;
        }
        auto parsed = plat::ParseInputScript(*text);
        for (const auto& e : parsed.errors) std::cerr << inputFile << ": " << e << '\n';
        if (!parsed.errors.empty()) return 2;
        script = std::move(parsed.actions);
    }

    plat::SceneRegistry registry;
    game::RegisterScenes(registry);
    if (sceneName.empty()) sceneName = game::FirstScene();
    if (!registry.Find(sceneName)) {
        std::cerr << "--scene: no scene named \"" << sceneName << "\"; scenes:";
        for (const auto& n : registry.Names()) std::cerr << ' ' << n;
        std::cerr << '\n';
        return 2;
    }

    std::unique_ptr<fe::Desktop> desktop;
    if (!headless) {
        fe::DesktopOptions d;
        if (framesOption->count() > 0) d.frames = frames;
        d.screenshot = screenshot;
        d.frameStats = frameStats;
        d.overlay = overlay;
        d.overlayLines = RunStateLines;
        std::string error;
        desktop = fe::Desktop::Open(std::move(d), error);
        if (!desktop) {
            std::cerr << "cannot open the game's window: " << error << "\n(--headless runs without one)\n";
            return 1;
        }
        if (screenOption->count() == 0) {
            options.screenWidth = desktop->deviceWidth();
            options.screenHeight = desktop->deviceHeight();
        }
    } else if (!screenshot.empty() || !frameStats.empty()) {
        std::cerr << "--screenshot and --frame-stats need the window (drop --headless)\n";
        return 2;
    }

    plat::Engine engine(registry, options);
    for (const auto& p : prefs) {
        std::string error;
        if (!plat::ApplyPrefAssignment(engine.prefs(), p, error)) {
            std::cerr << error << '\n';
            return 2;
        }
    }
    // The bot replaces the player's devices; a script plays on top of either.
    auto wrapInput = [&](std::unique_ptr<plat::InputSource> devices) {
        std::unique_ptr<plat::InputSource> input = std::move(devices);
        if (autoplay) input = game::MakeAutoplay(seed);
        if (!script.empty() || !inputFile.empty())
            input = std::make_unique<plat::ScriptedInput>(std::move(script), std::move(input));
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

    if (!dumpFile.empty()) {
        std::ofstream out(dumpFile);
        // A bad byte in a --pref value or an object name is replaced, not fatal.
        out << plat::DumpState(engine).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        if (!out) {
            std::cerr << "--dump: cannot write " << dumpFile << '\n';
            return 1;
        }
    }
    plat::log::Info("main", "ran {} frames of \"{}\"", engine.time().frameCount(),
                    engine.scene() ? engine.scene()->name() : "");
    return status;
}
