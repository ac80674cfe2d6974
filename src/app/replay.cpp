/*
 * Turns a run's starting conditions and input into one text file and reads such a file back.
 * ReplayHeaderText puts the conditions into "# " lines, and RecordingInput passes on another
 * source's samples while it writes their changes as script lines. LoadReplay goes over the text
 * twice, first for the "# " lines and then through the input script parser. It refuses a file
 * whose version or data text differs from what the caller expects, since the same input would then
 * play differently.
 */
#include "app/replay.h"

#include "platform/core/log.h"
#include "platform/core/plain_file.h"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <iostream>
#include <sstream>
#include <string_view>
#include <utility>

namespace app {

namespace fs = std::filesystem;

// A root that cannot be opened sets ec instead of throwing; the list stays empty and the result is
// "crc32:00000000".
std::string DataChecksum(const fs::path& assetRoot) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(assetRoot, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory iteration has no promised order and the CRC depends on order, so the same files
    // must be sorted to give the same sum.
    std::sort(files.begin(), files.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    for (const auto& f : files) {
        // The name counts too: a renamed file reads differently.
        const std::string name = f.lexically_relative(assetRoot).generic_string();
        // The + 1 takes in the name's closing zero byte, which parts name from content: file "ab"
        // holding "c" and file "a" holding "bc" would otherwise feed the same bytes.
        crc = crc32(crc, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size() + 1));
        std::ifstream in(f, std::ios::binary);
        char buf[1 << 16];
        // The last, short block makes read() fail but still leaves its size in gcount(). A
        // 70000-byte file gives 65536 bytes, then 4464 on a failed read, then 0, which ends the
        // loop.
        while (in.read(buf, sizeof buf) || in.gcount() > 0)
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buf), static_cast<uInt>(in.gcount()));
    }
    return fmt::format("crc32:{:08x}", crc);
}

namespace {

// Shortest text that reads back as the same float.
std::string FloatText(float v) { return fmt::format("{}", v); }

// The written form carries the type: 3 is an int, 3.0 a float and "3" in quotes a string.
std::string PrefLine(const std::string& key, const plat::PrefValue& value) {
    if (auto* i = std::get_if<int>(&value)) return fmt::format("{}={}", key, *i);
    if (auto* f = std::get_if<float>(&value)) {
        std::string t = FloatText(*f);
        // --pref reads a number without a point or exponent as an int.
        if (t.find_first_of(".eE") == std::string::npos) t += ".0";
        return key + "=" + t;
    }
    return key + "=\"" + std::get<std::string>(value) + "\"";
}

}  // namespace

std::string InputDevicesText(const plat::InputDevices& d) {
    std::string t;
    // The order of this list fixes the order of the words, so keyboard and gamepad give "keyboard
    // gamepad" whatever was plugged in first.
    for (const auto& [on, name] : {std::pair{d.keyboard, "keyboard"}, {d.mouse, "mouse"}, {d.gamepad, "gamepad"}})
        if (on) t += (t.empty() ? "" : " ") + std::string(name);
    return t.empty() ? "none" : t;
}

// Empty text gives no devices, just as "none" does. "none" clears nothing, so "none mouse" still
// means a mouse. Matching is case-sensitive.
std::optional<plat::InputDevices> ParseInputDevices(std::string_view text) {
    plat::InputDevices d;
    std::istringstream words{std::string(text)};
    for (std::string w; words >> w;) {
        if (w == "keyboard") d.keyboard = true;
        else if (w == "mouse") d.mouse = true;
        else if (w == "gamepad") d.gamepad = true;
        else if (w != "none") return std::nullopt;
    }
    return d;
}

// The format number comes from kReplayFormat and the preferences from the prefs argument;
// h.format, h.prefs and h.frames are not used. The format line must stay first, because LoadReplay
// gives up on a file that starts with anything else.
std::string ReplayHeaderText(const ReplayHeader& h, const plat::Prefs& prefs) {
    std::string t = fmt::format("# railvisor-replay {}\n", kReplayFormat);
    t += "# version " + h.version + "\n";
    t += "# data " + h.data + "\n";
    t += fmt::format("# seed {}\n", h.seed);
    t += "# clock " + h.clock.ToString() + "\n";
    t += fmt::format("# screen {}x{}\n", h.screenWidth, h.screenHeight);
    t += "# ads " + h.ads + "\n";
    t += "# scene " + h.scene + "\n";
    t += "# devices " + InputDevicesText(h.devices) + "\n";
    for (const auto& [key, value] : prefs.Snapshot()) {
        const std::string line = PrefLine(key, value);
        // A line break would end the "# " line early, and the rest of the value would be read as a
        // line of its own.
        if (line.find_first_of("\r\n") != std::string::npos) {
            plat::log::Warn("replay", "preference {} holds a line break and is left out of the replay", key);
            continue;
        }
        t += "# pref " + line + "\n";
    }
    return t;
}

// The stream must not be null, since Sample writes to it unchecked. A null inner source is allowed
// and yields empty input.
RecordingInput::RecordingInput(std::unique_ptr<plat::InputSource> inner, std::shared_ptr<std::ofstream> out)
    : inner_(std::move(inner)), out_(std::move(out)) {}

// Returns the source's state unchanged. Lines are written for changes, so held_, position_ and
// tilt_ remember what the file has said so far.
plat::InputState RecordingInput::Sample(plat::Engine& engine, plat::GameObject*& forcedTarget) {
    plat::InputState s = inner_ ? inner_->Sample(engine, forcedTarget) : plat::InputState{};
    const std::uint64_t f = engine.time().frameCount();
    std::ofstream& o = *out_;
    auto at = [&](plat::Vec2 p) { return FloatText(p.x) + " " + FloatText(p.y); };
    // A release and a new press on one frame: the old press ends first.
    if (s.pressReleased && held_) o << f << " release " << at(s.position) << '\n', held_ = false;
    if (s.pressBegan) {
        o << f << " press " << at(s.position) << '\n';
        held_ = true;
        position_ = s.position;
        // A tap that starts and ends within frame 40 writes both "40 press 10 20" and "40 release
        // 10 20".
        if (s.pressReleased) o << f << " release " << at(s.position) << '\n', held_ = false;
    } else if (held_ && s.pressHeld && (s.position.x != position_.x || s.position.y != position_.y)) {
        // A press that stays still writes nothing; the comparison is with the last position
        // written, not with the last frame's.
        o << f << " hold " << at(s.position) << '\n';
        position_ = s.position;
    } else if (held_ && !s.pressHeld) {
        // The source dropped the press without telling a release.
        o << f << " release\n";
        held_ = false;
    }
    // The first sample is written only if it is not zero, later ones only on a change: 0, 0, 0.5,
    // 0.5, 0 gives two lines, for 0.5 and for the return to 0.
    if (!tilt_ || *tilt_ != s.acceleration.x) {
        if (tilt_ || s.acceleration.x != 0) o << f << " tilt " << FloatText(s.acceleration.x) << '\n';
        tilt_ = s.acceleration.x;
    }
    if (s.backKeyDown) o << f << " back\n";
    if (!s.typed.empty()) o << f << " type " << s.typed << '\n';
    for (int i = 0; i < s.backspaces; ++i) o << f << " key backspace\n";
    if (s.submit) o << f << " key enter\n";
    // A game that crashes still leaves the frames up to the crash for the bug report.
    if (o.tellp() != written_) {
        // Flushes only on frames that moved the write position, so idle frames cost no disk write.
        o.flush();
        written_ = o.tellp();
    }
    return s;
}

// The checks run from general to specific: is it a replay, its format, version, data, required
// lines, and last the script. The message therefore names the most basic mismatch.
std::optional<LoadedReplay> LoadReplay(const std::string& path, const std::string& expectedVersion,
                                       const std::string& expectedData) {
    // 256 shifted left by 20 is 268435456 bytes, or 256 MiB.
    constexpr std::size_t kMaxBytes = std::size_t{256} << 20;
    const plat::PlainFile file = plat::ReadPlainFile(path, kMaxBytes);
    if (!file) {
        std::cerr << "--replay: cannot read " << path << ": " << plat::PlainFileProblem(file, kMaxBytes) << '\n';
        return std::nullopt;
    }
    LoadedReplay r;
    std::istringstream lines(file.text);
    std::string line;
    bool first = true, hasClock = false, hasScreen = false;
    while (std::getline(lines, line)) {
        // Files with CRLF line ends would otherwise keep a '\r' in every value and fail the exact
        // version and data comparisons.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Script lines are skipped here, not treated as the end of the header, so a "# frames"
        // line after the input is still found.
        if (line.rfind("# ", 0) != 0) {
            if (first) break;
            continue;
        }
        std::istringstream words(line.substr(2));
        std::string key, rest;
        words >> key;
        // Takes the remainder of the line, so values may contain spaces, as preferences and device
        // lists do.
        std::getline(words >> std::ws, rest);
        if (first) {
            first = false;
            if (key != "railvisor-replay") break;
            // Text that is not a number gives 0, which the check below reports as not being a
            // replay.
            r.header.format = std::atoi(rest.c_str());
            continue;
        }
        // Unknown keys are ignored. A repeated key overwrites the earlier value, while pref lines
        // add up. A seed that does not parse keeps its default of 1.
        if (key == "version") r.header.version = rest;
        else if (key == "data") r.header.data = rest;
        else if (key == "seed") std::from_chars(rest.data(), rest.data() + rest.size(), r.header.seed);
        else if (key == "scene") r.header.scene = rest;
        else if (key == "ads") r.header.ads = rest;
        else if (key == "pref") r.header.prefs.push_back(rest);
        else if (key == "devices") {
            auto d = ParseInputDevices(rest);
            if (!d) {
                std::cerr << "--replay: " << path << " names unknown devices \"" << plat::log::Shorten(rest, 64)
                          << "\"\n";
                return std::nullopt;
            }
            r.header.devices = *d;
        }
        else if (key == "frames") {
            // Parsed into a local first, so a bad count leaves frames unset rather than 0.
            std::uint64_t n = 0;
            if (std::from_chars(rest.data(), rest.data() + rest.size(), n).ec == std::errc()) r.header.frames = n;
        } else if (key == "clock") {
            if (auto c = plat::DateTime::Parse(rest)) r.header.clock = *c, hasClock = true;
        } else if (key == "screen") {
            const auto x = rest.find('x');
            // "1280x720" passes; "1280x" fills one number and fails, as does a zero or negative
            // side.
            hasScreen = x != std::string::npos && std::sscanf(rest.c_str(), "%dx%d", &r.header.screenWidth,
                                                              &r.header.screenHeight) == 2 &&
                        r.header.screenWidth > 0 && r.header.screenHeight > 0;
        }
    }
    if (r.header.format == 0) {
        std::cerr << "--replay: " << path << " is not a replay (no \"# railvisor-replay\" first line)\n";
        return std::nullopt;
    }
    if (r.header.format != kReplayFormat) {
        std::cerr << "--replay: " << path << " is replay format " << r.header.format << "; this game reads format "
                  << kReplayFormat << '\n';
        return std::nullopt;
    }
    if (r.header.version != expectedVersion) {
        std::cerr << "--replay: " << path << " was recorded by version " << plat::log::Shorten(r.header.version, 64)
                  << "; this is version " << expectedVersion << ", so it would not play the same\n";
        return std::nullopt;
    }
    if (r.header.data != expectedData) {
        std::cerr << "--replay: " << path << " was recorded with other game data ("
                  << plat::log::Shorten(r.header.data, 64) << ", these assets are " << expectedData
                  << "), so it would not play the same\n";
        return std::nullopt;
    }
    // These have no usable default, unlike the seed, the ads state and the devices.
    if (!hasClock || !hasScreen || r.header.scene.empty()) {
        std::cerr << "--replay: " << path << " lacks its clock, screen or scene line\n";
        return std::nullopt;
    }
    // The parser gets the whole text, header included, which works because "# " lines are comments
    // in a script.
    auto parsed = plat::ParseInputScript(file.text);
    if (!parsed.errors.empty()) {
        std::cerr << "--replay: " << path << ": " << plat::log::Shorten(parsed.errors.front()) << '\n';
        return std::nullopt;
    }
    r.actions = std::move(parsed.actions);
    return r;
}

void PruneReplays(const fs::path& dir, std::size_t keep) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".replay") found.push_back(it->path());
    std::sort(found.begin(), found.end());
    // Names sort oldest first, so the front goes: 10 files with keep 3 removes indices 0 to 6.
    // Writing size() - keep instead would wrap round when there are fewer files than keep.
    for (std::size_t i = 0; i + keep < found.size(); ++i) fs::remove(found[i], ec);
}

}  // namespace app
