#pragma once
// Built-in text assets read from a folder. "Guns" is <root>/Guns.json, "anim/Soldier" is
// <root>/anim/Soldier.json, and a name that already has an extension is used as is.
#include "platform/core/assets_api.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

inline constexpr std::size_t kMaxTextAssetBytes = std::size_t{1} << 20;

// Letters, digits and _ . - in components separated by single '/'; no component may start
// with '.', so a name can never climb out of the root or point at a hidden file.
bool IsValidAssetName(std::string_view name);

class DirectoryTextAssets final : public TextAssets {
public:
    explicit DirectoryTextAssets(std::filesystem::path root,
                                 std::size_t maxBytes = kMaxTextAssetBytes);

    std::optional<std::string> LoadText(std::string_view name) const override;

    // The file `name` maps to, or nullopt when the name is not allowed.
    std::optional<std::filesystem::path> PathFor(std::string_view name) const;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    std::size_t maxBytes_;
};

// Where the built-in assets live: $RAILVISOR_ASSETS when set, else an "assets" folder
// next to the executable, else share/railvisor/assets beside the executable's bin/ (an
// installed game), else `compiledFallback` (the build passes its source tree's assets/
// folder).
std::filesystem::path DefaultAssetRoot(const std::filesystem::path& compiledFallback);

// The same choice with every input given, so it can be tested without touching the
// environment. `envValue` may be null; `exeDir` may be empty when it is unknown.
std::filesystem::path ChooseAssetRoot(const char* envValue, const std::filesystem::path& exeDir,
                                      const std::filesystem::path& compiledFallback);

}  // namespace plat
