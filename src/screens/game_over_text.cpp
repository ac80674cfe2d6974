/*
 * Turns stored run results into numbers that count on screen one after another. Start picks the
 * text and target by the object's name through Prepare, SetSteps turns the gap into a per-frame
 * step, and Update applies that step until the target is reached. Only "Distance" starts itself;
 * each finished number with newObj set raises animateThis on the one in otherObj through
 * DelayTimer. The purse recount and the doubled payout re-enter the same state through
 * ReAnimatedCurr and ChangeGoldVal.
 */
#include "screens/game_over_text.h"

#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "platform/core/services.h"
#include "run/effect_names.h"
#include "state/game_manager.h"
#include "state/pref_keys.h"

#include <cmath>
#include <string>

namespace game {

plat::MethodTable GameOverText::DeclareMethods() {
    return plat::MethodTable()
        .Add("DelayTimer", &GameOverText::DelayTimer)
        .Add("ReAnimatedCurr", &GameOverText::ReAnimatedCurr)
        .Add("ChangeGoldVal", &GameOverText::ChangeGoldVal);
}

namespace {

void SetText(const plat::Handle<plat::UIText>& t, std::string s) {
    if (auto* text = t.Get()) text->text = std::move(s);
}

// The gold the payout gives for the stored run, so the screen never shows a figure the
// purse does not get.
int PaidGold(const plat::Prefs& prefs) {
    // With no game manager the payout is worked out undoubled.
    const GameManager* gm = GameManager::GM_instance.Get();
    return GameManager::EndScore(prefs.GetInt(keys::DistTravelled), prefs.GetInt(keys::DeathCnt),
                                 gm && gm->doubleScore());
}

}  // namespace

void GameOverText::Start() {
    txt = GetComponent<plat::UIText>();
    if (!audioScr) audioScr = GetComponent<plat::AudioSource>();
    Prepare();
}

void GameOverText::Prepare() {
    plat::Prefs& prefs = *ctx().prefs;
    const std::string& name = gameObject().name();
    const int distance = prefs.GetInt(keys::DistTravelled);
    const int kills = prefs.GetInt(keys::DeathCnt);
    tempScore = 0;
    if (name == "Distance") {
        SetText(txt, "0m");
        maxScore = static_cast<float>(distance);
        animateThis = true;  // the first of the chain
    } else if (name == "Death") {
        SetText(txt, "00");
        maxScore = static_cast<float>(kills);
    } else if (name == "High Score") {
        tempScore = static_cast<float>(prefs.GetInt(keys::HighScore));
        SetText(txt, std::to_string(prefs.GetInt(keys::HighScore)));
        maxScore = 0;
    } else if (name == "Score") {
        SetText(txt, "00000");
        // A run of 1200 m with 30 kills scores 1200 + 5 x 30 = 1350. A tie leaves the stored best
        // alone.
        const int score = distance + 5 * kills;
        maxScore = static_cast<float>(score);
        if (score > prefs.GetInt(keys::HighScore)) prefs.SetInt(keys::HighScore, score);
    } else if (name == "Gold") {
        SetText(txt, "000");
        maxScore = static_cast<float>(PaidGold(prefs));
    } else if (name == "InGameCurr") {
        SetText(txt, "000");
        maxScore = static_cast<float>(prefs.GetInt(keys::IngameCurrency));
        // On a recount the start moves from 0 to the old purse, so only the difference is counted.
        // This has to precede SetSteps, which divides that gap.
        if (reAnimate) {
            tempScore = static_cast<float>(prefs.GetInt(keys::OldScore));
            SetText(txt, std::to_string(prefs.GetInt(keys::OldScore)));
        }
    } else {
        plat::log::Warn("GameOverText", "\"{}\" is not a figure of the results screen", name);
    }
    SetSteps();
}

void GameOverText::SetSteps() {
    const plat::Time& time = *ctx().time;
    // A stopped game clock gives a zero delta, so the unscaled one stands in. At 1/30 s per frame
    // and a dispTimer of 1, a figure of 600 takes 30 steps of 20. The step is fixed here and does
    // not follow later changes in frame time.
    const float frame = time.deltaTime() > 0 ? time.deltaTime() : time.unscaledDeltaTime();
    frameRate = (1.0f / frame) * dispTimer;
    incrementalVal = frameRate > 0 ? (maxScore - tempScore) / frameRate : maxScore - tempScore;
}

void GameOverText::Update() {
    if (!animateThis) return;
    const std::string& name = gameObject().name();
    if (!playSnd) {
        // Latched before the work, so the sound and the progression event go out on the first
        // counted frame only.
        playSnd = true;
        if (name != "High Score" && MusicAllowed())
            if (auto* a = audioScr.Get()) a->PlayOneShot(audioClp, 1.0f);
        if (name == "Distance" && ctx().analytics)
            ctx().analytics->Progression(plat::ProgressionStatus::Complete, fx::kProgressionGame,
                                         static_cast<int>(maxScore));
    }
    // Towards the figure from either side: the best score counts down.
    const float next = tempScore + incrementalVal;
    // The last step would land on or past the figure, so the else branch sets it exactly. A zero
    // step, as for a figure of 0, also finishes at once and still passes the chain on.
    const bool shortOf = incrementalVal > 0 ? next < maxScore : next > maxScore;
    if (incrementalVal != 0 && shortOf) {
        tempScore = next;
    } else {
        tempScore = maxScore;
        animateThis = false;
        if (newObj) Invoke("DelayTimer", delayTime);
    }
    ShowValue();
}

void GameOverText::ShowValue() {
    // The running value is fractional; the cast drops the fraction for display only.
    const int shown = static_cast<int>(tempScore);
    SetText(txt, gameObject().name() == "Distance" ? std::to_string(shown) + "m" : std::to_string(shown));
}

void GameOverText::DelayTimer() {
    if (auto* o = otherObj.Get())
        if (auto* next = o->GetComponent<GameOverText>()) next->animateThis = true;
}

void GameOverText::ReAnimatedCurr() {
    if (gameObject().name() != "InGameCurr") return;
    // Must be set before Prepare, which reads it to choose the starting value. animateThis follows
    // because Prepare raises it for "Distance" alone.
    reAnimate = true;
    playSnd = false;
    Prepare();
    animateThis = true;
}

void GameOverText::ChangeGoldVal() {
    if (gameObject().name() != "Gold") return;
    // The flag goes first because PaidGold reads it. Equal tempScore and maxScore then give a zero
    // step, so a count still under way ends on the new figure.
    if (GameManager* gm = GameManager::GM_instance.Get()) gm->SetDoubleScore(true);
    maxScore = static_cast<float>(PaidGold(*ctx().prefs));
    tempScore = maxScore;
    SetSteps();
    ShowValue();
}

void GameOverText::Describe(Description& out) const {
    out.emplace_back("animateThis", animateThis);
    out.emplace_back("maxScore", maxScore);
    out.emplace_back("tempScore", tempScore);
}

}  // namespace game
