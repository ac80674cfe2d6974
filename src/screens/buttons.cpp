/*
 * Turns presses into steps of the run's flow. A press arrives through OnPressReleased, which
 * branches on the object's name, or through a method called by its registered name. Both work on
 * the shared GamePlay instance, which may be absent. Leaving after a payout takes two steps: the
 * press pays and schedules a delayed call, and that call loads a scene or hands over to the ad
 * manager. The flags retrypressed and homePressed mark the gap between the two.
 */
#include "screens/buttons.h"

#include "ads/ads_manager.h"
#include "energy/in_game_timer.h"
#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "platform/core/services.h"
#include "run/game_play.h"
#include "screens/run_payout.h"
#include "screens/scene_names.h"
#include "state/game_manager.h"
#include "state/pref_keys.h"

namespace game {

namespace {

constexpr const char* kTag = "Buttons";
// Below this much energy a retry offers the energy window instead of a run.
constexpr int kRetryEnergy = 11;
constexpr float kReEnergyDelay = 1.0f;
// Time for the purse to count up before the next scene.
constexpr float kLeaveDelay = 2.0f;

// Ignores an empty handle and skips objects already in the wanted state.
void Show(const plat::Handle<plat::GameObject>& o, bool show) {
    if (auto* obj = o.Get(); obj && obj->activeSelf() != show) obj->SetActive(show);
}

// Whether the between-runs video is due and can be shown now.
bool BetweenRunsVideoDue(const plat::Component& c) {
    const plat::Context& ctx = c.ctx();
    // All three conditions must hold: PlayedTerms reads 0, the network is reachable and the
    // rewarded placement is ready. A missing app or ad service counts as not due.
    if (ctx.prefs->GetInt(keys::PlayedTerms) != 0) return false;
    if (!ctx.app || ctx.app->NetworkReachability() == plat::Reachability::NotReachable) return false;
    return ctx.ads && ctx.ads->IsReady(kRewardedPlacement);
}

}  // namespace

plat::Handle<Buttons> Buttons::instance;

// Invoke finds its targets by these strings, so a name must stay the same here and at the call,
// "ReEnergyWondow" included.
plat::MethodTable Buttons::DeclareMethods() {
    return plat::MethodTable()
        .Add("Pause", &Buttons::Pause)
        .Add("Resume", &Buttons::Resume)
        .Add("ControlWindowClose", &Buttons::ControlWindowClose)
        .Add("RetryButton", &Buttons::RetryButton)
        .Add("GameOverHomeBtn", &Buttons::GameOverHomeBtn)
        .Add("Pressed2X", &Buttons::Pressed2X)
        .Add("RetryScreen", &Buttons::RetryScreen)
        .Add("HomeButton", &Buttons::HomeButton)
        .Add("PlayButton", &Buttons::PlayButton)
        .Add("ShopButton", &Buttons::ShopButton)
        .Add("SetGameEndScores", &Buttons::SetGameEndScores)
        .Add("ContinueVideo", &Buttons::ContinueVideo)
        .Add("ReEnergyWondow", &Buttons::ReEnergyWondow)
        .Add("DelayForRetry", &Buttons::DelayForRetry)
        .Add("ReactHome", &Buttons::ReactHome);
}

void Buttons::Start() {
    instance = this;
    audioScr = GetComponent<plat::AudioSource>();
}

void Buttons::Describe(Description& out) const {
    out.emplace_back("retrypressed", retrypressed);
    out.emplace_back("homePressed", homePressed);
}

void Buttons::OnPressReleased() {
    // Letting go outside the element cancels the press; an object without a UIElement accepts
    // every release.
    if (auto* e = GetComponent<plat::UIElement>(); e && !plat::ReleasedInside(*this, *e)) return;
    if (MusicAllowed())
        if (auto* a = audioScr.Get()) a->PlayOneShot(audioClp, 1.0f);
    // The object's name selects the action, so renaming a button in the scene changes what it
    // does. An unlisted name only plays the click.
    const std::string& name = gameObject().name();
    plat::SceneLoader& scenes = *ctx().scenes;
    const bool loadsScene = name == "Play" || name == "Home" || name == "Retry" || name == "Shop" ||
                            name == "Weapon" || name == "BackBtn";
    // Checked before the branches below, so a Home, Retry or Shop button with no scene set returns
    // without paying out the run.
    if (loadsScene && gamePlayScene.empty()) {
        plat::log::Warn(kTag, "button \"{}\" names no scene to load", name);
        return;
    }
    if (name == "Play" || name == "Weapon" || name == "BackBtn") {
        scenes.LoadSceneAsync(gamePlayScene);
    } else if (name == "Home" || name == "Retry" || name == "Shop") {
        // The payout comes before the load, which replaces the scene holding the run's figures.
        SetGameEndScores();
        scenes.LoadSceneAsync(gamePlayScene);
    } else if (name == "RetryWindowHome") {
        HomeButton();
    } else if (name == "RetryWindowRetry") {
        RetryButton();
    }
}

// ---- during the run ----

void Buttons::Pause() {
    GamePlay* gp = GamePlay::instance.Get();
    if (!gp) return;
    gp->gameOngoing = false;
    Show(gp->pauseButton, false);
    ctx().time->SetTimeScale(0);
    if (MusicAllowed())
        if (auto* a = gp->audioScr.Get()) a->Pause();
    Show(gp->pauseWindow, true);
}

void Buttons::Resume() {
    GamePlay* gp = GamePlay::instance.Get();
    if (!gp) return;
    gp->resumePaused = true;  // the run controller counts down, then restores time
    Show(gp->pauseWindow, false);
}

void Buttons::ControlWindowClose() {
    if (GamePlay* gp = GamePlay::instance.Get()) gp->CloseControlWindow();
}

// ---- the continue offer ----

// The ad manager marks the run as watching, which stops the bar; without one the bar runs
// on to the results rather than leaving the offer stuck.
void Buttons::ContinueVideo() {
    if (AdsManager* ads = AdsManager::instance.Get())
        ads->ResumeEndGame();
    else
        plat::log::Warn(kTag, "no ad manager in this scene: the continue video is not offered");
}

void Buttons::RetryScreen() {
    GamePlay* gp = GamePlay::instance.Get();
    if (!gp) return;
    gp->adWatching = true;  // stops the offer's bar
    Show(gp->pauseWindow, false);
    Show(gp->gameEndScreen, true);
}

// ---- the results screen ----

void Buttons::SetGameEndScores() { PayOutRun(*this); }

void Buttons::Pressed2X() {
    if (GamePlay* gp = GamePlay::instance.Get()) gp->used2X = true;  // one double per run
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->SetActivateDoubleGoldAd(true);
        ads->ShowDoubleGoldAdNow();
    } else {
        plat::log::Warn(kTag, "no ad manager in this scene: the double-gold video is not offered");
    }
}

// Pays out the run if that is still to be done, then either schedules the energy window or spends
// one energy and schedules the next run.
void Buttons::RetryButton() {
    GamePlay* gp = GamePlay::instance.Get();
    plat::Prefs& prefs = *ctx().prefs;
    // Guards the payout: a pending retry or home press, or gold already counting up, means it has
    // been made.
    if (!retrypressed && !homePressed && !(gp && gp->animateGold)) {
        SetGameEndScores();
        if (gp) gp->animateGold = gp->endCurrAnim = true;
        ctx().time->SetTimeScale(1);
    }
    const int energy = prefs.GetInt(keys::Energy);
    // With the threshold at 11, an energy of 10 leads to the window, while 11 goes on to a run and
    // is stored as 10.
    if (energy < kRetryEnergy || retrypressed || homePressed) {
        Invoke("ReEnergyWondow", kReEnergyDelay);
        return;
    }
    Invoke("DelayForRetry", kLeaveDelay);
    prefs.SetInt(keys::Energy, energy - 1);
    // Spending from full starts the refill clock. At full energy the run's countdown is
    // hidden from the first frame, so its timer may never have started to claim `instance`.
    if (energy - 1 == kFullEnergy - 1) {
        // Reached only when energy was exactly kFullEnergy. Spending from a lower amount leaves
        // the clock alone, so a refill under way is not restarted.
        InGameTimer* timer = InGameTimer::instance.Get();
        if (!timer && gp)
            if (auto* t = gp->energyTimer.Get()) timer = t->GetComponent<InGameTimer>();
        if (timer)
            timer->StoreTimeDate();
        else
            plat::log::Warn(kTag, "no energy timer in this scene; the refill clock is not restarted");
    }
    if (gp) gp->energyChange = true;
    // While this is set, a further press cannot spend energy again; the delayed calls clear it.
    retrypressed = true;
    // Kept in prefs so that the mark outlives this scene.
    prefs.SetInt(keys::RetryMode, 1);
}

void Buttons::ReEnergyWondow() {
    if (GamePlay* gp = GamePlay::instance.Get()) Show(gp->reEnergy, true);
    // Lets Retry be pressed again once the window has been offered.
    retrypressed = false;
}

// Goes straight to the loading scene unless a between-runs video can be shown. In that case the ad
// manager takes over and no scene is loaded from here.
void Buttons::DelayForRetry() {
    retrypressed = false;
    AdsManager* ads = AdsManager::instance.Get();
    if (!ads || !BetweenRunsVideoDue(*this)) {
        ctx().scenes->LoadSceneAsync(scenes::kLoading);
        return;
    }
    ads->GameResumeAd();
    if (GamePlay* gp = GamePlay::instance.Get()) gp->HideAllUI();
}

void Buttons::GameOverHomeBtn() {
    // A second press during the delay would otherwise pay out the run again.
    if (homePressed) return;
    SetGameEndScores();
    Invoke("ReactHome", kLeaveDelay);
    if (GamePlay* gp = GamePlay::instance.Get()) gp->animateGold = gp->endCurrAnim = true;
    homePressed = true;
}

// Makes the same choice as DelayForRetry on the way home. Both paths clear homePressed, the direct
// one inside HomeButton.
void Buttons::ReactHome() {
    AdsManager* ads = AdsManager::instance.Get();
    if (!ads || !BetweenRunsVideoDue(*this)) {
        HomeButton();
        return;
    }
    ads->HomeResumeAd();
    if (GamePlay* gp = GamePlay::instance.Get()) gp->HideAllUI();
    homePressed = false;
}

// ---- leaving ----

void Buttons::HomeButton() {
    // Undoes the zero time scale that Pause sets, before the scene changes.
    ctx().time->SetTimeScale(1);
    ctx().scenes->LoadScene(scenes::kHome);
    homePressed = false;
}

// Opens the loading scene, whose own loader then brings in the run.
void Buttons::PlayButton() { ctx().scenes->LoadSceneAsync(scenes::kLoading); }

// The armoury scene is not built yet; the loader names the missing scene and goes on.
void Buttons::ShopButton() { ctx().scenes->LoadSceneAsync(scenes::kGunsSelection); }

}  // namespace game
