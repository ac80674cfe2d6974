#pragma once
// Diagnostic log lines. Every line carries the name of the component or module
// that wrote it; the engine mirrors lines into its event log through a sink.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace plat::log {

enum class Level { Debug, Info, Warn, Error };

const char* LevelName(Level level);

void Write(Level level, std::string_view tag, std::string_view message);

template <class... A>
void Debug(std::string_view tag, fmt::format_string<A...> f, A&&... a) {
    Write(Level::Debug, tag, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Info(std::string_view tag, fmt::format_string<A...> f, A&&... a) {
    Write(Level::Info, tag, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warn(std::string_view tag, fmt::format_string<A...> f, A&&... a) {
    Write(Level::Warn, tag, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(std::string_view tag, fmt::format_string<A...> f, A&&... a) {
    Write(Level::Error, tag, fmt::format(f, std::forward<A>(a)...));
}

// Extra receivers of every line (the event log, tests). Safe to call from any thread;
// sinks are called under a lock, so they must not log themselves.
using Sink = std::function<void(Level, std::string_view tag, std::string_view message)>;
int AddSink(Sink sink);
void RemoveSink(int id);

// Lines below this level are not printed to stderr (sinks still get them).
void SetConsoleLevel(Level level);

// Collects lines for the lifetime of the object; handy in tests.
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
