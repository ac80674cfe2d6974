/*
 * Maps component types to group numbers, a number being the group's position in names_. Types
 * without an entry fall to the default group, which has its own slot once placed and otherwise
 * counts as one past the last name.
 */
#include "platform/core/update_order.h"

#include "platform/core/log.h"

namespace plat {

namespace {
const std::string kDefaultName = "default";
}

UpdateOrder& UpdateOrder::Default() {
    if (defaultPlaced_) {
        log::Error("UpdateOrder", "the default group is placed twice; the first place stands");
        return *this;
    }
    defaultPlaced_ = true;
    defaultGroup_ = names_.size();
    names_.push_back(kDefaultName);
    return *this;
}

UpdateOrder& UpdateOrder::AddGroup(std::string_view name, std::vector<std::type_index> types) {
    const std::size_t group = names_.size();
    names_.emplace_back(name);
    for (const std::type_index& t : types) {
        // A second listing would make the order depend on which line was read last.
        auto [it, added] = groupOf_.emplace(t, group);
        // emplace leaves an existing entry untouched, so the first listing wins.
        if (!added)
            log::Error("UpdateOrder", "{} is in group \"{}\" already; it stays there, not in \"{}\"", t.name(),
                       names_[it->second], name);
    }
    return *this;
}

const std::string& UpdateOrder::groupName(std::size_t group) const {
    if (group < names_.size()) return names_[group];
    return kDefaultName;
}

std::size_t UpdateOrder::GroupOf(std::type_index type) const {
    auto it = groupOf_.find(type);
    // Until Default() is called this number grows with every added group, so keep results only
    // once the table is complete.
    return it == groupOf_.end() ? defaultGroup() : it->second;
}

}  // namespace plat
