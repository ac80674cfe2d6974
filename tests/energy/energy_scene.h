#pragma once
// A bare scene for the energy components on the engine's stepped clock: a game manager
// (music on), the countdown text with its timer, and the bars a test asks for. The
// GameAssets record can be given another refill interval or taken away. The first frame
// has run once construction ends, so every component has started.
#include "content/graph_cache.h"
#include "energy/energy_bar.h"
#include "energy/in_game_timer.h"
#include "energy/reenergy.h"
#include "platform/core/assets_api.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "platform/core/ui.h"
#include "platform/engine/engine.h"
#include "state/game_data.h"
#include "state/game_manager.h"
#include "state/pref_keys.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace energytest {

namespace keys = game::keys;

inline const plat::DateTime kStart{2024, 3, 10, 12, 0, 0};
inline constexpr int kFps = 30;  // the engine's frame rate when no scene sets one
inline constexpr std::int64_t kInterval = 600;  // the shipped record's 10 minutes, in seconds

// The shipped assets, with the GameAssets record's interval replaced or the record gone.
class Assets : public plat::TextAssets {
public:
    const plat::TextAssets* base = nullptr;
    std::optional<int> interval;  // none: the record as shipped
    bool missing = false;
    std::optional<std::string> LoadText(std::string_view name) const override {
        if (name != game::kGameAssetsAsset) return base->LoadText(name);
        if (missing) return std::nullopt;
        auto text = base->LoadText(name);
        if (!text || !interval) return text;
        auto j = nlohmann::json::parse(*text);
        j["homeAdsUpdateTime"] = *interval;
        return j.dump();
    }
};

struct SceneSetup {
    int energy = 12;
    // How long before the scene starts the running interval began; none: the timer has
    // never run (no "TimeCaluculate").
    std::optional<std::int64_t> startedAgo = 0;
    std::optional<plat::DateTime> stored;  // a stored start given as is (wins over startedAgo)
    std::optional<int> interval;           // minutes; none: as shipped (10)
    bool noRecord = false;
    int bars = 0;
    int pointsPerBar = game::EnergyBar::kPoints;
    bool timer = true;
    bool music = true;
};

inline void StoreMoment(plat::Prefs& prefs, const plat::DateTime& t) {
    prefs.SetInt(keys::PresentYear, t.year);
    prefs.SetInt(keys::PresentMonth, t.month);
    prefs.SetInt(keys::PresentDay, t.day);
    prefs.SetInt(keys::PresentHour, t.hour);
    prefs.SetInt(keys::PresentMin, t.minute);
    prefs.SetInt(keys::PresentSec, t.second);
}

inline plat::DateTime At(std::int64_t secondsFromStart) {
    return plat::DateTime::FromEpochSeconds(kStart.ToEpochSeconds() + secondsFromStart);
}

inline void AddBar(plat::Scene& s, int index, int points) {
    const auto graph = game::GraphCache(s.ctx().assets).Get("EnergyPoint");
    plat::GameObject& bar = s.CreateObject("Bar" + std::to_string(index));
    bar.AddComponent<plat::AudioSource>();
    auto& eb = bar.AddComponent<game::EnergyBar>();
    eb.gainClp = {"energy_gain", 0.8f};
    eb.lostClp = {"energy_lost", 0.75f};
    eb.barPoints.assign(static_cast<std::size_t>(points), {});
    for (int k = 0; k < points; ++k) {
        plat::GameObject& p = bar.CreateChild("Point" + std::to_string(k));
        p.AddComponent<plat::UIImage>().sprite = "energy_point";
        auto& anim = p.AddComponent<plat::Animator>();
        anim.SetGraph(graph);
        plat::GameObject& lit = p.CreateChild("Lit");
        lit.SetActive(false);
        lit.AddComponent<plat::UIImage>().sprite = "energy_point";
        eb.barPoints[static_cast<std::size_t>(k)] = &anim;
    }
}

struct EnergyScene {
    plat::SceneRegistry registry;
    Assets assets;
    std::unique_ptr<plat::Engine> engine;

    explicit EnergyScene(SceneSetup setup = {}) {
        registry.Add("Energy", [setup](plat::Scene& s) {
            s.CreateObject("State").AddComponent<game::GameManager>();
            if (setup.timer) {
                plat::GameObject& t = s.CreateObject("EnergyTimer");
                t.AddComponent<plat::UIText>().text = "authored";
                t.AddComponent<game::InGameTimer>();
            }
            for (int i = 0; i < setup.bars; ++i) AddBar(s, i, setup.pointsPerBar);
            s.CreateObject("Windows").AddComponent<game::ReEnergy>();
        });
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        opt.clockStart = kStart;
        engine = std::make_unique<plat::Engine>(registry, opt);
        assets.base = engine->ctx().assets;
        assets.interval = setup.interval;
        assets.missing = setup.noRecord;
        engine->ctx().assets = &assets;

        plat::Prefs& p = prefs();
        p.SetInt(keys::Energy, setup.energy);
        p.SetInt(keys::MusicOn, setup.music ? keys::kSwitchOn : keys::kSwitchOff);
        if (setup.stored) {
            StoreMoment(p, *setup.stored);
            p.SetInt(keys::TimeCaluculate, 1);
        } else if (setup.startedAgo) {
            StoreMoment(p, At(-*setup.startedAgo));
            p.SetInt(keys::TimeCaluculate, 1);
        }
        engine->LoadSceneNow("Energy");
        engine->Step();
    }
    EnergyScene(const EnergyScene&) = delete;  // the engine keeps a reference to `registry`
    EnergyScene& operator=(const EnergyScene&) = delete;

    plat::Prefs& prefs() { return engine->prefs(); }
    int energy() { return prefs().GetInt(keys::Energy); }
    plat::Scene& scene() { return *engine->scene(); }
    game::InGameTimer& timer() { return *scene().Find("EnergyTimer")->GetComponent<game::InGameTimer>(); }
    std::string text() { return scene().Find("EnergyTimer")->GetComponent<plat::UIText>()->text; }
    game::EnergyBar& bar(int i = 0) {
        return *scene().Find("Bar" + std::to_string(i))->GetComponent<game::EnergyBar>();
    }
    game::ReEnergy& windows() { return *scene().Find("Windows")->GetComponent<game::ReEnergy>(); }
    plat::DateTime Stored() {
        const plat::Prefs& p = prefs();
        return {p.GetInt(keys::PresentYear), p.GetInt(keys::PresentMonth), p.GetInt(keys::PresentDay),
                p.GetInt(keys::PresentHour), p.GetInt(keys::PresentMin),  p.GetInt(keys::PresentSec)};
    }
    plat::DateTime Now() { return engine->ctx().clock->Now(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step();
    }
    // The countdown's first check runs on the frame after the start (0.01 s in), then
    // one a second: tick k reads the clock at kStart + k seconds.
    void FirstTick() { Frames(1); }
    void NextTicks(int n = 1) { Frames(kFps * n); }
    int Sounds(std::string_view clip) {
        int n = 0;
        for (const plat::LoggedEvent* e : engine->events().OfKind("sound"))
            if (e->Field("clip") == clip) ++n;
        return n;
    }
};

}  // namespace energytest
