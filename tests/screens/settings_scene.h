#pragma once
// A bare screen for the settings switches and the small menu components: a game manager
// (unless a test leaves it out), the two switches side by side on a canvas, and whatever
// a test adds through `build`. The first frame has run once construction ends, so every
// component has started.
#include "platform/core/event_log.h"
#include "platform/core/prefs_api.h"
#include "platform/core/ui.h"
#include "platform/engine/engine.h"
#include "screens/music_settings.h"
#include "screens/vibration_settings.h"
#include "state/game_manager.h"
#include "state/pref_keys.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace settingstest {

namespace keys = game::keys;

inline constexpr int kWidth = 1280, kHeight = 720;
inline constexpr plat::UIRect kMusicRect{0.1f, 0.4f, 0.2f, 0.2f};
inline constexpr plat::UIRect kVibrationRect{0.6f, 0.4f, 0.2f, 0.2f};
inline constexpr plat::Vec2 kNowhere{5, 5};  // pixels, on neither switch

// The picture the screen file gives a switch before its own start draws it.
inline constexpr const char* kAuthored = "ui_toggle_authored";
inline constexpr const char* kOn = "ui_toggle_on";
inline constexpr const char* kOff = "ui_toggle_off";
inline constexpr const char* kClick = "ui_click";

// Presses queued by the test, one per frame; a target may be forced for objects that are
// not on the interface.
class Finger : public plat::InputSource {
public:
    struct Touch {
        plat::InputState state;
        plat::GameObject* target = nullptr;
    };
    std::deque<Touch> queue;
    plat::InputState Sample(plat::Engine&, plat::GameObject*& forcedTarget) override {
        if (queue.empty()) return {};
        Touch t = queue.front();
        queue.pop_front();
        forcedTarget = t.target;
        return t.state;
    }
};

inline plat::Vec2 CentreOf(const plat::UIRect& r) { return {r.Center().x * kWidth, r.Center().y * kHeight}; }

struct SceneSetup {
    bool manager = true;
    int music = keys::kSwitchOn;      // stored before the scene starts; 0 leaves the key unset
    int vibration = keys::kSwitchOn;
    std::function<void(plat::Scene&)> build = {};
};

template <class Switch>
plat::GameObject& AddSwitch(plat::GameObject& canvas, const char* name, plat::UIRect rect) {
    plat::GameObject& o = canvas.CreateChild(name);
    auto& img = o.AddComponent<plat::UIImage>();
    img.rect = rect;
    img.sprite = kAuthored;
    o.AddComponent<plat::AudioSource>();
    auto& sw = o.AddComponent<Switch>();
    sw.sprite01 = kOn;
    sw.sprite02 = kOff;
    sw.audioClp = {kClick, 0.12f};
    return o;
}

struct SettingsScene {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    Finger* finger = nullptr;

    explicit SettingsScene(SceneSetup setup = {}) {
        registry.Add("Settings", [setup](plat::Scene& s) {
            if (setup.manager) s.CreateObject("State").AddComponent<game::GameManager>();
            plat::GameObject& canvas = s.CreateObject("Canvas");
            AddSwitch<game::MusicSettings>(canvas, "Music", kMusicRect);
            AddSwitch<game::VibrationSettings>(canvas, "Vibration", kVibrationRect);
            if (setup.build) setup.build(s);
        });
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        opt.screenWidth = kWidth;
        opt.screenHeight = kHeight;
        engine = std::make_unique<plat::Engine>(registry, opt);
        auto input = std::make_unique<Finger>();
        finger = input.get();
        engine->SetInputSource(std::move(input));
        if (setup.music != 0) engine->prefs().SetInt(keys::MusicOn, setup.music);
        if (setup.vibration != 0) engine->prefs().SetInt(keys::VibrationOn, setup.vibration);
        engine->LoadSceneNow("Settings");
        engine->Step();
    }
    SettingsScene(const SettingsScene&) = delete;  // the engine keeps a reference to `registry`
    SettingsScene& operator=(const SettingsScene&) = delete;

    plat::Scene& scene() { return *engine->scene(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step();
    }
    void Began(plat::Vec2 at, plat::GameObject* target = nullptr) {
        plat::InputState s;
        s.pressBegan = s.pressHeld = true;
        s.position = at;
        finger->queue.push_back({s, target});
        Step();
    }
    void Released(plat::Vec2 at) {
        plat::InputState s;
        s.pressReleased = true;
        s.position = at;
        finger->queue.push_back({s, nullptr});
        Step();
    }
    void Tap(const plat::UIRect& r) {
        Began(CentreOf(r));
        Released(CentreOf(r));
    }

    int Pref(std::string_view key) { return engine->prefs().GetInt(key); }
    void SetPref(std::string_view key, int v) { engine->prefs().SetInt(key, v); }
    game::GameManager* manager() { return game::GameManager::GM_instance.Get(); }
    std::string Sprite(const char* path) {
        plat::GameObject* o = scene().Find(path);
        return o ? o->GetComponent<plat::UIImage>()->sprite : "(missing)";
    }
    int Count(std::string_view kind, std::string_view field = {}, std::string_view value = {}) {
        int n = 0;
        for (const auto* e : engine->events().OfKind(kind))
            if (field.empty() || e->Field(field) == value) ++n;
        return n;
    }
    void ClearEvents() { engine->events().Clear(); }
};

}  // namespace settingstest
