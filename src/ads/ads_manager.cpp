#include "ads/ads_manager.h"

#include "platform/core/assets_api.h"
#include "platform/core/log.h"
#include "run/game_play.h"
#include "screens/buttons.h"
#include "screens/home_screen.h"
#include "screens/scene_names.h"
#include "state/game_data.h"

namespace game {

plat::Handle<AdsManager> AdsManager::instance;

namespace {
constexpr const char* kTag = "AdsManager";

void Show(const plat::Handle<plat::GameObject>& o, bool show) {
    if (plat::GameObject* obj = o.Get()) obj->SetActive(show);
}
}  // namespace

plat::MethodTable AdsManager::DeclareMethods() {
    return plat::MethodTable()
        .Add("HomeScreenAd", &AdsManager::HomeScreenAd)
        .Add("GamePlayEnergyAd", &AdsManager::GamePlayEnergyAd)
        .Add("ResumeEndGame", &AdsManager::ResumeEndGame)
        .Add("DoubleGoldAds", &AdsManager::DoubleGoldAds)
        .Add("GameResumeAd", &AdsManager::GameResumeAd)
        .Add("HomeResumeAd", &AdsManager::HomeResumeAd)
        .Add("ShowGamePlayAdNow", &AdsManager::ShowGamePlayAdNow)
        .Add("ShowRewardedAdNow", &AdsManager::ShowRewardedAdNow)
        .Add("ShowDoubleGoldAdNow", &AdsManager::ShowDoubleGoldAdNow)
        .Add("ShowGamePlayResumeAds", &AdsManager::ShowGamePlayResumeAds)
        .Add("RewardForVideo", &AdsManager::RewardForVideo)
        .Add("NoNetConnection", &AdsManager::NoNetConnection);
}

void AdsManager::Start() {
    // The scene being entered is the one whose buttons ask for videos: its manager takes over.
    if (instance.Get() != this) instance = this;
    resumeEndGame = false;
    // Nothing here depends on the record yet; a missing or broken one is only worth a line.
    auto text = ctx().assets ? ctx().assets->LoadText(kGameAssetsAsset) : std::nullopt;
    if (!text) {
        plat::log::Warn(kTag, "cannot load the text asset \"{}\"; the videos work without it", kGameAssetsAsset);
    } else if (auto record = ParseGameAssets(*text, kGameAssetsFile); !record.ok()) {
        plat::log::Warn(kTag, "{}; the videos work without it", record.error());
    }
}

void AdsManager::Describe(Description& out) const {
    out.emplace_back("resumeEndGame", resumeEndGame);
    out.emplace_back("activateEnergyAd", activateEnergyAd);
    out.emplace_back("activateDoubleGoldAd", activateDoubleGoldAd);
    out.emplace_back("gameplayEnergyAd", gameplayEnergyAd);
    out.emplace_back("resumeGameAd", resumeGameAd);
    out.emplace_back("homeResumeAd", homeResumeAd);
}

// ---- the requests ----

void AdsManager::HomeScreenAd() {
    ShowRewardedAdNow();
    activateEnergyAd = true;
}

void AdsManager::GamePlayEnergyAd() {
    ShowRewardedAdNow();
    gameplayEnergyAd = true;
}

void AdsManager::ResumeEndGame() {
    resumeEndGame = true;
    if (GamePlay* gp = GamePlay::instance.Get())
        gp->adWatching = true;
    else
        plat::log::Warn(kTag, "no run in this scene to mark as watching a video");
    ShowRewardedAdNow();
}

void AdsManager::DoubleGoldAds() {
    ShowDoubleGoldAdNow();
    activateDoubleGoldAd = true;
}

void AdsManager::GameResumeAd() {
    resumeGameAd = true;
    gameplayEnergyAd = false;
    ShowGamePlayResumeAds();
}

void AdsManager::HomeResumeAd() {
    homeResumeAd = true;
    ShowGamePlayResumeAds();
}

void AdsManager::ShowGamePlayAdNow() {
    if (Reachable()) RequestVideo(&AdsManager::HandleOtherWindowResult);
}

// ---- gates ----

bool AdsManager::Reachable() const {
    return ctx().app && ctx().app->NetworkReachability() != plat::Reachability::NotReachable;
}

bool AdsManager::Ready() const { return ctx().ads && ctx().ads->IsReady(kRewardedPlacement); }

void AdsManager::ShowRewardedAdNow() {
    if (Reachable() || Ready()) {
        RequestVideo(&AdsManager::HandleShowResult);
    } else if (resumeEndGame) {
        // No video can come: the continue offer gives way to the results at once.
        OfferRetry();
    }
}

void AdsManager::ShowDoubleGoldAdNow() {
    if (Reachable() || Ready()) RequestVideo(&AdsManager::HandleOtherWindowResult);
}

void AdsManager::ShowGamePlayResumeAds() {
    if (Reachable() && Ready())
        RequestVideo(&AdsManager::HandleShowResult);
    else
        NoNetConnection();
}

void AdsManager::RequestVideo(void (AdsManager::*handler)(plat::ShowResult)) {
    if (!ctx().ads) {
        plat::log::Warn(kTag, "no ad service in this scene; no video is shown");
        return;
    }
    // The result comes frames later. By then this scene may be on its way out or gone, and
    // a reward must not land in whatever scene is current: the handle reads empty once this
    // manager is destroyed with its scene.
    plat::Handle<AdsManager> self(this);
    ctx().ads->Show(kRewardedPlacement, [self, handler](plat::ShowResult result) {
        AdsManager* m = self.Get();
        if (!m || m->destroyed()) {
            plat::log::Info(kTag, "a video result ({}) arrived after its scene was left; dropped",
                            plat::ShowResultName(result));
            return;
        }
        if (m->ctx().scenes && m->ctx().scenes->LoadPending()) {
            plat::log::Info(kTag, "a video result ({}) arrived while the scene is being left; dropped",
                            plat::ShowResultName(result));
            return;
        }
        (m->*handler)(result);
    });
}

// ---- results ----

namespace {

// The service's word on a video, in the log; true when it was watched to the end.
bool Watched(plat::ShowResult result) {
    switch (result) {
        case plat::ShowResult::Finished:
            plat::log::Info(kTag, "Video completed - Offer a reward to the player");
            return true;
        case plat::ShowResult::Skipped:
            plat::log::Warn(kTag, "Video was skipped - Do NOT reward the player");
            return false;
        case plat::ShowResult::Failed:
            plat::log::Error(kTag, "Video failed to show");
            return false;
    }
    return false;
}

}  // namespace

void AdsManager::HandleShowResult(plat::ShowResult result) {
    if (Watched(result)) {
        RewardForVideo();
        return;
    }
    if (resumeEndGame)
        OfferRetry();
    else
        LoadScene(scenes::kHome, false);
}

void AdsManager::HandleOtherWindowResult(plat::ShowResult result) {
    if (Watched(result)) RewardForVideo();
}

void AdsManager::ClearRewards() {
    activateEnergyAd = activateDoubleGoldAd = gameplayEnergyAd = resumeGameAd = homeResumeAd = false;
}

void AdsManager::RewardForVideo() {
    GamePlay* gp = GamePlay::instance.Get();
    if (resumeEndGame) {
        // The continue comes first: the other requests' flags wait for their own videos.
        if (gp)
            gp->RestartGameAgainNow();
        else
            plat::log::Warn(kTag, "no run in this scene to continue");
        resumeEndGame = false;
    } else if (activateEnergyAd) {
        ClearRewards();
        if (HomeScreen* home = HomeScreen::instance.Get())
            home->AdsCongratsScreen();
        else
            plat::log::Warn(kTag, "no home screen in this scene to pay the energy video");
    } else if (activateDoubleGoldAd) {
        ClearRewards();
        if (gp) {
            Show(gp->reEnergy, false);
            gp->changeGoldScore = true;
        } else {
            plat::log::Warn(kTag, "no run in this scene to double the gold of");
        }
        if (ctx().analytics) ctx().analytics->Progression(plat::ProgressionStatus::Start, "ads2X");
    } else if (gameplayEnergyAd) {
        ClearRewards();
        if (gp) {
            Show(gp->reEnergy, false);
            Show(gp->adsCongrats, true);
        } else {
            plat::log::Warn(kTag, "no run in this scene to pay the energy video");
        }
    } else if (resumeGameAd) {
        ClearRewards();
        LoadScene(scenes::kLoading, true);
    } else if (homeResumeAd) {
        ClearRewards();
        LoadScene(scenes::kHome, false);
    }
}

void AdsManager::NoNetConnection() {
    // Between runs the video is a toll, not a reward: without one the player goes on anyway.
    if (resumeGameAd) {
        ClearRewardsButEnergy();
        LoadScene(scenes::kLoading, true);
    } else if (homeResumeAd) {
        ClearRewardsButEnergy();
        LoadScene(scenes::kHome, false);
    }
}

void AdsManager::ClearRewardsButEnergy() {
    resumeEndGame = false;
    activateEnergyAd = activateDoubleGoldAd = resumeGameAd = homeResumeAd = false;
}

void AdsManager::OfferRetry() {
    // The offer is over once the results show: a later video (the double gold) must pay
    // what it was watched for, not restart a run the player has left.
    resumeEndGame = false;
    if (Buttons* b = Buttons::instance.Get())
        b->RetryScreen();
    else
        plat::log::Warn(kTag, "no run buttons in this scene to show the results");
}

void AdsManager::LoadScene(const char* name, bool background) {
    if (!ctx().scenes) {
        plat::log::Warn(kTag, "no scene loader; \"{}\" is not loaded", name);
        return;
    }
    if (background)
        ctx().scenes->LoadSceneAsync(name);
    else
        ctx().scenes->LoadScene(name);
}

}  // namespace game
