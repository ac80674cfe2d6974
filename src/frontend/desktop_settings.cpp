/*
 * Turns the desktop's JSON settings text into a DesktopSettings and back, and moves that text to
 * and from disk. Loading reads the file under a size limit and passes the text to the parser,
 * which starts from the defaults and replaces a value only once it has passed its checks. Refusals
 * gather as phrases in one string threaded through the readers, which the loader logs as a single
 * line. Key names go through SDL, so the rest of the code compares one spelling per key. Saving
 * writes the same flat layout that the parser reads.
 */
#include "frontend/desktop_settings.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <type_traits>

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/core/plain_file.h"
#include "platform/data/json_text.h"

namespace fe {

namespace {

constexpr const char* kTag = "desktop";
// Six short settings; anything near this size is not a settings file.
constexpr std::size_t kMaxDesktopSettingsBytes = 64 * 1024;

// Joins phrases with "; ". A string that is still empty afterwards means nothing was refused,
// which is what LoadDesktopSettings tests.
void Problem(std::string& problems, const std::string& what) {
    if (!problems.empty()) problems += "; ";
    problems += what;
}

// `out` changes only on success, so the default already in it survives a refusal. T is deduced
// from the bounds and `out` together, so their types must match: 0.0f, not 0, for a float field.
template <class T>
void ReadNumber(const nlohmann::json& j, const char* key, T lo, T hi, T& out, std::string& problems) {
    auto it = j.find(key);
    if (it == j.end()) return;  // absent: the default, silently
    // For an integer setting 1280.0 is refused, as the JSON library holds it as a float; a float
    // setting accepts a plain 1.
    if (!it->is_number() || (std::is_integral_v<T> && !it->is_number_integer())) {
        Problem(problems, std::string(key) + " is not a number");
        return;
    }
    // Compared as a double before the cast, because converting a value too large for T would be
    // undefined.
    const double v = it->get<double>();
    if (!(v >= static_cast<double>(lo) && v <= static_cast<double>(hi))) {
        Problem(problems, fmt::format("{} {} is outside {}..{}", key, it->dump(), lo, hi));
        return;
    }
    out = static_cast<T>(v);
}

void ReadSwitch(const nlohmann::json& j, const char* key, bool& out, std::string& problems) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_boolean())
        out = it->get<bool>();
    else
        Problem(problems, std::string(key) + " is not true or false");
}

// Every action needs a key of its own; a file that breaks that keeps the default keys.
void ReadKeys(const nlohmann::json& j, plat::DeviceOptions& d, std::string& problems) {
    auto it = j.find("keys");
    if (it == j.end()) return;
    if (!it->is_object()) {
        Problem(problems, "keys is not an object of action names and key names");
        return;
    }
    // Changes go to a copy, so a clash found at the end leaves `d` untouched. A bad entry is
    // skipped on its own and the good ones still count.
    plat::DeviceOptions next = d;
    for (const auto& [action, key] : it->items()) {
        const auto a = plat::ParseKeyAction(action);
        if (!a) {
            Problem(problems, fmt::format("keys.{} is not steerLeft, steerRight, fire or back", action));
            continue;
        }
        // A value that is not a string becomes an empty name and shares the refusal of an unknown
        // key.
        const std::string name = key.is_string() ? CanonicalKeyName(key.get<std::string>()) : std::string();
        if (name.empty()) {
            Problem(problems, fmt::format("keys.{} {} is not the name of a key", action, key.dump()));
            continue;
        }
        next.key(*a) = name;
    }
    // Runs after every entry is applied, so a file may swap two actions' keys without a passing
    // clash. Only the first clash is reported.
    for (std::size_t i = 0; i < plat::kKeyActions; ++i)
        for (std::size_t k = i + 1; k < plat::kKeyActions; ++k)
            if (next.keys[i] == next.keys[k]) {
                Problem(problems, fmt::format("keys puts {} on both {} and {}", next.keys[i],
                                              plat::KeyActionName(static_cast<plat::KeyAction>(i)),
                                              plat::KeyActionName(static_cast<plat::KeyAction>(k))));
                return;
            }
    d.keys = next.keys;
}

// These values sit at the top level beside the window's; only the keys are nested.
// DesktopSettingsJson must keep the same layout.
void ReadDevice(const nlohmann::json& j, plat::DeviceOptions& d, std::string& problems) {
    ReadNumber(j, "masterVolume", 0.0f, 1.0f, d.masterVolume, problems);
    ReadNumber(j, "musicVolume", 0.0f, 1.0f, d.musicVolume, problems);
    ReadNumber(j, "effectsVolume", 0.0f, 1.0f, d.effectsVolume, problems);
    ReadSwitch(j, "vSync", d.vSync, problems);
    // 0 is no cap; anything else must be a rate a display could show.
    if (auto it = j.find("frameCap"); it != j.end()) {
        // Zero is taken before the range check, whose lower bound is kMinFrameCap.
        if (it->is_number_integer() && it->get<long long>() == 0)
            d.frameCap = 0;
        else
            ReadNumber(j, "frameCap", plat::kMinFrameCap, plat::kMaxFrameCap, d.frameCap, problems);
    }
    ReadSwitch(j, "muteOnFocusLoss", d.muteOnFocusLoss, problems);
    ReadSwitch(j, "reducedMotion", d.reducedMotion, problems);
    ReadKeys(j, d, problems);
}

}  // namespace

// Goes from name to key code and back, so "a" and "A" both give "A". ReadKeys relies on this,
// since it finds clashes by comparing strings.
std::string CanonicalKeyName(const std::string& name) {
    if (name.empty()) return {};
    const SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
    if (k == SDLK_UNKNOWN) return {};
    const char* canonical = SDL_GetKeyName(k);
    return canonical ? std::string(canonical) : std::string();
}

// ParseDesktopSettings matches these same words; change both together.
const char* TiltSourceName(TiltSource s) { return s == TiltSource::Mouse ? "mouse" : "keys"; }

DesktopSettings ParseDesktopSettings(const std::string& text, std::string& problems) {
    DesktopSettings s;
    // With exceptions turned off, malformed text gives a discarded value instead of throwing.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Problem(problems, "not a JSON object");
        return s;
    }
    ReadNumber(j, "windowWidth", 320, 16384, s.windowWidth, problems);
    ReadNumber(j, "windowHeight", 240, 16384, s.windowHeight, problems);
    ReadNumber(j, "sensitivity", 0.1f, 5.0f, s.sensitivity, problems);
    ReadNumber(j, "deadZone", 0.0f, 0.9f, s.deadZone, problems);
    ReadSwitch(j, "fullScreen", s.fullScreen, problems);
    if (auto it = j.find("tiltSource"); it != j.end()) {
        // A non-string value becomes empty, matches neither word and is reported below, leaving
        // the default source.
        const std::string v = it->is_string() ? it->get<std::string>() : std::string();
        if (v == "keys")
            s.tiltSource = TiltSource::Keys;
        else if (v == "mouse")
            s.tiltSource = TiltSource::Mouse;
        else
            Problem(problems, fmt::format("tiltSource {} is not \"keys\" or \"mouse\"", it->dump()));
    }
    ReadDevice(j, s.device, problems);
    return s;
}

std::string DesktopSettingsJson(const DesktopSettings& s) {
    // Three decimals, so a float's binary tail does not show in the file.
    auto tidy = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
    // For example, 0.15f widens to about 0.150000006; times 1000 it rounds to 150, and is written
    // as 0.15.
    nlohmann::json j = {{"windowWidth", s.windowWidth},       {"windowHeight", s.windowHeight},
                        {"fullScreen", s.fullScreen},         {"tiltSource", TiltSourceName(s.tiltSource)},
                        {"sensitivity", tidy(s.sensitivity)}, {"deadZone", tidy(s.deadZone)}};
    const plat::DeviceOptions& d = s.device;
    j["masterVolume"] = tidy(d.masterVolume);
    j["musicVolume"] = tidy(d.musicVolume);
    j["effectsVolume"] = tidy(d.effectsVolume);
    j["vSync"] = d.vSync;
    j["frameCap"] = d.frameCap;
    j["muteOnFocusLoss"] = d.muteOnFocusLoss;
    j["reducedMotion"] = d.reducedMotion;
    nlohmann::json keys = nlohmann::json::object();
    for (std::size_t i = 0; i < plat::kKeyActions; ++i)
        keys[plat::KeyActionName(static_cast<plat::KeyAction>(i))] = d.keys[i];
    j["keys"] = std::move(keys);
    return plat::JsonText(j, 2) + "\n";
}

std::filesystem::path DefaultDesktopSettingsFile() {
    // A variable that is set but empty counts as unset; otherwise the result would be a path
    // relative to the working directory.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return std::filesystem::path(x) / "railvisor" / "desktop.json";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / ".config" / "railvisor" / "desktop.json";
    return {};
}

bool SaveDesktopSettings(const std::filesystem::path& file, const DesktopSettings& s) {
    std::error_code ec;
    // The error is not looked at here: without the directory the stream below cannot open, and
    // that returns false.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Written beside and renamed over, so a crash never leaves half a file.
    const std::filesystem::path tmp = file.string() + ".tmp";
    {
        // The inner scope closes the stream, and so flushes it, before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << DesktopSettingsJson(s);
        // Leaves before the rename, so a settings file already in place keeps its content.
        if (!out) return false;
    }
    std::filesystem::rename(tmp, file, ec);
    return !ec;
}

// `keepFile` may be null. It is cleared first, so the caller need not initialise it, and is set
// only when a file is present but unreadable.
DesktopSettings LoadDesktopSettings(const std::filesystem::path& file, bool* keepFile) {
    if (keepFile) *keepFile = false;
    // With no path to use, the defaults are returned and nothing is written.
    if (file.empty()) return {};
    plat::PlainFile read = plat::ReadPlainFile(file, kMaxDesktopSettingsBytes);
    // Absence is the one case in which loading writes a file. A failed write is only logged, and
    // the session goes on with the defaults.
    if (read.missing()) {
        DesktopSettings s;
        if (!SaveDesktopSettings(file, s))
            plat::log::Warn(kTag, "cannot write the default desktop settings to {}", file.string());
        return s;
    }
    if (!read) {
        // Whatever is there may be the player's; it is left alone.
        if (keepFile) *keepFile = true;
        plat::log::Warn(kTag, "{} {}; the desktop uses its default settings this session and leaves the file as it is",
                        file.string(), plat::PlainFileProblem(read, kMaxDesktopSettingsBytes));
        return {};
    }
    // Refused values do not cause a rewrite here: the text on disk stays as it is, and `keepFile`
    // stays false.
    std::string problems;
    DesktopSettings s = ParseDesktopSettings(read.text, problems);
    if (!problems.empty()) plat::log::Warn(kTag, "{}: {}; those settings use their defaults", file.string(), problems);
    return s;
}

}  // namespace fe
