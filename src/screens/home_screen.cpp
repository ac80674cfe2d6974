/*
 * Runs the hub: the controller prepares stored settings, resolution and gold in Start, then reads
 * the gun record a moment later in DelayStart for prices and badges. HomeScreenButtons turns a
 * release into an action by its object's name and reaches the controller through
 * HomeScreen::instance. Energy changes travel through the prefs plus a flag on the controller,
 * which its Update hands to the energy bar and clears. Windows share one blur, one window camera
 * and one black screen, so opening and closing go through OpenWindow and LiftWindowBlur.
 */
#include "screens/home_screen.h"

#include "ads/ads_manager.h"
#include "energy/energy_bar.h"
#include "energy/in_game_timer.h"
#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "platform/core/services.h"
#include "platform/core/ui.h"
#include "rewards/pass_phrase.h"
#include "screens/scene_names.h"
#include "state/game_manager.h"
#include "state/guns_ranges.h"
#include "state/pref_keys.h"

namespace game {

plat::Handle<HomeScreen> HomeScreen::instance;

namespace {
constexpr const char* kTag = "HomeScreen";
constexpr int kFirstGold = 1000;
}  // namespace

plat::MethodTable HomeScreen::DeclareMethods() {
    return plat::MethodTable()
        .Add("DelayStart", &HomeScreen::DelayStart)
        .Add("AdsButton", &HomeScreen::AdsButton)
        .Add("EnergyPlusButton", &HomeScreen::EnergyPlusButton)
        .Add("AddSettingsScreen", &HomeScreen::AddSettingsScreen)
        .Add("DailyBlocks", &HomeScreen::DailyBlocks)
        .Add("InsufficientWindowOpen", &HomeScreen::InsufficientWindowOpen)
        .Add("AdsCongratsScreen", &HomeScreen::AdsCongratsScreen)
        .Add("CloseBtn", &HomeScreen::CloseBtn)
        .Add("GiftsCloseBtn", &HomeScreen::GiftsCloseBtn)
        .Add("PlaySound", &HomeScreen::PlaySound);
}

void HomeScreen::Fields(plat::FieldTable<HomeScreen>& f) {
    f.Field("cam_01", &HomeScreen::cam_01)
        .Field("cam_02", &HomeScreen::cam_02)
        .Field("settingsScreen", &HomeScreen::settingsScreen)
        .Field("adsScreen", &HomeScreen::adsScreen)
        .Field("energyPlus", &HomeScreen::energyPlus)
        .Field("adsCongrats", &HomeScreen::adsCongrats)
        .Field("dailyScreen", &HomeScreen::dailyScreen)
        .Field("insufficientWindow", &HomeScreen::insufficientWindow)
        .Field("blackScreen", &HomeScreen::blackScreen)
        .Field("currency", &HomeScreen::currency)
        .Field("energyBar", &HomeScreen::energyBar)
        .Field("energyTimer", &HomeScreen::energyTimer)
        .Field("ticketEx", &HomeScreen::ticketEx)
        .Field("loadoutEx", &HomeScreen::loadoutEx)
        .Field("audioScr", &HomeScreen::audioScr)
        .Field("btnClp", &HomeScreen::btnClp)
        .Field("bgSound", &HomeScreen::bgSound);
}

void HomeScreen::Awake() {
    plat::Context& c = ctx();
    if (c.analytics) c.analytics->Initialize();
    if (c.time) {
        c.time->SetVSyncCount(0);
        c.time->SetTargetFrameRate(30);
        c.time->SetSleepTimeout(-1);  // never dim or sleep on the hub
    }
}

void HomeScreen::Start() {
    if (!instance) instance = this;
    // The gift is written before UpdateIngameCurr below, so the text shows it on the same visit.
    plat::Prefs& prefs = *ctx().prefs;
    // Until the first run's controls window is closed, every visit starts with the gift.
    if (prefs.GetInt(keys::FirstTime) == 0) prefs.SetInt(keys::IngameCurrency, kFirstGold);
    playPressed = false;
    // Zero means the switch was never stored, which differs from being switched off, so a player's
    // "off" survives. Vibration gets its default here too, on the music key's zero alone.
    if (prefs.GetInt(keys::MusicOn) == 0) {
        prefs.SetInt(keys::MusicOn, keys::kSwitchOn);
        prefs.SetInt(keys::VibrationOn, keys::kSwitchOn);
    }
    UpdateIngameCurr();
    prefs.SetInt(keys::RetryMode, 0);
    changeEnergy = false;
    musicPaused = false;
    SetScreen();
    // DelayStart needs the GunsRanges record loaded by the time it runs; otherwise it logs the
    // warning and the prices keep their zeros.
    Invoke("DelayStart", 0.01f);
}

void HomeScreen::DelayStart() {
    if (const GunsRanges* gr = GunsRanges::instance.Get(); gr && gr->loaded()) {
        const auto& g = gr->jsonGunsValues();
        cardsGoldValue = g.cardsGoldValue;
        cardsMaxGoldSpins = g.cardsMaxGoldSpins;
        gainedGoldValue = g.gainedGoldValue;
    } else {
        plat::log::Warn(kTag, "no \"Guns\" record: the badges and card prices stay at zero");
    }
    // The record's cleartext phrase is never used: only a hash from the settings is.
    passWrd = ctx().settings ? ctx().settings->GetOr(kStaffPassHashSetting, "") : std::string();
    // The logo scenes store 0 here, so the menu music starts at this point only when the title has
    // already been seen.
    if (ctx().prefs->GetInt(keys::TitleAnimSeen) == 1) StartSoundNow();
    // Has to come after the record is read, since the ticket badge compares the gold with
    // cardsGoldValue.
    ChkExclamator();
}

void HomeScreen::Update() {
    EnergyBar* bar = energyBar ? energyBar->GetComponent<EnergyBar>() : nullptr;
    // Both flags are one-shot requests. They are cleared even when there is no bar to receive
    // them, so a request never waits for a bar to appear.
    if (changeEnergy) {
        if (bar) bar->ChangeBarNow();
        changeEnergy = false;
    }
    if (fullEnergy) {
        if (bar) bar->ActivateEnergy();
        fullEnergy = false;
    }
    if (plat::GameObject* t = energyTimer.Get()) {
        const bool show = ctx().prefs->GetInt(keys::Energy) != kFullEnergy;
        // Touches the object only when its state has to change, not on every frame.
        if (t->activeSelf() != show) t->SetActive(show);
    }
}

void HomeScreen::Describe(Description& out) const {
    out.emplace_back("changeEnergy", changeEnergy);
    out.emplace_back("fullEnergy", fullEnergy);
    out.emplace_back("playPressed", playPressed);
    out.emplace_back("musicPaused", musicPaused);
    out.emplace_back("cardsGoldValue", cardsGoldValue);
}

// ---- windows ----

void HomeScreen::OpenWindow(plat::GameObject* window, bool dim) {
    // Each part is optional. The blur and the window camera come on even if `window` is null, and
    // `dim` decides only whether the black screen joins them.
    if (auto* cam = cam_01.Get())
        if (auto* blur = cam->GetComponent<plat::BlurEffect>()) blur->SetEnabled(true);
    if (auto* cam = cam_02.Get()) cam->gameObject().SetActive(true);
    if (dim)
        if (auto* b = blackScreen.Get()) b->SetActive(true);
    if (window) window->SetActive(true);
}

void HomeScreen::AdsButton() { OpenWindow(adsScreen.Get(), true); }
void HomeScreen::EnergyPlusButton() { OpenWindow(energyPlus.Get(), true); }
void HomeScreen::AddSettingsScreen() { OpenWindow(settingsScreen.Get(), true); }
void HomeScreen::DailyBlocks() { OpenWindow(dailyScreen.Get(), false); }
void HomeScreen::InsufficientWindowOpen() { OpenWindow(insufficientWindow.Get(), false); }

// Hides the two offer windows directly instead of through CloseBtn, because the blur, camera and
// black screen must stay up for the congratulations window.
void HomeScreen::AdsCongratsScreen() {
    OpenWindow(adsCongrats.Get(), true);
    if (auto* w = adsScreen.Get()) w->SetActive(false);
    if (auto* w = energyPlus.Get()) w->SetActive(false);
}

// Undoes the shared backdrop only; hiding the window itself is left to the caller, as the close
// buttons do with their parent object.
void HomeScreen::LiftWindowBlur() {
    if (auto* cam = cam_01.Get())
        if (auto* blur = cam->GetComponent<plat::BlurEffect>()) blur->SetEnabled(false);
    if (auto* b = blackScreen.Get()) b->SetActive(false);
    if (auto* cam = cam_02.Get()) cam->gameObject().SetActive(false);
}

void HomeScreen::CloseBtn() {
    LiftWindowBlur();
    PlaySound();
    // Gold may have been spent or gained in the window, so the badges are worked out again.
    ChkExclamator();
}

// Leaves the blur and the black screen as they are, unlike CloseBtn.
void HomeScreen::GiftsCloseBtn() {
    PlaySound();
    ChkExclamator();
}

void HomeScreen::PlaySound() {
    if (!MusicAllowed()) return;
    if (auto* a = audioScr.Get()) a->PlayOneShot(btnClp, 1.0f);
}

// Update does not refresh this text, so code that changes the stored gold has to call this
// afterwards.
void HomeScreen::UpdateIngameCurr() {
    if (auto* o = currency.Get())
        if (auto* t = o->GetComponent<plat::UIText>()) t->text = std::to_string(ctx().prefs->GetInt(keys::IngameCurrency));
}

// ---- badges ----

void HomeScreen::ChkExclamator() {
    const int gold = ctx().prefs->GetInt(keys::IngameCurrency);
    // The gold must exceed the price: at a price of 500, 500 gold leaves the badge off and 501
    // lights it.
    if (auto* t = ticketEx.Get()) t->SetActive(cardsGoldValue < gold);
    CheckGunsValEx();
}

void HomeScreen::CheckGunsValEx() {
    const GunsRanges* gr = GunsRanges::instance.Get();
    // Without the record the loadout badge keeps whatever state it had.
    if (!gr || !gr->loaded()) return;
    const auto& g = gr->jsonGunsValues();
    tempGunsCosts.clear();
    // Lists the prices gun by gun, three skins each. A short list is filled with 0, so there are
    // always 18 entries and the fixed indices below stay in range.
    for (const std::vector<int>* skins :
         {&g.gun01Skins, &g.gun02Skins, &g.gun03Skins, &g.gun04Skins, &g.gun05Skins, &g.gun06Skins})
        for (std::size_t s = 0; s < 3; ++s) tempGunsCosts.push_back(s < skins->size() ? (*skins)[s] : 0);
    // Entry p of GunsCosts is the price of ownership index p = gun + 6 x skin.
    GunsCosts.clear();
    // Regroups the prices from by-gun to by-skin order. With i = 1 and j = 6, entry 7 (third gun,
    // second skin) lands at position 8, which is 2 + 6 x 1.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 18; j += 3) GunsCosts.push_back(tempGunsCosts[static_cast<std::size_t>(i + j)]);
    plat::Prefs& prefs = *ctx().prefs;
    // An owned item gets price 0, the same mark as a missing one, so the search below passes over
    // both.
    for (std::size_t p = 0; p < tempGunsCosts.size(); ++p)
        if (prefs.GetInt(keys::Gun(static_cast<int>(p))) == 1) GunsCosts[p] = 0;
    const int gold = prefs.GetInt(keys::IngameCurrency);
    plat::GameObject* badge = loadoutEx.Get();
    for (std::size_t j = 0; j < GunsCosts.size(); ++j) {
        const int price = GunsCosts[j];
        if (price != 0 && gold > price) {
            const int idx = static_cast<int>(j);
            // Reduces the index to its base gun: 14 becomes 2. Entries 0 to 5 are their own base
            // gun and, having a price left, are not owned, so the badge speaks only for skins of
            // guns the player has.
            const int gun = idx >= 12 ? idx - 12 : idx >= 6 ? idx - 6 : idx;
            if (prefs.GetInt(keys::Gun(gun)) == 1) {
                if (badge) badge->SetActive(true);
                // Leaving at the first match is required, since each later entry that fails the
                // test would switch the badge off again.
                return;
            }
        }
        if (badge) badge->SetActive(false);
    }
}

// ---- resolution and music ----

std::pair<int, int> HomeScreen::ChosenResolution(int w, int h) {
    // Only the width picks the scale. 2400 x 1080 gives 1920 x 864, and 1920 x 1080 gives 1440 x
    // 810. Dividing first drops remainders, so a width of 1366 becomes 341 x 3 = 1023.
    if (w > 1920) return {w / 5 * 4, h / 5 * 4};
    if (w >= 1280) return {w / 4 * 3, h / 4 * 3};
    return {w, h};
}

void HomeScreen::SetScreen() {
    plat::Prefs& prefs = *ctx().prefs;
    plat::Screen* screen = ctx().screen;
    if (!screen) return;
    // A stored width of 0 means nothing has been chosen yet. Keeping the choice stops later visits
    // from scaling an already reduced size again.
    if (prefs.GetInt(keys::ScreenWidth) == 0) {
        auto [w, h] = ChosenResolution(screen->width(), screen->height());
        prefs.SetInt(keys::ScreenWidth, w);
        prefs.SetInt(keys::ScreenHeight, h);
    }
    screen->SetResolution(prefs.GetInt(keys::ScreenWidth), prefs.GetInt(keys::ScreenHeight), screen->fullScreen());
}

void HomeScreen::StartSoundNow() {
    if (!MusicAllowed()) return;
    if (auto* a = bgSound.Get()) a->Play();
}

// Stops the source, and UnPauseAudio calls Play on it. When music is not allowed, both return
// early and leave musicPaused unchanged.
void HomeScreen::PauseAudio() {
    if (!MusicAllowed()) return;
    if (auto* a = bgSound.Get()) a->Stop();
    musicPaused = true;
}

void HomeScreen::UnPauseAudio() {
    if (!MusicAllowed()) return;
    if (auto* a = bgSound.Get()) a->Play();
    musicPaused = false;
}

// ---- buttons ----

plat::MethodTable HomeScreenButtons::DeclareMethods() {
    return plat::MethodTable().Add("StartGameNow", &HomeScreenButtons::StartGameNow);
}

void HomeScreenButtons::Start() {
    playBtnPressed = false;
    audioScr = GetComponent<plat::AudioSource>();
}

void HomeScreenButtons::OnPressBegan() { transform().SetLocalScale({0.9f, 0.9f, 0.9f}); }

void HomeScreenButtons::OnPressReleased() {
    // The size is restored before the inside test, so a press that slides off the button does not
    // leave it shrunk.
    transform().SetLocalScale({1, 1, 1});
    if (auto* e = GetComponent<plat::UIElement>(); e && !plat::ReleasedInside(*this, *e)) return;
    if (MusicAllowed())
        if (auto* a = audioScr.Get()) a->PlayOneShot(audioClp, 1.0f);
    HomeScreen* home = HomeScreen::instance.Get();
    plat::Prefs& prefs = *ctx().prefs;
    const std::string& name = gameObject().name();
    if (name == "Play") {
        if (home) home->playPressed = true;
        const int energy = prefs.GetInt(keys::Energy);
        // Energy 10 is refused and opens the ads window, while 11 starts a run and leaves 10.
        // playBtnPressed covers the second before StartGameNow, so another press cannot pay or
        // schedule twice.
        if (energy <= 10 || playBtnPressed) {
            if (home) home->AdsButton();
        } else {
            if (home) home->changeEnergy = true;
            Invoke("StartGameNow", 1.0f);
            prefs.SetInt(keys::Energy, energy - 1);
            playBtnPressed = true;
            // Only the step from 16 to 15 stores the time; a start from 15 or below leaves the
            // earlier stamp in place.
            if (energy - 1 == 15)
                if (InGameTimer* timer = InGameTimer::instance.Get()) timer->StoreTimeDate();
        }
    }
    // Refused once Play has been pressed, so the armoury does not load in competition with the
    // run.
    if (name == "Loadout" && home && !home->playPressed) ctx().scenes->LoadSceneAsync(scenes::kArmoury);
    if (name == "EnergyPlus" && home) home->EnergyPlusButton();
    if (name == "AdsBlock" && home) home->AdsButton();
    if (name == "Support" || name == "RateUs") {
        const char* key = name == "Support" ? "urls.support" : "urls.store";
        std::string url = ctx().settings ? ctx().settings->GetOr(key, "") : std::string();
        if (url.empty())
            plat::log::Warn("HomeScreenButtons", "no address set for {}", key);
        else if (ctx().app)
            ctx().app->OpenURL(url);
    }
    if (name == "WatchAd") RequestHomeEnergyVideo(*this);
    if (name == "Ads") RequestContinueVideo(*this);
    if (name == "Settings" && home) home->AddSettingsScreen();
    if (name == "DailyBlock" && home) home->DailyBlocks();
    // A close button must be a direct child of its window, because it hides its parent.
    if (name == "Close_Window" || name == "AdsClose_Window") {
        if (plat::GameObject* window = gameObject().parent()) window->SetActive(false);
        if (home) home->CloseBtn();
    }
    if (name == "AdsClose_Window") {
        const int energy = prefs.GetInt(keys::Energy);
        // Closing this window adds one energy up to 16: 15 becomes 16, and 16 stays.
        if (energy <= 15) {
            prefs.SetInt(keys::Energy, energy + 1);
            if (home) home->changeEnergy = true;
        }
    }
}

void HomeScreenButtons::StartGameNow() {
    playBtnPressed = false;
    if (HomeScreen* home = HomeScreen::instance.Get()) home->playPressed = true;
    ctx().scenes->LoadSceneAsync(scenes::kIntro);
}

// The scene's ad manager takes the video requests; a scene without one says so.
void RequestHomeEnergyVideo(plat::Component& from) {
    if (AdsManager* ads = AdsManager::instance.Get())
        ads->HomeScreenAd();
    else
        plat::log::Info(from.TypeName(), "no ad manager in this scene: the energy video is not offered");
}

void RequestContinueVideo(plat::Component& from) {
    if (AdsManager* ads = AdsManager::instance.Get())
        ads->ResumeEndGame();
    else
        plat::log::Info(from.TypeName(), "no ad manager in this scene: the continue video is not offered");
}

}  // namespace game
