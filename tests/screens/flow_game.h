#pragma once
// The whole game headless, for the scenes a launch and a play press pass through: the
// shipped scenes and screens, a fixed clock, a store set up by the test and an input
// script in engine frames.
#include "content/scenes.h"
#include "platform/core/event_log.h"
#include "platform/core/prefs_api.h"
#include "platform/engine/engine.h"
#include "platform/engine/probe.h"
#include "state/pref_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace flowtest {

namespace keys = game::keys;
using Prefs = std::vector<std::pair<std::string, int>>;

// A player who has been here before: music and vibration on, the controls learnt.
inline Prefs Returning() {
    return {{std::string(keys::MusicOn), keys::kSwitchOn}, {std::string(keys::VibrationOn), keys::kSwitchOn},
            {std::string(keys::FirstTime), 1}, {std::string(keys::Energy), 16}, {keys::Gun(0), 1}};
}

struct Game {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;

    explicit Game(const Prefs& prefs = {}, const std::string& script = {}, int w = 1280, int h = 720) {
        game::RegisterScenes(registry);
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        opt.screenWidth = w;
        opt.screenHeight = h;
        opt.clockStart = plat::DateTime::Parse("2019-07-18T10:00:00");
        engine = std::make_unique<plat::Engine>(registry, opt);
        for (const auto& [k, v] : prefs) engine->prefs().SetInt(k, v);
        auto parsed = plat::ParseInputScript(script);
        EXPECT_TRUE(parsed.errors.empty());
        engine->SetInputSource(std::make_unique<plat::ScriptedInput>(parsed.actions));
    }
    int Pref(std::string_view k) { return engine->prefs().GetInt(k); }
    std::string Scene() const { return engine->scene() ? engine->scene()->name() : ""; }
    plat::GameObject* Find(const char* path) const { return engine->scene() ? engine->scene()->Find(path) : nullptr; }
    // Every scene loaded so far, in order.
    std::vector<std::string> Scenes() const {
        std::vector<std::string> out;
        for (const auto* e : engine->events().OfKind("scene")) out.push_back(e->Field("name"));
        return out;
    }
    int Count(std::string_view kind, std::string_view field, std::string_view value) const {
        int n = 0;
        for (const auto* e : engine->events().OfKind(kind))
            if (e->Field(field) == value) ++n;
        return n;
    }
    // Steps until `scene` is the current one; the number of frames it took, or -1 if it
    // did not come within `limit`.
    int RunUntil(std::string_view scene, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (Scene() == scene) return i;
            engine->Step();
        }
        return Scene() == scene ? limit : -1;
    }
};

}  // namespace flowtest
