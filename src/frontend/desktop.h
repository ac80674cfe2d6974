#pragma once
// The desktop front end: a window with OpenGL drawing, the devices as the game's input,
// frame pacing at the scene's rate, screenshots and the debug overlay. Main opens it
// before it makes the engine (the window's size is the device's size), then runs it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace fe {

struct DesktopOptions {
    std::optional<std::uint64_t> frames;  // stop after this many frames
    std::string screenshot;               // PNG of the last frame's picture
    std::string frameStats;               // per-frame work times, one per line (ms)
    bool overlay = false;                 // the debug overlay from the start (F3 toggles it)
    // Extra overlay lines: the game's state, from code the front end does not know.
    std::function<std::vector<std::string>(plat::Engine&)> overlayLines;
    std::string settingsFile;  // empty: $XDG_CONFIG_HOME/railvisor/desktop.json
    std::string fontDir = "/usr/share/fonts/truetype/dejavu";
    // Tell the game which devices the player has (off while a replay plays its own).
    bool reportDevices = true;
    // When the program started: the first frame on screen is logged against it.
    std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now();
};

class Desktop {
public:
    // Opens the window and its GL context; null, with the reason, when there is no display
    // or no usable OpenGL 3.3.
    static std::unique_ptr<Desktop> Open(DesktopOptions options, std::string& error);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // The window's drawable size: the device size the game chooses its resolution from.
    int deviceWidth() const;
    int deviceHeight() const;

    // Tells the game the devices the player has now (the gamepad comes and goes): the
    // game names their controls. Done again every frame while the window runs.
    void ReportDevices(plat::Engine& engine) const;

    // The desktop's input for the engine; `wrap` may put a script or the bot around it.
    // Call before Run.
    void AttachInput(plat::Engine& engine,
                     const std::function<std::unique_ptr<plat::InputSource>(std::unique_ptr<plat::InputSource>)>& wrap);
    // Runs frames until the game quits, the window closes or the frame count is reached.
    // Returns the exit code: 0, or non-zero when OpenGL reported errors or the
    // screenshot could not be written.
    int Run(plat::Engine& engine);

private:
    struct Impl;
    explicit Desktop(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace fe
