#pragma once
// The home screen as authored, with its rewards window driven tap by tap: each Tap plays
// a one-line input script from the next frame, so a test reads like a player's session.
#include "content/home_scene.h"
#include "content/scenes.h"
#include "platform/core/prefs_api.h"
#include "platform/core/ui.h"
#include "platform/engine/engine.h"
#include "platform/engine/probe.h"
#include "rewards/all_cards.h"
#include "rewards/card_buttons.h"
#include "rewards/prizes.h"
#include "rewards/reveal_card.h"
#include "screens/home_screen.h"
#include "state/pref_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rewards_test {

namespace keys = game::keys;
using Prefs = std::vector<std::pair<std::string, int>>;

inline constexpr const char* kWindow = "/Canvas/RewardsWindow";
inline constexpr const char* kPlay = "/Canvas/RewardsWindow/Play";
inline constexpr const char* kPrice = "/Canvas/RewardsWindow/PriceTag/Price";
inline constexpr const char* kClaim = "/Canvas/RewardsWindow/ClaimBtn/Claim";
inline constexpr const char* kClaimHolder = "/Canvas/RewardsWindow/ClaimBtn";
inline constexpr const char* kGiftBox = "/Canvas/RewardsWindow/GiftBox";
inline constexpr const char* kClaimCard = "/Canvas/RewardsWindow/ClaimCard";
inline constexpr const char* kInventory = "/Canvas/RewardsWindow/Inventory";
inline constexpr const char* kCodeShown = "/Canvas/RewardsWindow/Inventory/NewCode/Code";
inline constexpr const char* kInsufficient = "/Canvas/InsufficientWindow";
inline constexpr const char* kPrizeKeys[] = {"Band", "Poster", "KeyChain", "Cap", "Shirt", "Ticket"};

inline std::string CardPath(int i) { return "/Canvas/RewardsWindow/Board/Cards/Card" + std::to_string(i + 1); }
inline std::string CodeSlot(int n) { return "/Canvas/RewardsWindow/Inventory/Codes/Code" + std::to_string(n + 1); }

// A player who has played before: music on, the pistol owned, the refill clock stored.
inline Prefs Player(int gold, Prefs more = {}) {
    Prefs out = {{std::string(keys::IngameCurrency), gold}, {std::string(keys::FirstTime), 1},
                 {std::string(keys::MusicOn), 1},         {keys::Gun(0), 1}};
    for (auto& p : more) out.push_back(std::move(p));
    return out;
}

struct Rewards {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;

    explicit Rewards(const Prefs& prefs, const char* clock = "2019-07-20T10:00:00", std::uint64_t seed = 1) {
        game::RegisterScenes(registry);
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        opt.screenWidth = 1280;
        opt.screenHeight = 720;
        opt.seed = seed;
        opt.clockStart = plat::DateTime::Parse(clock);
        engine = std::make_unique<plat::Engine>(registry, opt);
        for (const auto& [k, v] : prefs) engine->prefs().SetInt(k, v);
        engine->LoadSceneNow(game::kHomeScene);
        Run(3);  // the home controller reads the prices a moment after it starts
    }

    void Run(int frames) { engine->Run(static_cast<std::uint64_t>(frames)); }
    void Wait(float seconds) { Run(static_cast<int>(std::ceil(seconds * 30.0f)) + 1); }
    // A press and release on the object at `path`, played from the next frame.
    void Tap(const std::string& path) {
        const std::uint64_t f = engine->time().frameCount() + 1;
        auto parsed = plat::ParseInputScript(std::to_string(f) + " tap-on " + path + "\n");
        EXPECT_TRUE(parsed.errors.empty());
        engine->SetInputSource(std::make_unique<plat::ScriptedInput>(parsed.actions));
        Run(4);
    }
    void Type(const std::string& path, const std::string& text) {
        const std::uint64_t f = engine->time().frameCount() + 1;
        const std::string script = std::to_string(f) + " tap-on " + path + "\n" + std::to_string(f + 3) +
                                   " type " + text + "\n";
        auto parsed = plat::ParseInputScript(script);
        EXPECT_TRUE(parsed.errors.empty());
        engine->SetInputSource(std::make_unique<plat::ScriptedInput>(parsed.actions));
        Run(6);
    }

    // The window, a paid draw and its shuffle: the cards are face down and may be picked.
    void OpenWindow() { Tap("/Canvas/Menu/DailyBlock"); }
    void PayAndShuffle() {
        Tap(kPlay);
        Wait(game::AllCards::kShuffleDelay + 2.0f);
    }
    // Picks card i and waits until every card has turned.
    void PickAndReveal(int i) {
        Tap(CardPath(i));
        Wait(game::CardButtons::kRevealDelay + 0.6f);
    }
    // One whole draw; the inventory is open at its end for merchandise.
    void Draw(int card = 2) {
        PayAndShuffle();
        PickAndReveal(card);
        Tap(kClaim);
        Wait(game::CardButtons::kBounceDelay + game::CardButtons::kInventoryDelay + 0.3f);
    }

    int Pref(std::string_view k) { return engine->prefs().GetInt(k); }
    std::string PrefText(std::string_view k) { return engine->prefs().GetString(k); }
    plat::GameObject* Obj(const std::string& path) {
        plat::GameObject* o = engine->scene()->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    bool Shown(const std::string& path) {
        plat::GameObject* o = Obj(path);
        return o && o->activeInHierarchy();
    }
    std::string Text(const std::string& path) {
        plat::GameObject* o = Obj(path);
        auto* t = o ? o->GetComponent<plat::UIText>() : nullptr;
        return t ? t->text : "<no text>";
    }
    plat::Color32 Colour(const std::string& path) {
        plat::GameObject* o = Obj(path);
        auto* t = o ? o->GetComponent<plat::UIText>() : nullptr;
        return t ? t->color : plat::Color32{};
    }
    game::AllCards& Set() {
        auto* o = Obj("/Canvas/RewardsWindow/Board/Cards");
        return *o->GetComponent<game::AllCards>();
    }
    game::CardButtons& Card(int i) { return *Obj(CardPath(i))->GetComponent<game::CardButtons>(); }
    // The prize each card's face shows, in position order.
    std::vector<int> Faces() {
        std::vector<int> out;
        for (int i = 0; i < 7; ++i) out.push_back(game::AllCards::FaceOf(Obj(CardPath(i)))->shown());
        return out;
    }
    std::string CardState(int i) {
        auto* a = Obj(CardPath(i))->GetComponent<plat::Animator>();
        return a ? a->GetCurrentStateName() : "<none>";
    }
    int Logged(std::string_view message) {
        int n = 0;
        for (const auto* e : engine->events().OfKind("log"))
            if (e->Field("message").find(message) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace rewards_test
