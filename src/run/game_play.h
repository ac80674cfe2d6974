#pragma once
// The run controller: the run's numbers, the chain of track sets and the run's state
// machine (jump video, control windows, moving, paused with a countdown, ended, one
// continue). Nearly every component of the run scene reads it or raises one of its flags;
// it consumes and clears the flags in its frame step.
#include "platform/core/audio.h"
#include "platform/core/object.h"
#include "platform/core/render.h"
#include "platform/core/scene.h"

#include <vector>

namespace game {

// The stage pool (level_N of the Guns record) the next set is drawn from once setsCount
// sets have been added after the opening ones; the run gets harder stage by stage.
int StagePoolFor(int setsCount);

class GamePlay : public plat::Behaviour<GamePlay> {
public:
    static plat::Handle<GamePlay> instance;
    static plat::MethodTable DeclareMethods();

    // ---- settings and references (scene set-up) ----
    float gameSpeed = 30.0f;
    float reduceSpeed = 10.0f;
    float cursurTime = 1.0f;
    float bulletReleaseTime = 3.0f;
    plat::Template player;
    plat::Vec3 playerPosi{0, 17.5f, 0};
    std::vector<plat::Template> sets;
    plat::Handle<plat::GameObject> presentSet;
    plat::Template clouds;
    plat::Handle<plat::GameObject> Helmet;
    plat::Handle<plat::GameObject> TargetedScreen;
    plat::Handle<plat::GameObject> cursur;
    std::vector<plat::Handle<plat::GameObject>> energyBar = std::vector<plat::Handle<plat::GameObject>>(2);
    plat::Handle<plat::GameObject> energyTimer;
    plat::Handle<plat::GameObject> endGold, endGameCurr;
    plat::Handle<plat::GameObject> btn2X;
    plat::Handle<plat::GameObject> gameEndScreen;
    plat::Handle<plat::GameObject> GameResume;
    plat::Handle<plat::GameObject> reEnergy;
    plat::Handle<plat::GameObject> adsCongrats;
    plat::Handle<plat::GameObject> controlWindow1, controlWindow2, controlWindow3;
    plat::Handle<plat::GameObject> pauseWindow, pauseButton, countDownWindow;
    plat::Handle<plat::Light> mainLight;

    // ---- run state ----
    float speed = 0;
    float distanceTravelledFloat = 0;
    int distanceTravelled = 0;
    int deadCount = 0;
    int bulletsCount = 0;
    int ammoCapacity = 0;
    int ammoMaxCapacity = 0;
    float ShootingColliderLength = 0;
    int enemyStanding = 0, enemySheild = 0, enemyKneel = 0;
    int SetsCount = -1;
    int randSetNum = 0;
    bool firstSet = true;
    plat::Handle<plat::GameObject> newPlayer;
    plat::Vec3 shootingPoint;
    float ScreenWidthRestrict = 0, ScreenHeightRestrict = 0;
    plat::Handle<plat::GameObject> bloodScreen;
    int maxResumeAdCnts = 1;
    float countdownVal = 3;
    bool resumeCounter = false;
    int controlWindowsVal = 0;
    float controlWindowPopupTime = 2;
    bool controlWindowOn = true;
    plat::Handle<plat::AudioSource> audioScr;
    bool audioClipOn = false;

    // ---- flags raised by other components ----
    bool gameOngoing = false;
    bool BuildingsPan = false;
    bool newSet = false;
    bool delAllSets = false;
    bool resumePaused = false;
    bool resetGame = false;
    bool heroTargeted = false;
    bool bulletHitted = false;
    bool enemyDead = false;
    bool picupAmmo = false;
    bool camShake = false;
    bool flippingCam = false;
    bool continousShooting = false;
    bool displayUI = false;
    bool changeUISettings = false;
    bool energyChange = false;
    bool animateGold = false;
    bool endCurrAnim = false;
    bool changeGoldScore = false;
    bool used2X = false;
    bool gameStartAgain = false;
    bool adWatching = false;

    // ---- platform hooks ----
    void Awake() override;
    void Start() override;
    void Update() override;
    // The run's numbers and every raised flag, for the probe's dump.
    void Describe(Description& out) const override;

    // ---- operations for other components ----
    void GameEnd();
    void RestartGameAgainNow();
    void CloseControlWindow();
    void HideAllUI();
    void SpwanNewCloud();
    void PlaySound();
    void BulletHittedToPlayer();
    void HeroTargetedNow();
    void SetScreen();
    void AddNewSet();

    // ---- called by name ----
    void SetsDeleted();
    void ControlWindowSpawn();
    void EndResumeScreenWindow();
    void ResetStartAgainMode();

    // The equipped gun index the run uses (0 when the store holds a bad value).
    int gunIndex() const { return gun_; }

private:
    void StartCountdown();
    int CallRandNum(const std::vector<int>& pool);
    void ShowIf(const plat::Handle<plat::GameObject>& o, bool show);
    int gun_ = 0;
    bool ending_ = false;  // GameEnd ran and no continue has restarted the run since
};

}  // namespace game
