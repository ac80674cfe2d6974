#pragma once
// Replays: a recorded run is an input script whose comment lines carry what else the run
// depended on (version, data, seed, clock, screen, ads, scene, preferences), so a bug
// report can carry one file and the probe can play it back frame for frame.
#include "platform/engine/engine.h"
#include "platform/engine/probe.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

constexpr int kReplayFormat = 1;

// CRC-32 over the asset files the game reads, in path order, so a replay made with other
// data is told apart rather than drifting.
std::string DataChecksum(const std::filesystem::path& assetRoot);

struct ReplayHeader {
    int format = 0;
    std::string version, data, scene, ads = "ready";
    std::uint64_t seed = 1;
    std::optional<std::uint64_t> frames;
    plat::DateTime clock;
    int screenWidth = 0, screenHeight = 0;
    std::vector<std::string> prefs;  // KEY=VALUE, as --pref reads them
    // The player's devices at the start ("keyboard mouse gamepad", "none"): the game
    // names their controls. Older replays without the line had none.
    plat::InputDevices devices;
};

// "keyboard mouse", "none"; and back (nullopt for an unknown word).
std::string InputDevicesText(const plat::InputDevices& d);
std::optional<plat::InputDevices> ParseInputDevices(std::string_view text);

// Writes the header, then every frame's input as script lines, then the frame count.
class RecordingInput : public plat::InputSource {
public:
    RecordingInput(std::unique_ptr<plat::InputSource> inner, std::shared_ptr<std::ofstream> out);
    plat::InputState Sample(plat::Engine& engine, plat::GameObject*& forcedTarget) override;

private:
    std::unique_ptr<plat::InputSource> inner_;
    std::shared_ptr<std::ofstream> out_;
    bool held_ = false;
    plat::Vec2 position_;
    std::optional<float> tilt_;
    std::streampos written_ = 0;
};

// The header lines for a run about to start; the engine's prefs are the snapshot.
std::string ReplayHeaderText(const ReplayHeader& h, const plat::Prefs& prefs);

struct LoadedReplay {
    ReplayHeader header;
    std::vector<plat::ScriptAction> actions;
};
// Reads and checks a replay; on failure returns nothing after one line on stderr.
std::optional<LoadedReplay> LoadReplay(const std::string& path, const std::string& expectedVersion,
                                       const std::string& expectedData);

// Keeps only the newest `keep` replays in `dir` (by name, which starts with the date).
void PruneReplays(const std::filesystem::path& dir, std::size_t keep);

}  // namespace app
