#pragma once
// The home screen's controller: opens and closes its windows, keeps the gold text
// current, applies the energy refresh flags, lights the two badges, decides the screen
// resolution once and owns the menu music.
#include "platform/core/audio.h"
#include "platform/core/object.h"
#include "platform/core/render.h"
#include "platform/ui/component_types.h"

#include <string>
#include <vector>

namespace game {

class HomeScreen : public plat::Behaviour<HomeScreen> {
public:
    static plat::Handle<HomeScreen> instance;
    static plat::MethodTable DeclareMethods();

    // ---- scene set-up ----
    plat::Handle<plat::Camera> cam_01, cam_02;
    plat::Handle<plat::GameObject> settingsScreen, adsScreen, energyPlus, adsCongrats, dailyScreen,
        insufficientWindow;
    plat::Handle<plat::GameObject> blackScreen;
    plat::Handle<plat::GameObject> currency;
    plat::Handle<plat::GameObject> energyBar;
    plat::Handle<plat::GameObject> energyTimer;
    plat::Handle<plat::GameObject> ticketEx, loadoutEx;
    plat::Handle<plat::AudioSource> audioScr;
    plat::AudioClip btnClp;
    plat::Handle<plat::AudioSource> bgSound;

    // ---- state ----
    bool changeEnergy = false;
    bool fullEnergy = false;
    int cardsGoldValue = 0, cardsMaxGoldSpins = 0, gainedGoldValue = 0;
    int spinsCost = 0;
    // The staff pass phrase's Argon2id hash (from the settings; never the phrase itself).
    std::string passWrd;
    bool playPressed = false;
    bool musicPaused = false;
    std::vector<int> tempGunsCosts = std::vector<int>(18);
    std::vector<int> GunsCosts;

    static void Fields(plat::FieldTable<HomeScreen>& f);

    void Awake() override;
    void Start() override;
    void Update() override;
    void Describe(Description& out) const override;

    // ---- windows ----
    void AdsButton();
    void EnergyPlusButton();
    void AddSettingsScreen();
    void DailyBlocks();
    void InsufficientWindowOpen();
    void AdsCongratsScreen();
    void CloseBtn();
    void GiftsCloseBtn();
    // Takes the blur and the window camera away, as closing a window does.
    void LiftWindowBlur();
    void PlaySound();
    void UpdateIngameCurr();

    // ---- badges, resolution, music ----
    void ChkExclamator();
    void CheckGunsValEx();
    void SetScreen();
    void StartSoundNow();
    void PauseAudio();
    void UnPauseAudio();

    // ---- called by name ----
    void DelayStart();

    // The stored resolution for a screen first seen at w x h.
    static std::pair<int, int> ChosenResolution(int w, int h);

private:
    void OpenWindow(plat::GameObject* window, bool dim);
};

// Every home button: shrinks while pressed, clicks, and acts on its object's name.
class HomeScreenButtons : public plat::Behaviour<HomeScreenButtons> {
public:
    static plat::MethodTable DeclareMethods();
    bool playBtnPressed = false;
    plat::Handle<plat::AudioSource> audioScr;
    plat::AudioClip audioClp;

    static void Fields(plat::FieldTable<HomeScreenButtons>& f) { f.Field("audioClp", &HomeScreenButtons::audioClp); }

    void Start() override;
    void OnPressBegan() override;
    void OnPressReleased() override;
    void StartGameNow();
};

// Video requests of the home buttons ("WatchAd", "Ads").
void RequestHomeEnergyVideo(plat::Component& from);
void RequestContinueVideo(plat::Component& from);

}  // namespace game
