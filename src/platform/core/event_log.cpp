#include "platform/core/event_log.h"

namespace plat {

std::string LoggedEvent::Field(std::string_view name) const {
    for (const auto& [k, v] : fields)
        if (k == name) return v;
    return {};
}

void EventLog::Add(std::string kind, std::vector<std::pair<std::string, std::string>> fields) {
    if (events_.size() >= kMaxEvents) {
        ++dropped_;
        return;
    }
    events_.push_back({frame_, std::move(kind), std::move(fields)});
}

std::vector<const LoggedEvent*> EventLog::OfKind(std::string_view kind) const {
    std::vector<const LoggedEvent*> out;
    for (const auto& e : events_)
        if (e.kind == kind) out.push_back(&e);
    return out;
}

}  // namespace plat
