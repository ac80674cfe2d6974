#pragma once
// The run's energy windows: "out of energy" offers a video for one unit, and the window
// that follows a watched video pays that unit.
#include "platform/core/object.h"

namespace game {

class ReEnergy : public plat::Behaviour<ReEnergy> {
public:
    static plat::MethodTable DeclareMethods();

    // Asks for the run scene's energy video.
    void WatchAnAd();
    // Closes the congratulation window and grants one unit, never above full. The refill
    // interval keeps running: a paid unit is not a refill.
    void OneEnergy();
    void EnergyPopWindow();
    void CloseEnergyPopWindow();
};

// The one place the run's energy video is requested: it goes to the scene's ad manager.
void RequestEnergyVideo(plat::Component& from);

}  // namespace game
