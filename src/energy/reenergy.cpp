/*
 * Passes video requests to the ad manager, pays one unit into the stored energy and shows or hides
 * the run's windows. Those windows belong to the GamePlay instance, so without one the window
 * calls do nothing, while OneEnergy still pays.
 */
#include "energy/reenergy.h"

#include "ads/ads_manager.h"
#include "energy/in_game_timer.h"
#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "run/game_play.h"
#include "state/pref_keys.h"

namespace game {

namespace {
void Show(const plat::Handle<plat::GameObject>& o, bool show) {
    if (plat::GameObject* obj = o.Get()) obj->SetActive(show);
}
}  // namespace

void RequestEnergyVideo(plat::Component&) {
    if (AdsManager* ads = AdsManager::instance.Get())
        ads->GamePlayEnergyAd();
    else
        plat::log::Warn("ReEnergy", "no ad manager in this scene");
}

plat::MethodTable ReEnergy::DeclareMethods() {
    return plat::MethodTable()
        .Add("WatchAnAd", &ReEnergy::WatchAnAd)
        .Add("OneEnergy", &ReEnergy::OneEnergy)
        .Add("EnergyPopWindow", &ReEnergy::EnergyPopWindow)
        .Add("CloseEnergyPopWindow", &ReEnergy::CloseEnergyPopWindow);
}

void ReEnergy::WatchAnAd() { RequestEnergyVideo(*this); }

void ReEnergy::OneEnergy() {
    GamePlay* gp = GamePlay::instance.Get();
    if (gp) Show(gp->adsCongrats, false);
    plat::Prefs& prefs = *ctx().prefs;
    const int energy = prefs.GetInt(keys::Energy);
    // A stored 15 becomes 16; at 16 or more nothing is written and no change is announced. The
    // window is already hidden by then, so it closes either way.
    if (energy > kFullEnergy - 1) return;
    prefs.SetInt(keys::Energy, energy + 1);
    if (gp) gp->energyChange = true;
}

void ReEnergy::EnergyPopWindow() {
    if (GamePlay* gp = GamePlay::instance.Get()) Show(gp->reEnergy, true);
}

void ReEnergy::CloseEnergyPopWindow() {
    if (GamePlay* gp = GamePlay::instance.Get()) Show(gp->reEnergy, false);
}

}  // namespace game
