#pragma once
// An object named by its path in a log line: plat::log::Info(tag, "{} went", PathOf(o))
// writes "/Root/Child" straight into the line's buffer, where Path() makes a string first.
#include "platform/core/object.h"

#include <fmt/format.h>

#include <algorithm>

namespace plat {

struct PathOf {
    const GameObject& object;
};

// Root first, one '/' before each name: the same text as GameObject::Path().
template <class Out>
Out WritePathTo(const GameObject& object, Out out) {
    if (const GameObject* parent = object.parent()) out = WritePathTo(*parent, out);
    *out++ = '/';
    return std::copy(object.name().begin(), object.name().end(), out);
}

}  // namespace plat

template <>
struct fmt::formatter<plat::PathOf> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const plat::PathOf& p, fmt::format_context& ctx) const {
        return plat::WritePathTo(p.object, ctx.out());
    }
};
