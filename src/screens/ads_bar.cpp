/*
 * Drains a fill bar by a fixed step per frame and, at zero, has HomeButton swap the pause window
 * for the end screen. Start measures the step and clears adWatching; while other code holds that
 * flag set, Update leaves the bar where it is.
 */
#include "screens/ads_bar.h"

#include "run/game_play.h"
#include "screens/run_payout.h"

namespace game {

plat::MethodTable AdsBar::DeclareMethods() {
    return plat::MethodTable()
        .Add("HomeButton", &AdsBar::HomeButton)
        .Add("SetGameEndScores", &AdsBar::SetGameEndScores);
}

void AdsBar::Start() {
    img = GetComponent<plat::UIImage>();
    animThis = true;
    if (GamePlay* gp = GamePlay::instance.Get()) gp->adWatching = false;
    fillVal = 1.0f;
    if (auto* i = img.Get()) i->fillAmount = fillVal;
    // Steps of the frame the offer opens on; a paused frame would never drain.
    const plat::Time& time = *ctx().time;
    const float frame = time.deltaTime() > 0 ? time.deltaTime() : time.unscaledDeltaTime();
    // With barTime 5 and a 0.02 s frame the step is 0.004, about 250 frames. A barTime of zero or
    // less empties the bar on the first update.
    fillPerFrame = barTime > 0 ? frame / barTime : 1.0f;
}

void AdsBar::Update() {
    GamePlay* gp = GamePlay::instance.Get();
    if (!animThis || (gp && gp->adWatching)) return;
    if (auto* i = img.Get()) i->fillAmount = fillVal;
    fillVal -= fillPerFrame;
    if (fillVal <= 0) {
        fillVal = 0;
        if (auto* i = img.Get()) i->fillAmount = 0;
        // Ends the updates, so running out triggers HomeButton once.
        animThis = false;
        HomeButton();
    }
}

void AdsBar::Describe(Description& out) const {
    out.emplace_back("fillVal", fillVal);
    out.emplace_back("animThis", animThis);
}

void AdsBar::HomeButton() {
    GamePlay* gp = GamePlay::instance.Get();
    if (!gp) return;
    if (auto* w = gp->pauseWindow.Get()) w->SetActive(false);
    if (auto* w = gp->gameEndScreen.Get()) w->SetActive(true);
}

void AdsBar::SetGameEndScores() { PayOutRun(*this, false); }

}  // namespace game
