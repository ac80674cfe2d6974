#include "platform/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <map>
#include <mutex>

namespace plat::log {
namespace {

struct State {
    std::mutex mutex;
    std::map<int, Sink> sinks;
    int nextId = 1;
    std::shared_ptr<spdlog::logger> console;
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

void Write(Level level, std::string_view tag, std::string_view message) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.console->log(ToSpd(level), "[{}] {}", tag, message);
    for (auto& [id, sink] : s.sinks) sink(level, tag, message);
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
    : id_(AddSink([this](Level level, std::string_view tag, std::string_view message) {
          text_ += fmt::format("{} [{}] {}\n", LevelName(level), tag, message);
      })) {}

Capture::~Capture() { RemoveSink(id_); }

int Capture::Count(std::string_view needle) const {
    int n = 0;
    for (size_t pos = text_.find(needle); pos != std::string::npos;
         pos = text_.find(needle, pos + needle.size()))
        ++n;
    return n;
}

}  // namespace plat::log
