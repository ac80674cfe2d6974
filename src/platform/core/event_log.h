#pragma once
// What a run observed, in order: scene loads, sounds, vibrations, analytics events, ad
// requests and results, pages opened, log lines. The probe dumps it; tests read it.
#include <cstdint>
#include <initializer_list>
#include <memory>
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

    using FieldView = std::pair<std::string_view, std::string_view>;

    void SetFrame(std::uint64_t frame) { frame_ = frame; }
    void Add(std::string_view kind, std::initializer_list<FieldView> fields);
    void Add(std::string_view kind, const std::vector<std::pair<std::string, std::string>>& fields);
    // Unpacked from what was stored when first asked for; events added later are unpacked
    // at the next call, which may move the ones before.
    const std::vector<LoggedEvent>& events() const;
    std::size_t dropped() const { return dropped_; }
    std::vector<const LoggedEvent*> OfKind(std::string_view kind) const;
    void Clear();

private:
    // Events are packed into pages as they come (the frame, the number of fields, then
    // each string as its length and bytes), so a frame that logs a line or plays a sound
    // copies bytes and allocates nothing until a page fills. Pages are kept by Clear.
    static constexpr std::size_t kPageBytes = 64 * 1024;
    struct Page {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0, used = 0;
    };
    template <class Fields>
    void Pack(std::string_view kind, const Fields& fields);
    char* Reserve(std::size_t bytes);

    std::uint64_t frame_ = 0;
    std::vector<Page> pages_;
    std::size_t page_ = 0;  // the page being filled
    std::size_t count_ = 0;
    std::size_t dropped_ = 0;
    // What events() unpacked so far, and where it stopped.
    mutable std::vector<LoggedEvent> unpacked_;
    mutable std::size_t readPage_ = 0, readAt_ = 0;
};

}  // namespace plat
