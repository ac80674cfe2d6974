/*
 * Runs one play session from set-up to results. Start resets the state and reads the equipped
 * gun's numbers; Update then acts once a frame on flags raised by other components and clears the
 * one-shot ones, such as newSet and energyChange. The track moves while gameOngoing and
 * BuildingsPan are both true: GameEnd drops both, and the countdown in Update raises them again
 * after a pause or a continue. Delayed steps are scheduled by name through Invoke.
 */
#include "run/game_play.h"

#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "platform/core/ui.h"
#include "run/blood_screen.h"
#include "run/helmet_actions.h"
#include "run/player_movements.h"
#include "state/game_manager.h"
#include "state/guns_ranges.h"
#include "state/equipped.h"
#include "state/pref_keys.h"

#include <cmath>

namespace game {

namespace {

constexpr const char* kTag = "GamePlay";

// Reads one gun's entry from a column of the record. The index is checked first, so gun 3 in a
// column of three values logs an error and gives 0 instead of reading past the end.
template <class T>
T PerGun(const std::vector<T>& values, int gun, const char* key) {
    if (gun >= 0 && static_cast<std::size_t>(gun) < values.size()) return values[static_cast<std::size_t>(gun)];
    plat::log::Error(kTag, "the Guns record has no {} entry for gun {}; using 0", key, gun);
    return T{};
}

}  // namespace

// Each bound is inclusive: 5 sets give stage 1, 6 give stage 2, and 27 or more stay on stage 7.
// Zero and negative counts fall into stage 0.
int StagePoolFor(int setsCount) {
    if (setsCount <= 2) return 0;
    if (setsCount <= 5) return 1;
    if (setsCount <= 8) return 2;
    if (setsCount <= 12) return 3;
    if (setsCount <= 16) return 4;
    if (setsCount <= 20) return 5;
    if (setsCount <= 26) return 6;
    return 7;
}

plat::Handle<GamePlay> GamePlay::instance;

// These strings must match the ones passed to Invoke; renaming a method means changing both
// places.
plat::MethodTable GamePlay::DeclareMethods() {
    return plat::MethodTable()
        .Add("SetsDeleted", &GamePlay::SetsDeleted)
        .Add("ControlWindowSpawn", &GamePlay::ControlWindowSpawn)
        .Add("EndResumeScreenWindow", &GamePlay::EndResumeScreenWindow)
        .Add("ResetStartAgainMode", &GamePlay::ResetStartAgainMode);
}

// SetActive is called only on a real change, so Update can call this every frame without switching
// objects that are already right. An empty handle is ignored.
void GamePlay::ShowIf(const plat::Handle<plat::GameObject>& o, bool show) {
    if (auto* obj = o.Get(); obj && obj->activeSelf() != show) obj->SetActive(show);
}

// The frame rate also sets the pace of the run, because Update counts some steps per frame and not
// per second. At 45 frames a second the countdown falls by 1.35 a second.
void GamePlay::Awake() {
    plat::Time& time = *ctx().time;
    time.SetTargetFrameRate(45);
    time.SetVSyncCount(0);
    time.SetSleepTimeout(plat::kSleepNever);
}

void GamePlay::Start() {
    // An instance that is still alive keeps its place; a later controller does not replace it.
    if (!instance) instance = this;
    audioScr = GetComponent<plat::AudioSource>();
    audioClipOn = false;

    firstSet = true;
    newSet = false;
    deadCount = 0;
    distanceTravelledFloat = 0;
    distanceTravelled = 0;
    gameOngoing = true;
    BuildingsPan = false;
    delAllSets = resumePaused = resetGame = heroTargeted = bulletHitted = enemyDead = false;
    picupAmmo = camShake = flippingCam = continousShooting = displayUI = false;
    energyChange = animateGold = endCurrAnim = changeGoldScore = used2X = gameStartAgain = false;
    adWatching = false;
    changeUISettings = true;

    speed = gameSpeed - reduceSpeed;

    plat::Prefs& prefs = *ctx().prefs;
    gun_ = EquippedGun(prefs);
    // Without a loaded record these fields keep their earlier values. If ammoMaxCapacity is still
    // its default 0, the clamp in Update takes every picked-up bullet away again.
    if (GunsRanges* guns = GunsRanges::instance.Get(); guns && guns->loaded()) {
        const JsonGunsTextReader& g = guns->jsonGunsValues();
        ShootingColliderLength = PerGun(g.gunRange, gun_, "gunRange");
        ammoCapacity = PerGun(g.gunAmmo, gun_, "gunAmmo");
        enemyStanding = PerGun(g.enemyStanding, gun_, "enemyStanding");
        enemySheild = PerGun(g.enemySheild, gun_, "enemySheild");
        enemyKneel = PerGun(g.enemyKneel, gun_, "enemyKneel");
        ammoMaxCapacity = PerGun(g.gunMaxAmmo, gun_, "gunMaxAmmo");
    } else {
        plat::log::Error(kTag, "the Guns record is not loaded; the run starts without gun values");
    }
    bulletsCount = 0;

    // SetsDeleted puts the hero back at this same spot after a continue.
    playerPosi = {0, 17.5f, 0};
    if (player) {
        plat::GameObject& hero = scene().Instantiate(player, playerPosi, plat::Quat::Identity());
        newPlayer = &hero;
        // The blood screen belongs to the hero's rig, so it can be found only once the hero has
        // been created.
        if (auto* moves = hero.GetComponentInChildren<PlayerMovements>()) bloodScreen = moves->bloodScreen;
    } else {
        plat::log::Error(kTag, "no hero template; the run has no hero");
    }

    if (GameManager* gm = GameManager::GM_instance.Get()) gm->scoreUpdated = true;

    const plat::Screen& screen = *ctx().screen;
    // The integer division comes first and drops the remainder: a width of 1080 gives 10 * 9 = 90,
    // a height of 1920 gives 19 * 20 = 380.
    ScreenWidthRestrict = static_cast<float>(screen.width() / 100 * 9);
    ScreenHeightRestrict = static_cast<float>(screen.height() / 100 * 20);
    SetScreen();

    for (auto* o : {&gameEndScreen, &reEnergy, &controlWindow1, &controlWindow2, &controlWindow3, &adsCongrats,
                    &GameResume, &pauseWindow})
        ShowIf(*o, false);
}

void GamePlay::Describe(Description& out) const {
    out.emplace_back("speed", speed);
    out.emplace_back("bulletsCount", bulletsCount);
    out.emplace_back("ammoCapacity", ammoCapacity);
    out.emplace_back("SetsCount", SetsCount);
    out.emplace_back("distanceTravelled", distanceTravelled);
    out.emplace_back("deadCount", deadCount);
    out.emplace_back("maxResumeAdCnts", maxResumeAdCnts);
    out.emplace_back("gun", gun_);
    out.emplace_back("ending", ending_);
    const std::pair<const char*, bool> flags[] = {
        {"gameOngoing", gameOngoing},
        {"BuildingsPan", BuildingsPan},
        {"newSet", newSet},
        {"delAllSets", delAllSets},
        {"resumePaused", resumePaused},
        {"resetGame", resetGame},
        {"heroTargeted", heroTargeted},
        {"bulletHitted", bulletHitted},
        {"enemyDead", enemyDead},
        {"picupAmmo", picupAmmo},
        {"camShake", camShake},
        {"flippingCam", flippingCam},
        {"continousShooting", continousShooting},
        {"displayUI", displayUI},
        {"changeUISettings", changeUISettings},
        {"energyChange", energyChange},
        {"animateGold", animateGold},
        {"endCurrAnim", endCurrAnim},
        {"changeGoldScore", changeGoldScore},
        {"used2X", used2X},
        {"gameStartAgain", gameStartAgain},
        {"adWatching", adWatching},
    };
    for (const auto& [name, value] : flags) out.emplace_back(name, value);
}

// Picks the resolution once and stores it, so later runs reuse the stored size and do not shrink
// an already reduced screen again. A 1920 x 1080 screen becomes 1440 x 810, one at least 1921 wide
// gets a fixed 1440 x 800, and one narrower than 1280 keeps its own size.
void GamePlay::SetScreen() {
    plat::Prefs& prefs = *ctx().prefs;
    plat::Screen& screen = *ctx().screen;
    if (prefs.GetInt(keys::ScreenWidth) == 0) {
        const int w = screen.width(), h = screen.height();
        int sw = w, sh = h;
        if (w >= 1921) {
            sw = 1440;
            sh = 800;
        } else if (w >= 1280) {
            sw = w / 4 * 3;
            sh = h / 4 * 3;
        }
        prefs.SetInt(keys::ScreenWidth, sw);
        prefs.SetInt(keys::ScreenHeight, sh);
    }
    screen.SetResolution(prefs.GetInt(keys::ScreenWidth), prefs.GetInt(keys::ScreenHeight), screen.fullScreen());
}

void GamePlay::Update() {
    plat::Prefs& prefs = *ctx().prefs;
    plat::Time& time = *ctx().time;

    if (ctx().input->BackKeyDown()) ctx().app->Quit();
    // Speed grows by a factor per frame until it reaches gameSpeed. With the default settings it
    // climbs from 20 to 30 in about 4055 frames, roughly 90 seconds at 45 frames a second.
    if (speed < gameSpeed) speed *= 1.0001f;
    // Pick-ups add a full ammoCapacity without looking at the maximum, so the limit is applied
    // here.
    if (bulletsCount > ammoMaxCapacity) bulletsCount = ammoMaxCapacity;
    if (energyChange) {
        for (auto& bar : energyBar)
            if (auto* b = bar.Get()) b->SendMessage("ChangeBarNow");
        energyChange = false;
    }
    ShowIf(energyTimer, prefs.GetInt(keys::Energy) != 16);
    if (gameOngoing && BuildingsPan) {
        // Distance grows by the time scale per frame, not by speed: 45 frames at scale 1 add 45
        // units, and a stopped clock adds none.
        distanceTravelledFloat += time.timeScale();
        distanceTravelled = static_cast<int>(distanceTravelledFloat);
    }
    if (resumePaused) {
        StartCountdown();
        resumePaused = false;
    }
    // delAllSets stays raised until SetsDeleted runs a tenth of a second later and lays the new
    // starting set. The countdown already runs meanwhile, so the track is ready before movement
    // returns.
    if (resetGame) {
        delAllSets = true;
        Invoke("SetsDeleted", 0.1f);
        StartCountdown();
        resetGame = false;
    }
    // The step is fixed per frame and ignores the time scale, so the countdown also runs while the
    // game clock is stopped. Starting from 4, the text shows 4 for one frame, then 3, 2 and 1; the
    // run resumes when the value falls below 1, after about 100 frames.
    if (resumeCounter) {
        const int v = static_cast<int>(std::floor(countdownVal));
        if (auto* w = countDownWindow.Get())
            if (auto* text = w->GetComponentInChildren<plat::UIText>()) text->text = std::to_string(v);
        countdownVal -= 0.03f;
        if (v <= 0) {
            resumeCounter = false;
            time.SetTimeScale(1);
            gameOngoing = true;
            BuildingsPan = true;
            ShowIf(countDownWindow, false);
            ShowIf(pauseButton, true);
            // The helmet reads gameOngoing and BuildingsPan when called, so both must be set
            // before this.
            if (auto* h = Helmet.Get())
                if (auto* helmet = h->GetComponent<HelmetActions>()) helmet->ChangeHelmetAction();
            // Matches the Pause in GameEnd. PlaySound would not help here, since it does nothing
            // once audioClipOn is set.
            if (MusicAllowed())
                if (auto* a = audioScr.Get()) a->UnPause();
        }
    }
    // These two flags are mirrored and not consumed: each screen stays visible until its flag is
    // cleared elsewhere, as RestartGameAgainNow does for bulletHitted.
    ShowIf(TargetedScreen, heroTargeted);
    ShowIf(bloodScreen, bulletHitted);
    if (auto* hero = newPlayer.Get()) shootingPoint = hero->transform().position();
    // Several requests raised before this point in a frame still lay a single set.
    if (newSet) {
        AddNewSet();
        newSet = false;
    }
    ShowIf(cursur, bulletsCount >= 1 && BuildingsPan);
    // Starts the music when PlaySound has not, for instance because music was off at that moment
    // and was allowed later.
    if (auto* a = audioScr.Get(); a && !a->isPlaying() && BuildingsPan && gameOngoing &&
                                  MusicAllowed()) {
        a->loop = true;
        a->Play();
        audioClipOn = true;
    }
    if (endCurrAnim) {
        if (auto* o = endGameCurr.Get()) o->SendMessage("ReAnimatedCurr");
        endCurrAnim = false;
    }
    if (changeGoldScore) {
        if (auto* o = endGold.Get()) o->SendMessage("ChangeGoldVal");
        changeGoldScore = false;
    }
    ShowIf(btn2X, !used2X);
    // Raised by Start and GameEnd. displayUI has to be settled first, because the helmet chooses
    // its picture from it.
    if (changeUISettings) {
        if (prefs.GetInt(keys::RetryMode) == 1) displayUI = true;
        if (auto* h = Helmet.Get())
            if (auto* helmet = h->GetComponent<HelmetActions>()) helmet->ChangeHelmetAction();
        changeUISettings = false;
    }
    // Clearing controlWindowOn keeps the next frames from scheduling the same window again;
    // CloseControlWindow sets it back.
    if (prefs.GetInt(keys::FirstTime) == 0 && BuildingsPan && controlWindowOn) {
        Invoke("ControlWindowSpawn", controlWindowPopupTime);
        controlWindowOn = false;
    }
}

// Shared by resuming from a pause and by a continue. It only arms the countdown; Update counts it
// down, and a second call starts again from 4.
void GamePlay::StartCountdown() {
    countdownVal = 4;
    ShowIf(pauseButton, false);
    ShowIf(countDownWindow, true);
    resumeCounter = true;
}

// Draws a set number other than the last one, or returns -1 when the pool is too short. Index 0 is
// never drawn: with the pool {0, 5, 7} and 5 laid last, the result is 7. The caller stores the
// result in randSetNum, which the next draw compares against.
int GamePlay::CallRandNum(const std::vector<int>& pool) {
    if (pool.size() < 2) return -1;
    const int n = static_cast<int>(pool.size());
    plat::Random& random = *ctx().random;
    // Redraw while the draw repeats the last set; a bounded number of tries, then a pick
    // among the numbers that differ, so a pool of one repeated number cannot hang the run.
    for (int attempt = 0; attempt < 64; ++attempt) {
        int entry = pool[static_cast<std::size_t>(random.Range(1, n))];
        if (entry != randSetNum) return entry;
    }
    std::vector<int> others;
    for (int i = 1; i < n; ++i)
        if (pool[static_cast<std::size_t>(i)] != randSetNum) others.push_back(pool[static_cast<std::size_t>(i)]);
    if (others.empty()) {
        plat::log::Warn(kTag, "stage pool holds only set {}; repeating it", randSetNum);
        return randSetNum;
    }
    return others[static_cast<std::size_t>(random.Range(0, static_cast<int>(others.size())))];
}

// Lays the next set 100 units beyond presentSet. SetsCount starts at -1, so the first call lays
// template 17, the second lays template 0, and from the third on the number comes from a stage
// pool. The count advances even if no template was found, but not when presentSet is missing.
void GamePlay::AddNewSet() {
    plat::GameObject* present = presentSet.Get();
    if (!present) {
        plat::log::Error(kTag, "no present set to lay the next one after");
        return;
    }
    const plat::Vec3 at{0, 0, present->transform().position().z + 100};
    auto lay = [&](int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= sets.size() || !sets[static_cast<std::size_t>(index)]) {
            plat::log::Error(kTag, "there is no set template {}; nothing is laid", index);
            return;
        }
        scene().Instantiate(sets[static_cast<std::size_t>(index)], at, plat::Quat::Identity());
    };
    if (firstSet) {
        // This number is not laid; it only gives the first pool draw something to avoid.
        randSetNum = ctx().random->Range(0, 2);
        lay(17);
        firstSet = false;
    } else if (SetsCount == 0) {
        lay(0);
    } else if (SetsCount >= 1) {
        const int stage = StagePoolFor(SetsCount);
        const std::vector<int>* pool = nullptr;
        if (GunsRanges* guns = GunsRanges::instance.Get()) pool = &guns->jsonGunsValues().Pool(stage);
        int entry = pool ? CallRandNum(*pool) : -1;
        if (entry < 0) {
            plat::log::Error(kTag, "stage pool level_{} cannot give a set number", stage);
        } else {
            randSetNum = entry;
            lay(entry);
        }
    }
    SetsCount += 1;
}

// Finishes the reset after a continue. delAllSets drops before the new set is created, so that set
// never meets the raised flag. With presentSet now at z 0, the next set goes to z 100. SetsCount
// is kept, so the stage does not fall back.
void GamePlay::SetsDeleted() {
    delAllSets = false;
    if (sets.size() > 18 && sets[18]) {
        presentSet = &scene().Instantiate(sets[18], {0, 0, 0}, plat::Quat::Identity());
    } else {
        plat::log::Error(kTag, "there is no set template 18 to rebuild the track with");
    }
    if (auto* hero = newPlayer.Get()) hero->transform().SetPosition(playerPosi);
}

void GamePlay::GameEnd() {
    // Two crashes on one frame (two buildings, a building and a cop) are one death: a
    // second end would spend the continue offer and show the results at once.
    if (ending_) return;
    ending_ = true;
    ShowIf(pauseButton, false);
    gameOngoing = false;
    BuildingsPan = false;
    // The helmet is redrawn by the next Update, when both state flags are already down and the
    // visor can shatter.
    changeUISettings = true;
    plat::Prefs& prefs = *ctx().prefs;
    prefs.SetInt(keys::DistTravelled, distanceTravelled);
    prefs.SetInt(keys::DeathCnt, deadCount);
    plat::log::Info(kTag, "run over at {} units with {} kills", distanceTravelled, deadCount);
    if (MusicAllowed())
        if (auto* a = audioScr.Get()) a->Pause();
    Invoke("EndResumeScreenWindow", 1.2f);
}

// The continue is spent when it is offered, not when it is accepted. With the default of 1, the
// first death opens GameResume and the second goes straight to the results.
void GamePlay::EndResumeScreenWindow() {
    if (maxResumeAdCnts <= 0) {
        ShowIf(gameEndScreen, true);
    } else {
        ShowIf(GameResume, true);
        maxResumeAdCnts -= 1;
    }
}

// Only prepares the continue: resetGame makes the next Update clear the track and start the
// countdown. Clearing ending_ lets the next crash end the run again.
void GamePlay::RestartGameAgainNow() {
    ShowIf(GameResume, false);
    ctx().time->SetTimeScale(1);
    bulletHitted = false;
    resetGame = true;
    distanceTravelled -= 15;
    ending_ = false;
    // The rebuilt track must not kill the hero at once: buildings and gunmen spare him
    // until ResetStartAgainMode, which covers the countdown and a little moving.
    gameStartAgain = true;
    float delay = 0;
    if (GunsRanges* guns = GunsRanges::instance.Get()) delay = guns->jsonGunsValues().resumeDelayTime;
    Invoke("ResetStartAgainMode", delay);
}

void GamePlay::ResetStartAgainMode() {
    gameStartAgain = false;
    plat::log::Info(kTag, "grace period after the continue is over");
}

// controlWindowsVal counts closed windows. The third close stores FirstTime as 1, which stops both
// Update and ControlWindowSpawn from opening more.
void GamePlay::CloseControlWindow() {
    ShowIf(controlWindow1, false);
    ShowIf(controlWindow2, false);
    ShowIf(controlWindow3, false);
    controlWindowOn = true;
    controlWindowsVal += 1;
    if (controlWindowsVal < 3)
        Invoke("ControlWindowSpawn", controlWindowPopupTime);
    else
        ctx().prefs->SetInt(keys::FirstTime, 1);
    BuildingsPan = true;
}

void GamePlay::ControlWindowSpawn() {
    // A spawn scheduled twice can arrive after the last window was closed; stopping the
    // world then would leave it stopped with no window to close.
    if (controlWindowsVal >= 3 || ctx().prefs->GetInt(keys::FirstTime) != 0) return;
    // Each branch sets the wait before the following window: by default 2 seconds before the
    // first, 8 before the second and 7.5 before the third.
    if (controlWindowsVal == 0) {
        ShowIf(controlWindow1, true);
        controlWindowPopupTime = 8;
    } else if (controlWindowsVal == 1) {
        ShowIf(controlWindow2, true);
        controlWindowPopupTime = 7.5f;
    } else {
        ShowIf(controlWindow3, true);
    }
    // Holds movement, steering and distance while the window is open; gameOngoing stays true, so
    // the run has not ended.
    BuildingsPan = false;
}

void GamePlay::HideAllUI() {
    ShowIf(GameResume, false);
    ShowIf(gameEndScreen, false);
}

void GamePlay::SpwanNewCloud() {
    if (gameOngoing && clouds) scene().Instantiate(clouds);
}

// The helmet calls this on every resume; audioClipOn keeps a started track from beginning again.
void GamePlay::PlaySound() {
    if (!MusicAllowed() || audioClipOn) return;
    if (auto* a = audioScr.Get()) {
        a->loop = true;
        a->Play();
        audioClipOn = true;
    }
}

// The flag makes Update show the blood screen, while hitBulletEffectOn tells its component about
// the new hit.
void GamePlay::BulletHittedToPlayer() {
    bulletHitted = true;
    if (auto* b = bloodScreen.Get())
        if (auto* blood = b->GetComponent<BloodScreen>()) blood->hitBulletEffectOn = true;
}

// Showing the screen takes effect at once; the flag keeps the next Update from hiding it.
void GamePlay::HeroTargetedNow() {
    ShowIf(TargetedScreen, true);
    heroTargeted = true;
}

}  // namespace game
