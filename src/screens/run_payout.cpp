/*
 * Moves a finished run's gold into the stored purse. The manager's scoreUpdated flag guards it:
 * tested first and cleared after paying, so a repeated call returns 0 and changes nothing.
 */
#include "screens/run_payout.h"

#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "state/game_manager.h"
#include "state/pref_keys.h"

namespace game {

int PayOutRun(plat::Component& from, bool doubled) {
    GameManager* gm = GameManager::GM_instance.Get();
    if (!gm || !gm->scoreUpdated) return 0;
    plat::Prefs& prefs = *from.ctx().prefs;
    const int purse = prefs.GetInt(keys::IngameCurrency);
    // Stored before the purse grows: with 100 in it and a run worth 30, OldScore keeps 100 and
    // IngameCurrency becomes 130.
    prefs.SetInt(keys::OldScore, purse);
    if (doubled) {
        gm->SetGameEndScores();
    } else {
        gm->SetGameScore(GameManager::EndScore(prefs.GetInt(keys::DistTravelled), prefs.GetInt(keys::DeathCnt), false));
    }
    const int paid = gm->GameScore();
    prefs.SetInt(keys::IngameCurrency, purse + paid);
    gm->SetIngameCurrency(purse + paid);
    gm->scoreUpdated = false;
    prefs.SetInt(keys::PlayedTerms, prefs.GetInt(keys::PlayedTerms) - 1);
    plat::log::Info(from.TypeName(), "run paid {} gold (purse {} -> {})", paid, purse, purse + paid);
    return paid;
}

}  // namespace game
