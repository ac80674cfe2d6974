/*
 * Prepares the stored preferences when a scene starts, keeps the scene's switches and scores in
 * memory, and computes the gold for a run. Start fills the fields from the store and zeroes the
 * run counters; SetGameEndScores later reads those counters back. The free functions at the end
 * reach the current manager through the shared handle, so they answer false until one has started.
 */
#include "state/game_manager.h"

#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "state/pref_keys.h"

#include <cfenv>
#include <cmath>

namespace game {

plat::Handle<GameManager> GameManager::GM_instance;

void GameManager::Describe(Description& out) const {
    out.emplace_back("MusicOn", musicOn_);
    out.emplace_back("VibrationOn", vibrationOn_);
    out.emplace_back("GameScore", gameScore_);
    out.emplace_back("IngameCurrency", ingameCurrency_);
    out.emplace_back("doubleScore", doubleScore_);
    out.emplace_back("scoreUpdated", scoreUpdated);
}

void GameManager::Start() {
    // A manager left from a replaced scene reads empty, so the new scene's one takes over.
    if (!GM_instance) GM_instance = this;
    plat::Prefs& prefs = *ctx().prefs;
    gameScore_ = 0;
    doubleScore_ = false;
    if (prefs.GetInt(keys::PlayedTerms) == 0) prefs.SetInt(keys::PlayedTerms, ctx().random->Range(3, 5));
    // An identifier set on the component wins over the setting, and it must be settled before the
    // ads are initialized with it.
    if (gameId.empty() && ctx().settings) gameId = ctx().settings->GetOr("ads.gameId", "");
    if (ctx().ads) ctx().ads->Initialize(gameId);
    ingameCurrency_ = prefs.GetInt(keys::IngameCurrency);
    // Both counters feed SetGameEndScores, so a result computed before a new run has counted
    // anything is 0.
    prefs.SetInt(keys::DistTravelled, 0);
    prefs.SetInt(keys::DeathCnt, 0);
    musicOn_ = prefs.GetInt(keys::MusicOn) == keys::kSwitchOn;
    vibrationOn_ = prefs.GetInt(keys::VibrationOn) == keys::kSwitchOn;
    // Writing 0 over a 0 matters only when the key is missing: it then exists for readers that
    // test HasKey.
    if (prefs.GetInt(keys::PresentGun) == 0) prefs.SetInt(keys::PresentGun, 0);
    if (prefs.GetInt(keys::Energy) == 0) prefs.SetInt(keys::Energy, 16);
}

int GameManager::DistanceGold(int distance) {
    // Single precision on purpose: 50 x 0.05f is exactly 2.5f and rounds to 2, where a
    // double product would be a hair above 2.5 and round to 3.
    volatile float product = static_cast<float>(distance) * 0.05f;
    // nearbyint follows the thread's rounding mode, so the mode is set for this one call and then
    // put back. Ties go to the even number: distance 30 gives 1.5 and 2 gold, distance 50 gives
    // 2.5 and also 2.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    float rounded = std::nearbyint(static_cast<float>(product));
    std::fesetround(mode);
    return static_cast<int>(rounded);
}

int GameManager::EndScore(int distance, int kills, bool doubled) {
    int sum = DistanceGold(distance) + kills * 5;
    // Doubling comes after the rounding: distance 50 with 3 kills is 2 + 15 = 17, doubled 34, not
    // 35.
    return doubled ? sum * 2 : sum;
}

void GameManager::SetGameEndScores() {
    const plat::Prefs& prefs = *ctx().prefs;
    gameScore_ = EndScore(prefs.GetInt(keys::DistTravelled), prefs.GetInt(keys::DeathCnt), doubleScore_);
}

bool MusicAllowed() {
    GameManager* gm = GameManager::GM_instance.Get();
    return gm && gm->MusicOn();
}

bool VibrationAllowed() {
    GameManager* gm = GameManager::GM_instance.Get();
    return gm && gm->VibrationOn();
}

}  // namespace game
