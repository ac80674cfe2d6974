#pragma once
// The continue offer's draining bar: it empties over `barTime` seconds, and when it runs
// out the offer is over and the results show. Asking for the video or turning the offer
// down stops it for good.
#include "platform/core/object.h"
#include "platform/core/ui.h"
#include "platform/ui/component_types.h"

namespace game {

class AdsBar : public plat::Behaviour<AdsBar> {
public:
    static plat::MethodTable DeclareMethods();
    static void Fields(plat::FieldTable<AdsBar>& f) { f.Field("barTime", &AdsBar::barTime); }

    float barTime = 5.0f;
    float fillVal = 1.0f;
    float fillPerFrame = 0.0f;
    plat::Handle<plat::UIImage> img;  // the bar, on this object
    bool animThis = false;

    void Start() override;
    void Update() override;
    void Describe(Description& out) const override;

    // The offer ran out: the results show over it.
    void HomeButton();
    // The run's payout at the plain rate (the double-gold video cannot have been watched
    // before the results show).
    void SetGameEndScores();
};

}  // namespace game
