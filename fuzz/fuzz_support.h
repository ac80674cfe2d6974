#pragma once
// What the fuzz targets share: a quiet log and the shipped assets with one file taken
// from the fuzzer's input.
#include "platform/core/log.h"
#include "platform/data/text_assets.h"
#include "platform/engine/engine.h"

#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Every rejected input logs a line; printing millions of them would drown libFuzzer's
// report and slow it down. RV_FUZZ_LOG=1 keeps them, for replaying one saved input.
inline void QuietLog() {
    if (std::getenv("RV_FUZZ_LOG")) return;
    plat::log::SetConsoleLevel(plat::log::Level::Error);  // creates the console logger
    spdlog::set_level(spdlog::level::off);
}

// The shipped assets, each read from disk once, except `replaced`, which answers with
// whatever input the target set last.
class Assets final : public plat::TextAssets {
public:
    explicit Assets(std::string replaced) : replaced_(std::move(replaced)), disk_(RV_ASSET_DIR) {}

    void SetInput(std::string_view text) { input_ = text; }

    std::optional<std::string> LoadText(std::string_view name) const override {
        if (name == replaced_) return std::string(input_);
        if (auto it = shipped_.find(name); it != shipped_.end()) return it->second;
        auto text = disk_.LoadText(name);
        // Only files that exist are kept, so made-up names cannot grow the cache.
        if (text) shipped_.emplace(std::string(name), *text);
        return text;
    }

private:
    std::string replaced_;
    std::string_view input_;
    plat::DirectoryTextAssets disk_;
    mutable std::map<std::string, std::string, std::less<>> shipped_;
};

// An engine on the shipped assets, in a scene with nothing in it, for targets that place
// what they decode into a running scene.
struct EmptyScene {
    static constexpr const char* kName = "Fuzz";
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;

    EmptyScene() {
        registry.Add(kName, [](plat::Scene&) {});
        plat::EngineOptions options;
        options.assetsDir = RV_ASSET_DIR;
        engine = std::make_unique<plat::Engine>(registry, options);
        engine->LoadSceneNow(kName);
    }
};

}  // namespace fuzz
