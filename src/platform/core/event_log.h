#pragma once
// What a run observed, in order: scene loads, sounds, vibrations, analytics events, ad
// requests and results, pages opened, log lines. The probe dumps it; tests read it.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

struct LoggedEvent {
    std::uint64_t frame = 0;
    std::string kind;  // "scene", "sound", "vibration", "analytics", "ad", "url", "log"
    std::vector<std::pair<std::string, std::string>> fields;
    std::string Field(std::string_view name) const;
};

class EventLog {
public:
    // A long soak must not grow without bound: past the cap, events are counted, not kept.
    static constexpr std::size_t kMaxEvents = 200000;

    void SetFrame(std::uint64_t frame) { frame_ = frame; }
    void Add(std::string kind, std::vector<std::pair<std::string, std::string>> fields);
    const std::vector<LoggedEvent>& events() const { return events_; }
    std::size_t dropped() const { return dropped_; }
    std::vector<const LoggedEvent*> OfKind(std::string_view kind) const;
    void Clear() {
        events_.clear();
        dropped_ = 0;
    }

private:
    std::uint64_t frame_ = 0;
    std::vector<LoggedEvent> events_;
    std::size_t dropped_ = 0;
};

}  // namespace plat
