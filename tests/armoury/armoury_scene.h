/*
 * Starts an engine on an armoury scene with chosen stored preferences and a text script of taps,
 * then reads the screen back by object path. A test builds its starting values with Player, joins
 * lines from the tap helpers into one script and hands both to Armoury. It then runs frames and
 * compares texts, sprites, visibility, preferences and analytics events. Preferences and input go
 * in before the scene loads, so the scene's start-up already sees them.
 */
#pragma once
// The armoury as authored, driven through the probe's input script.
#include "armoury/displaying_gun.h"
#include "content/armoury_scene.h"
#include "content/scenes.h"
#include "platform/core/render.h"
#include "platform/core/ui.h"
#include "platform/engine/engine.h"
#include "platform/engine/probe.h"
#include "state/pref_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace armoury_test {

namespace keys = game::keys;
using Prefs = std::vector<std::pair<std::string, int>>;

// The position is the gun number TapIcon takes: 2 is the shotgun, 3 the rifle. Reordering the list
// would make the scripts tap other guns.
inline const char* const kIcons[] = {"/Canvas/GunRow/Pistol", "/Canvas/GunRow/Dual Pistols",
                                     "/Canvas/GunRow/Shotgun", "/Canvas/GunRow/Rifle",
                                     "/Canvas/GunRow/SMG", "/Canvas/GunRow/P 90"};
inline constexpr const char* kBuy = "/Canvas/Purchase/BuyHolder/BuyBtn";
inline constexpr const char* kLabel = "/Canvas/Purchase/BuyHolder/BuyBtn/Label";

// Scripted taps on the icons name them by path; only the last icon's name has a space,
// and the scripts here never tap it.
inline std::string TapIcon(int frame, int gun) {
    return std::to_string(frame) + " tap-on " + kIcons[gun] + "\n";
}
// Skins count from 0 here but from 1 in the scene: skin 2 taps Skin3.
inline std::string TapSkin(int frame, int skin) {
    return std::to_string(frame) + " tap-on /Canvas/Skins/Skin" + std::to_string(skin + 1) + "/Button\n";
}
inline std::string Tap(int frame, const std::string& path) { return std::to_string(frame) + " tap-on " + path + "\n"; }

struct Armoury {
    // Declared before the engine built on it, so that it is destroyed after it.
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    explicit Armoury(const Prefs& prefs, const std::string& script = {}, const char* scene = game::kArmouryScene) {
        game::RegisterScenes(registry);
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        opt.screenWidth = 1280;
        opt.screenHeight = 720;
        engine = std::make_unique<plat::Engine>(registry, opt);
        for (const auto& [k, v] : prefs) engine->prefs().SetInt(k, v);
        auto parsed = plat::ParseInputScript(script);
        EXPECT_TRUE(parsed.errors.empty());
        engine->SetInputSource(std::make_unique<plat::ScriptedInput>(parsed.actions));
        engine->LoadSceneNow(scene);
    }
    void Run(int frames) { engine->Run(static_cast<std::uint64_t>(frames)); }
    int Pref(std::string_view k) { return engine->prefs().GetInt(k); }
    // A wrong path fails the test without ending it. Shown, Text and Sprite then fall back to
    // false or a placeholder, so the remaining checks still run.
    plat::GameObject* Obj(const char* path) {
        plat::GameObject* o = engine->scene()->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    bool Shown(const char* path) {
        plat::GameObject* o = Obj(path);
        return o && o->activeInHierarchy();
    }
    std::string Text(const char* path) {
        plat::GameObject* o = Obj(path);
        auto* t = o ? o->GetComponent<plat::UIText>() : nullptr;
        return t ? t->text : "<no text>";
    }
    std::string Sprite(const char* path) {
        plat::GameObject* o = Obj(path);
        auto* i = o ? o->GetComponent<plat::UIImage>() : nullptr;
        return i ? i->sprite : "<no image>";
    }
    bool Blurred() { return Obj("/Main Camera")->GetComponent<plat::BlurEffect>()->enabled(); }
    game::DisplayingGun& Dg() {
        game::DisplayingGun* dg = game::DisplayingGun::gunsInstance.Get();
        EXPECT_NE(dg, nullptr);
        return *dg;
    }
    int Analytics(std::string_view name) {
        int n = 0;
        for (const auto* e : engine->events().OfKind("analytics"))
            if (e->Field("name") == name) ++n;
        return n;
    }
};

// A returning player: music on, some gold, the first gun owned.
inline Prefs Player(int gold, Prefs more = {}) {
    // The constructor stores the pairs in order, so a key repeated in the extra list overrides the
    // default: adding Gun(0) with 2 leaves 2 stored.
    Prefs out = {{std::string(keys::IngameCurrency), gold}, {std::string(keys::MusicOn), 1}, {keys::Gun(0), 1}};
    for (auto& p : more) out.push_back(std::move(p));
    return out;
}

}  // namespace armoury_test
