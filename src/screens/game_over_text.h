#pragma once
// One number of the results screen; its object's name says which ("Distance", "Death",
// "High Score", "Score", "Gold", "InGameCurr"). It counts up to its figure over
// `dispTimer` seconds and then, after `delayTime`, starts the next number (`otherObj`),
// so the figures appear one after another.
#include "platform/core/audio.h"
#include "platform/core/object.h"
#include "platform/core/ui.h"
#include "platform/ui/component_types.h"

namespace game {

class GameOverText : public plat::Behaviour<GameOverText> {
public:
    static plat::MethodTable DeclareMethods();
    static void Fields(plat::FieldTable<GameOverText>& f) {
        f.Field("otherObj", &GameOverText::otherObj)
            .Field("dispTimer", &GameOverText::dispTimer)
            .Field("delayTime", &GameOverText::delayTime)
            .Field("newObj", &GameOverText::newObj)
            .Field("audioClp", &GameOverText::audioClp);
    }

    plat::Handle<plat::UIText> txt;  // on this object
    bool animateThis = false;
    bool reAnimate = false;  // the purse counts again from its old figure after a payout
    plat::Handle<plat::GameObject> otherObj;
    float dispTimer = 1.0f;
    float delayTime = 0.0f;
    bool newObj = false;  // start `otherObj` once this one is done
    float maxScore = 0;   // the figure counted to
    float tempScore = 0;  // the figure shown
    float frameRate = 0;
    float incrementalVal = 0;
    plat::Handle<plat::AudioSource> audioScr;  // on this object
    plat::AudioClip audioClp;
    bool playSnd = false;  // the count's sound has played

    void Start() override;
    void Update() override;
    void Describe(Description& out) const override;

    // ---- called by name ----
    void DelayTimer();
    void ReAnimatedCurr();
    void ChangeGoldVal();

private:
    void Prepare();
    void SetSteps();
    void ShowValue();
};

}  // namespace game
