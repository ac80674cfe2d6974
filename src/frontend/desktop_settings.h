#pragma once
// The desktop's own settings, kept apart from the game's preferences:
// $XDG_CONFIG_HOME/railvisor/desktop.json (or ~/.config/railvisor/desktop.json).
#include <filesystem>
#include <string>

#include "platform/core/device_settings.h"

namespace fe {

enum class TiltSource { Keys, Mouse };

struct DesktopSettings {
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullScreen = false;
    // Keys (A/D, arrows) always steer and a gamepad stick always steers; with Mouse the
    // pointer's horizontal place in the picture steers too.
    TiltSource tiltSource = TiltSource::Keys;
    float sensitivity = 1.0f;  // tilt multiplier
    float deadZone = 0.15f;    // of a stick's or the pointer's travel, ignored around the middle
    // Sound levels, pacing, keys and comfort: what the settings window shows and changes.
    plat::DeviceOptions device;

    friend bool operator==(const DesktopSettings&, const DesktopSettings&) = default;
};

const char* TiltSourceName(TiltSource s);

// Reads the file; a missing one is written with the defaults. A value that is missing,
// of the wrong type or out of range takes its default, and the file's problems are
// reported in one log line. A file that is there but cannot be read (not a regular file,
// too large, no permission) gives the defaults and sets `keepFile`: it must not be saved over.
DesktopSettings LoadDesktopSettings(const std::filesystem::path& file, bool* keepFile = nullptr);
bool SaveDesktopSettings(const std::filesystem::path& file, const DesktopSettings& s);
// Empty when neither XDG_CONFIG_HOME nor HOME is set.
std::filesystem::path DefaultDesktopSettingsFile();

// Parses the file's text; problems are appended to `problems` (one phrase each).
DesktopSettings ParseDesktopSettings(const std::string& text, std::string& problems);
std::string DesktopSettingsJson(const DesktopSettings& s);

// The key's own name as the keyboard calls it ("A", "Space", "Left"); empty for a name
// no key has.
std::string CanonicalKeyName(const std::string& name);

}  // namespace fe
