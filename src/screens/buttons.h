#pragma once
// The run scene's buttons: pause and resume, the first-run control windows, the continue
// offer's refusal, the results screen's double gold, retry and home, which pay out the
// run, spend energy and lead to the next run or the home screen.
#include "platform/core/audio.h"
#include "platform/core/object.h"
#include "platform/ui/component_types.h"

#include <string>

namespace game {

class Buttons : public plat::Behaviour<Buttons> {
public:
    static plat::Handle<Buttons> instance;
    static plat::MethodTable DeclareMethods();
    static void Fields(plat::FieldTable<Buttons>& f) {
        f.Field("gamePlayScene", &Buttons::gamePlayScene).Field("audioClp", &Buttons::audioClp);
    }

    std::string gamePlayScene;
    bool retrypressed = false;
    bool homePressed = false;
    plat::Handle<plat::AudioSource> audioScr;
    plat::AudioClip audioClp;

    void Start() override;
    void OnPressReleased() override;

    void Pause();
    void Resume();
    void ControlWindowClose();
    void RetryButton();
    void GameOverHomeBtn();
    void Pressed2X();
    void RetryScreen();
    void HomeButton();
    void PlayButton();
    void ShopButton();
    void SetGameEndScores();
    // The continue offer's video button ("Ads"): the bar stops and the ad manager is asked.
    void ContinueVideo();

    void Describe(Description& out) const override;

    // ---- called by name ----
    void ReEnergyWondow();
    void DelayForRetry();
    void ReactHome();
};

}  // namespace game
