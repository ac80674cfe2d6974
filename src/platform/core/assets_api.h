#pragma once
// Built-in text assets, looked up by name ("Guns", "anim/Soldier"). The game never
// writes them.
#include <optional>
#include <string>
#include <string_view>

namespace plat {

class TextAssets {
public:
    virtual ~TextAssets() = default;
    // The asset's text, or nullopt (with a log line) when it does not exist or cannot
    // be read.
    virtual std::optional<std::string> LoadText(std::string_view name) const = 0;
};

}  // namespace plat
