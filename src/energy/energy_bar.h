#pragma once
// One energy bar: six points above the first ten units (point k lights at energy 11 + k).
// Every second it shows the stored energy again without a sound; a change announced by
// the run controller steps one point with the gain or loss sound.
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/object.h"
#include "platform/ui/component_types.h"

#include <vector>

namespace game {

class EnergyBar : public plat::Behaviour<EnergyBar> {
public:
    static constexpr int kPoints = 6;
    static constexpr int kFirstPointValue = 11;

    static plat::MethodTable DeclareMethods();

    std::vector<plat::Handle<plat::Animator>> barPoints = std::vector<plat::Handle<plat::Animator>>(kPoints);
    int posiVal = 0;                     // the energy the points show
    plat::Handle<plat::AudioSource> audioScr;  // on this object
    plat::AudioClip gainClp, lostClp;
    plat::Handle<plat::Animator> anim;   // the point changed last

    static void Fields(plat::FieldTable<EnergyBar>& f) {
        f.Field("barPoints", &EnergyBar::barPoints)
            .Field("gainClp", &EnergyBar::gainClp)
            .Field("lostClp", &EnergyBar::lostClp);
    }

    void Start() override;
    void Describe(Description& out) const override;

    // Lights exactly the points the stored energy reaches, silently.
    void ActivateEnergy();
    // Called by name every second.
    void CheckEnergyVal();
    // One point on (shown 10..15) or off (shown 11..16), with its sound when music is on.
    void CoinIn();
    void CoinOut();
    // Called by name when the energy has changed: one step towards it, then it is shown.
    void ChangeBarNow();

private:
    plat::Animator* Point(int k);
    void PlayClip(const plat::AudioClip& clip);
    bool reportedMissing_ = false;
};

}  // namespace game
