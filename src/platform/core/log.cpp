#include "platform/core/log.h"

#include "platform/core/utf8.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <vector>

namespace plat::log {
namespace {

// Kinds with folded lines not yet told; past this many they are told at once.
constexpr std::size_t kMaxPendingKinds = 256;
// The most a line can hold once cut ("… (N bytes)" after kMaxLineBytes) and the most a tag
// usually does: room reserved up front, so that a line of any length, or a kind never seen,
// allocates nothing in the middle of a frame.
constexpr std::size_t kLineRoom = kMaxLineBytes + 32;
constexpr std::size_t kTagRoom = 64;
constexpr std::size_t kKeyRoom = kLineRoom + kTagRoom + 8;

struct Kind {
    bool live = false;               // a slot of the table in use
    std::size_t hash = 0;            // of key
    std::string key;                 // level, tag and the text with digits masked
    int inWindow = 0;                // lines of this kind among the last kFoldWindow
    std::uint64_t folded = 0;        // since the last one shown
    std::uint64_t nextShown = 10;    // a folded line is shown anyway at this count
    Level level = Level::Info;
    std::string tag, lastMessage;    // of the last folded line, for Flush
    std::uint64_t lastFolded = 0;    // when it came, so Flush tells them in order
};

// The kinds of the last lines and what is known of each. Slots and their strings are kept
// when a kind goes, so once the table has seen the usual lines, logging allocates nothing.
// Few kinds are live at a time (the window's, and those with folded lines), so a scan finds
// one as fast as a hash table would.
class KindTable {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // As many kinds as can be live before Write flushes them.
    static constexpr std::size_t kMostLive = kMaxPendingKinds + kFoldWindow + 1;

    // The window's kinds and a few held ones have their slots made up front.
    KindTable() {
        slots_.reserve(kMostLive);
        while (slots_.size() < kFoldWindow + 8) Make();
    }

    std::size_t Find(std::size_t hash, std::string_view key) const {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].live && slots_[i].hash == hash && slots_[i].key == key) return i;
        return kNone;
    }
    // The kind of `key`, made if new.
    std::size_t Get(std::size_t hash, std::string_view key) {
        if (std::size_t i = Find(hash, key); i != kNone) return i;
        std::size_t i = 0;
        while (i < slots_.size() && slots_[i].live) ++i;
        if (i == slots_.size()) Make();
        Kind& k = slots_[i];
        k.live = true;
        k.hash = hash;
        k.key.assign(key);
        k.inWindow = 0;
        k.folded = 0;
        k.nextShown = 10;
        ++live_;
        return i;
    }
    void Drop(std::size_t i) {
        slots_[i].live = false;
        --live_;
    }
    void Clear() {
        for (Kind& k : slots_) k.live = false;
        live_ = 0;
    }
    Kind& operator[](std::size_t i) { return slots_[i]; }
    std::size_t size() const { return live_; }
    std::vector<Kind>& slots() { return slots_; }

private:
    void Make() {
        Kind& made = slots_.emplace_back();
        made.key.reserve(kKeyRoom);
        made.tag.reserve(kTagRoom);
        made.lastMessage.reserve(kLineRoom);
    }
    std::vector<Kind> slots_;
    std::size_t live_ = 0;
};

// The kinds of the last kFoldWindow lines, oldest first.
class Window {
public:
    bool Full() const { return count_ == ring_.size(); }
    // Adds the newest; when full, the oldest goes and is returned.
    std::size_t Push(std::size_t kind) {
        std::size_t old = KindTable::kNone;
        if (Full()) {
            old = ring_[head_];
            head_ = (head_ + 1) % ring_.size();
            --count_;
        }
        ring_[(head_ + count_) % ring_.size()] = kind;
        ++count_;
        return old;
    }
    void Clear() { head_ = count_ = 0; }

private:
    std::array<std::size_t, kFoldWindow> ring_{};
    std::size_t head_ = 0, count_ = 0;
};

struct State {
    std::mutex mutex;
    std::map<int, Sink> sinks;
    int nextId = 1;
    std::shared_ptr<spdlog::logger> console;
    Window window;
    KindTable kinds;
    std::uint64_t lines = 0;
    // Kept between lines for their capacity.
    std::string line, key;
    std::vector<const Kind*> pending;
    State() {
        line.reserve(kLineRoom + 64);  // with a fold note
        key.reserve(kKeyRoom);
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

void KindOf(std::string& kind, Level level, std::string_view tag, std::string_view message) {
    kind.clear();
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
}

void AddFoldNote(std::string& line, std::uint64_t folded) {
    fmt::format_to(std::back_inserter(line), " [{} more like this folded]", folded);
}

void ShortenInto(std::string& out, std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        out.assign(text);
        return;
    }
    out.assign(text.substr(0, utf8::CutPoint(text, maxBytes)));
    fmt::format_to(std::back_inserter(out), "\xE2\x80\xA6 ({} bytes)", text.size());
}

// Called with the lock held.
void Emit(State& s, Level level, std::string_view tag, std::string_view message) {
    s.console->log(ToSpd(level), "[{}] {}", tag, message);
    for (auto& [id, sink] : s.sinks) sink(level, tag, message);
}

void FlushLocked(State& s) {
    s.pending.clear();
    for (const Kind& k : s.kinds.slots())
        if (k.live && k.folded > 0) s.pending.push_back(&k);
    std::sort(s.pending.begin(), s.pending.end(),
              [](const Kind* a, const Kind* b) { return a->lastFolded < b->lastFolded; });
    // The last folded line is shown; the note counts the others.
    for (const Kind* k : s.pending) {
        s.line.assign(k->lastMessage);
        if (k->folded > 1) AddFoldNote(s.line, k->folded - 1);
        Emit(s, k->level, k->tag, s.line);
    }
    s.kinds.Clear();
    s.window.Clear();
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
    std::string out;
    ShortenInto(out, text, maxBytes);
    return out;
}

void Write(Level level, std::string_view tag, std::string_view message) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    // The kind is taken from the cut line: what differs only past the cut looks the same.
    std::string& line = s.line;
    ShortenInto(line, message, kMaxLineBytes);
    KindOf(s.key, level, tag, line);
    const std::size_t ki = s.kinds.Get(std::hash<std::string_view>{}(s.key), s.key);
    Kind& k = s.kinds[ki];
    const bool fold = k.inWindow >= kFoldBurst;
    ++k.inWindow;
    if (const std::size_t oi = s.window.Push(ki); oi != KindTable::kNone) {
        Kind& old = s.kinds[oi];
        if (--old.inWindow == 0 && old.folded == 0) s.kinds.Drop(oi);
    }

    if (fold) {
        ++k.folded;
        if (k.folded < k.nextShown) {
            k.level = level;
            k.tag.assign(tag);
            k.lastMessage.assign(line);
            k.lastFolded = ++s.lines;
            if (s.kinds.size() > kMaxPendingKinds + static_cast<std::size_t>(kFoldWindow)) FlushLocked(s);
            return;
        }
        k.nextShown *= 10;
        AddFoldNote(line, k.folded - 1);
        k.folded = 0;
    } else if (k.folded > 0) {
        AddFoldNote(line, k.folded);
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
