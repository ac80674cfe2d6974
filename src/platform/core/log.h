#pragma once
// Diagnostic log lines. Every line carries the name of the component or module
// that wrote it; the engine mirrors lines into its event log through a sink.
#include <fmt/format.h>

#include <functional>
#include <iterator>
#include <string>
#include <string_view>

namespace plat::log {

enum class Level { Debug, Info, Warn, Error };

const char* LevelName(Level level);

void Write(Level level, std::string_view tag, std::string_view message);

// A line is formatted into a buffer on the stack, so logging a usual line allocates
// nothing on the way to Write.
template <class... A>
void WriteFormatted(Level level, std::string_view tag, fmt::format_string<A...> f, A&&... a) {
    fmt::memory_buffer line;
    fmt::format_to(std::back_inserter(line), f, std::forward<A>(a)...);
    Write(level, tag, std::string_view(line.data(), line.size()));
}

template <class... A>
void Debug(std::string_view tag, fmt::format_string<A...> f, A&&... a) {
    WriteFormatted<A...>(Level::Debug, tag, f, std::forward<A>(a)...);
}
template <class... A>
void Info(std::string_view tag, fmt::format_string<A...> f, A&&... a) {
    WriteFormatted<A...>(Level::Info, tag, f, std::forward<A>(a)...);
}
template <class... A>
void Warn(std::string_view tag, fmt::format_string<A...> f, A&&... a) {
    WriteFormatted<A...>(Level::Warn, tag, f, std::forward<A>(a)...);
}
template <class... A>
void Error(std::string_view tag, fmt::format_string<A...> f, A&&... a) {
    WriteFormatted<A...>(Level::Error, tag, f, std::forward<A>(a)...);
}

// What reaches the console and the sinks is tidied on the way, so that no input can flood
// the log:
// - a line over kMaxLineBytes keeps its first kMaxLineBytes (never half a character) and
//   ends with "… (N bytes)";
// - repeats are folded. Lines of one kind (level, tag, and the text with each run of digits
//   masked, so "saved 4 bytes" and "saved 5 bytes" are one kind) are shown kFoldBurst times
//   within kFoldWindow lines; further ones are counted instead. One is still shown at the
//   10th, 100th, 1000th... folded line, and the next one shown (or Flush) tells how many
//   were folded: "... [12 more like this folded]".
inline constexpr std::size_t kMaxLineBytes = 512;
inline constexpr int kFoldBurst = 3;
inline constexpr int kFoldWindow = 32;

// `text` cut as log lines are, to at most `maxBytes` plus the note of its length.
std::string Shorten(std::string_view text, std::size_t maxBytes = kMaxLineBytes);

// Tells the counts of folded lines that no shown line has told yet, and starts the repeat
// filter afresh. The engine calls it when it starts and ends.
void Flush();

// Extra receivers of every line (the event log, tests). Safe to call from any thread;
// sinks are called under a lock, so they must not log themselves.
using Sink = std::function<void(Level, std::string_view tag, std::string_view message)>;
int AddSink(Sink sink);
void RemoveSink(int id);

// Lines below this level are not printed to stderr (sinks still get them).
void SetConsoleLevel(Level level);

// Collects lines for the lifetime of the object; handy in tests. It starts with a Flush, so
// what came before cannot fold the lines it collects.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::string& text() const { return text_; }
    bool Contains(std::string_view needle) const { return text_.find(needle) != std::string::npos; }
    int Count(std::string_view needle) const;

private:
    int id_;
    std::string text_;
};

}  // namespace plat::log
