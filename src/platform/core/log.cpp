#include "platform/core/log.h"

#include "platform/core/utf8.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace plat::log {
namespace {

// Kinds with folded lines not yet told; past this many they are told at once.
constexpr std::size_t kMaxPendingKinds = 256;

struct Kind {
    int inWindow = 0;                // lines of this kind among the last kFoldWindow
    std::uint64_t folded = 0;        // since the last one shown
    std::uint64_t nextShown = 10;    // a folded line is shown anyway at this count
    Level level = Level::Info;
    std::string tag, lastMessage;    // of the last folded line, for Flush
    std::uint64_t lastFolded = 0;    // when it came, so Flush tells them in order
};

struct State {
    std::mutex mutex;
    std::map<int, Sink> sinks;
    int nextId = 1;
    std::shared_ptr<spdlog::logger> console;
    std::deque<std::string> window;  // kinds of the last kFoldWindow lines
    std::unordered_map<std::string, Kind> kinds;
    std::uint64_t lines = 0;
    State() {
        console = spdlog::stderr_color_mt("railvisor");
        console->set_pattern("%^%l%$ %v");
        console->set_level(spdlog::level::info);
    }
};

State& GetState() {
    static State state;
    return state;
}

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Debug: return spdlog::level::debug;
        case Level::Info: return spdlog::level::info;
        case Level::Warn: return spdlog::level::warn;
        case Level::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

std::string KindOf(Level level, std::string_view tag, std::string_view message) {
    std::string kind;
    kind.reserve(tag.size() + message.size() + 4);
    kind += LevelName(level);
    kind += ' ';
    kind += tag;
    kind += ' ';
    bool inDigits = false;
    for (char c : message) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit) kind += c;
        else if (!inDigits) kind += '#';
        inDigits = digit;
    }
    return kind;
}

std::string FoldNote(std::uint64_t folded) { return fmt::format(" [{} more like this folded]", folded); }

// Called with the lock held.
void Emit(State& s, Level level, std::string_view tag, std::string_view message) {
    s.console->log(ToSpd(level), "[{}] {}", tag, message);
    for (auto& [id, sink] : s.sinks) sink(level, tag, message);
}

void FlushLocked(State& s) {
    std::vector<const Kind*> pending;
    for (const auto& [key, k] : s.kinds)
        if (k.folded > 0) pending.push_back(&k);
    std::sort(pending.begin(), pending.end(),
              [](const Kind* a, const Kind* b) { return a->lastFolded < b->lastFolded; });
    // The last folded line is shown; the note counts the others.
    for (const Kind* k : pending)
        Emit(s, k->level, k->tag, k->lastMessage + (k->folded > 1 ? FoldNote(k->folded - 1) : ""));
    s.kinds.clear();
    s.window.clear();
}

}  // namespace

const char* LevelName(Level level) {
    switch (level) {
        case Level::Debug: return "debug";
        case Level::Info: return "info";
        case Level::Warn: return "warn";
        case Level::Error: return "error";
    }
    return "info";
}

std::string Shorten(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    std::string out(text.substr(0, utf8::CutPoint(text, maxBytes)));
    out += fmt::format("\xE2\x80\xA6 ({} bytes)", text.size());
    return out;
}

void Write(Level level, std::string_view tag, std::string_view message) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    // The kind is taken from the cut line: what differs only past the cut looks the same.
    std::string line = Shorten(message);
    std::string kindKey = KindOf(level, tag, line);
    Kind& k = s.kinds[kindKey];
    const bool fold = k.inWindow >= kFoldBurst;
    ++k.inWindow;
    s.window.push_back(std::move(kindKey));
    if (s.window.size() > static_cast<std::size_t>(kFoldWindow)) {
        auto old = s.kinds.find(s.window.front());
        s.window.pop_front();
        if (--old->second.inWindow == 0 && old->second.folded == 0) s.kinds.erase(old);
    }

    if (fold) {
        ++k.folded;
        if (k.folded < k.nextShown) {
            k.level = level;
            k.tag = std::string(tag);
            k.lastMessage = std::move(line);
            k.lastFolded = ++s.lines;
            if (s.kinds.size() > kMaxPendingKinds + static_cast<std::size_t>(kFoldWindow)) FlushLocked(s);
            return;
        }
        k.nextShown *= 10;
        line += FoldNote(k.folded - 1);
        k.folded = 0;
    } else if (k.folded > 0) {
        line += FoldNote(k.folded);
        k.folded = 0;
        k.nextShown = 10;
    }
    Emit(s, level, tag, line);
}

void Flush() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    FlushLocked(s);
}

int AddSink(Sink sink) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void RemoveSink(int id) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void SetConsoleLevel(Level level) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.console->set_level(ToSpd(level));
}

Capture::Capture()
    : id_((Flush(), AddSink([this](Level level, std::string_view tag, std::string_view message) {
          text_ += fmt::format("{} [{}] {}\n", LevelName(level), tag, message);
      }))) {}

Capture::~Capture() { RemoveSink(id_); }

int Capture::Count(std::string_view needle) const {
    int n = 0;
    for (size_t pos = text_.find(needle); pos != std::string::npos;
         pos = text_.find(needle, pos + needle.size()))
        ++n;
    return n;
}

}  // namespace plat::log
