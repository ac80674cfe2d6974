/*
 * Stores events as packed bytes in pages and turns them back into LoggedEvents on demand. Pack
 * measures an event, reserves one contiguous run for it and writes it; events() reads the same
 * layout in the same order from where it last stopped. The bytes carry no type marks, so writer
 * and reader must change together.
 */
#include "platform/core/event_log.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

template <class T>
void Put(char*& at, T value) {
    std::memcpy(at, &value, sizeof value);
    at += sizeof value;
}

void PutText(char*& at, std::string_view text) {
    Put(at, static_cast<std::uint32_t>(text.size()));
    std::memcpy(at, text.data(), text.size());
    at += text.size();
}

template <class T>
T Get(const char*& at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

std::string GetText(const char*& at) {
    const auto n = Get<std::uint32_t>(at);
    std::string text(at, n);
    at += n;
    return text;
}

}  // namespace

std::string LoggedEvent::Field(std::string_view name) const {
    for (const auto& [k, v] : fields)
        if (k == name) return v;
    return {};
}

// Only moves forward through the pages: room left in a page that was too full is not used again
// until Clear, which keeps the stored events in order.
char* EventLog::Reserve(std::size_t bytes) {
    while (page_ < pages_.size() && pages_[page_].capacity - pages_[page_].used < bytes) ++page_;
    if (page_ == pages_.size()) {
        // An event larger than a page gets a page of its own size.
        const std::size_t capacity = std::max(kPageBytes, bytes);
        pages_.push_back({std::make_unique<char[]>(capacity), capacity, 0});
    }
    Page& p = pages_[page_];
    char* at = p.bytes.get() + p.used;
    p.used += bytes;
    return at;
}

template <class Fields>
void EventLog::Pack(std::string_view kind, const Fields& fields) {
    if (count_ >= kMaxEvents) {
        ++dropped_;
        return;
    }
    // Must equal what the Puts below write, as they check no bounds. Kind "log" with one field "a"
    // = "bc" takes 8 + 4 + 4 + 3, then 4 + 4 + 1 + 2: 30 bytes.
    std::size_t bytes = sizeof(std::uint64_t) + sizeof(std::uint32_t) * 2 + kind.size();
    for (const auto& [k, v] : fields) bytes += sizeof(std::uint32_t) * 2 + k.size() + v.size();
    char* at = Reserve(bytes);
    Put(at, frame_);
    Put(at, static_cast<std::uint32_t>(fields.size()));
    PutText(at, kind);
    for (const auto& [k, v] : fields) {
        PutText(at, k);
        PutText(at, v);
    }
    ++count_;
}

void EventLog::Add(std::string_view kind, std::initializer_list<FieldView> fields) { Pack(kind, fields); }

void EventLog::Add(std::string_view kind, const std::vector<std::pair<std::string, std::string>>& fields) {
    Pack(kind, fields);
}

const std::vector<LoggedEvent>& EventLog::events() const {
    unpacked_.reserve(count_);
    while (unpacked_.size() < count_) {
        const Page& p = pages_[readPage_];
        // Also steps over pages left empty after Clear because an event was too large for them.
        if (readAt_ == p.used) {
            ++readPage_;
            readAt_ = 0;
            continue;
        }
        const char* at = p.bytes.get() + readAt_;
        LoggedEvent e;
        e.frame = Get<std::uint64_t>(at);
        const auto n = Get<std::uint32_t>(at);
        e.kind = GetText(at);
        e.fields.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            // The key is read in its own statement, since the order in which arguments are
            // evaluated is not fixed.
            std::string k = GetText(at);
            e.fields.emplace_back(std::move(k), GetText(at));
        }
        readAt_ = static_cast<std::size_t>(at - p.bytes.get());
        unpacked_.push_back(std::move(e));
    }
    return unpacked_;
}

std::vector<const LoggedEvent*> EventLog::OfKind(std::string_view kind) const {
    std::vector<const LoggedEvent*> out;
    for (const auto& e : events())
        if (e.kind == kind) out.push_back(&e);
    return out;
}

void EventLog::Clear() {
    for (Page& p : pages_) p.used = 0;
    page_ = 0;
    count_ = 0;
    dropped_ = 0;
    unpacked_.clear();
    // The reader starts over with the writer; the size of unpacked_ counts the events read, so it
    // had to be emptied too.
    readPage_ = readAt_ = 0;
}

}  // namespace plat
