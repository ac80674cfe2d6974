#pragma once
// The order a scene steps its components in, as a table of groups of component types.
// Components of a type in an earlier group update (and pre-render) before those of later
// groups; inside a group they keep creation order. Every type the table does not name
// goes to the default group, which sits where Default() is called, or after the last
// group when the table never calls it. A type is matched exactly (by typeid): a class
// derived from a listed one is not in that group unless it is listed too.
#include <cstddef>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace plat {

class UpdateOrder {
public:
    UpdateOrder() = default;

    // Appends a group of these component types after the groups so far.
    template <class... Ts>
    UpdateOrder& Group(std::string_view name) {
        return AddGroup(name, {std::type_index(typeid(Ts))...});
    }
    // Puts the default group here, between the groups before and after the call.
    UpdateOrder& Default();

    // Groups in order, the default one included.
    std::size_t groupCount() const { return names_.size() + (defaultPlaced_ ? 0 : 1); }
    std::size_t defaultGroup() const { return defaultPlaced_ ? defaultGroup_ : names_.size(); }
    const std::string& groupName(std::size_t group) const;
    // The group of a component whose dynamic type is `type`.
    std::size_t GroupOf(std::type_index type) const;

private:
    UpdateOrder& AddGroup(std::string_view name, std::vector<std::type_index> types);

    std::vector<std::string> names_;  // the default group's too, once placed
    std::unordered_map<std::type_index, std::size_t> groupOf_;
    std::size_t defaultGroup_ = 0;
    bool defaultPlaced_ = false;
};

}  // namespace plat
