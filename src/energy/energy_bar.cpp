/*
 * Keeps a row of animators in step with the energy in the preferences. posiVal is the value on
 * show: ActivateEnergy overwrites it silently at the start and on each timed refresh, while
 * ChangeBarNow compares it with the store and goes through CoinIn or CoinOut for one point and a
 * sound. Points are reached through Point, so a missing animator is skipped while the value still
 * moves on.
 */
#include "energy/energy_bar.h"

#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "state/game_manager.h"
#include "state/pref_keys.h"

namespace game {

namespace {
constexpr const char* kLit = "Yes";
constexpr const char* kEnd = "EnergyEnd";
}  // namespace

plat::MethodTable EnergyBar::DeclareMethods() {
    return plat::MethodTable()
        .Add("CheckEnergyVal", &EnergyBar::CheckEnergyVal)
        .Add("ChangeBarNow", &EnergyBar::ChangeBarNow)
        .Add("ActivateEnergy", &EnergyBar::ActivateEnergy);
}

plat::Animator* EnergyBar::Point(int k) {
    plat::Animator* a = k >= 0 && static_cast<std::size_t>(k) < barPoints.size() ? barPoints[k].Get() : nullptr;
    if (!a && !reportedMissing_) {
        // A bar built with fewer points shows what it has instead of reading past them.
        reportedMissing_ = true;
        plat::log::Warn("EnergyBar", "\"{}\" has no point {} (it has {} of {} set); that point stays dark",
                        gameObject().Path(), k, barPoints.size(), kPoints);
    }
    return a;
}

void EnergyBar::PlayClip(const plat::AudioClip& clip) {
    if (!MusicAllowed()) return;
    if (plat::AudioSource* src = audioScr.Get()) src->PlayOneShot(clip, 1.0f);
}

void EnergyBar::Start() {
    audioScr = GetComponent<plat::AudioSource>();
    ActivateEnergy();
    Invoke("CheckEnergyVal", 1.0f);
}

void EnergyBar::ActivateEnergy() {
    posiVal = ctx().prefs->GetInt(keys::Energy);
    for (int k = kPoints - 1; k >= 0; --k) {
        if (plat::Animator* p = Point(k)) {
            // Energy 13 lights points 0 to 2, whose values are 11, 12 and 13.
            const bool lit = posiVal >= kFirstPointValue + k;
            p->SetBool(kLit, lit);
            p->SetBool(kEnd, lit);
        }
    }
}

void EnergyBar::CheckEnergyVal() {
    ActivateEnergy();
    Invoke("CheckEnergyVal", 1.0f);
}

void EnergyBar::CoinIn() {
    if (posiVal < kFirstPointValue - 1 || posiVal > kFirstPointValue + kPoints - 2) return;
    // The point to light belongs to the next value: with 12 shown, 12 - 10 gives point 2, which
    // stands for 13.
    if (plat::Animator* p = Point(posiVal - (kFirstPointValue - 1))) {
        p->SetBool(kEnd, true);
        anim = p;
    }
    ++posiVal;
    PlayClip(gainClp);
}

void EnergyBar::CoinOut() {
    if (posiVal < kFirstPointValue || posiVal > kFirstPointValue + kPoints - 1) return;
    // Here the point of the value on show goes dark: 13 gives point 2.
    if (plat::Animator* p = Point(posiVal - kFirstPointValue)) {
        p->SetBool(kEnd, false);
        anim = p;
    }
    --posiVal;
    PlayClip(lostClp);
}

void EnergyBar::ChangeBarNow() {
    const int energy = ctx().prefs->GetInt(keys::Energy);
    // Equal happens when the once-a-second refresh already showed the change: nothing is
    // left to animate, and stepping down would darken a point and sound a loss.
    if (posiVal < energy)
        CoinIn();
    else if (posiVal > energy)
        CoinOut();
    // A larger jump is closed here: from 11 to 14 only point 1 moves now, and the next refresh
    // lights points 2 and 3.
    posiVal = energy;
}

void EnergyBar::Describe(Description& out) const { out.emplace_back("posiVal", posiVal); }

}  // namespace game
