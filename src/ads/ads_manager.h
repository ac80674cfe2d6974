#pragma once
// The one component that asks the ad service for a video, receives the result and hands
// out what the video earned. One lives in each scene that offers videos; its flags never
// outlive the scene.
#include "platform/core/object.h"
#include "platform/core/services.h"
#include "platform/ui/component_types.h"

#include <string>

namespace game {

inline constexpr const char* kRewardedPlacement = "rewardedVideo";

class AdsManager : public plat::Behaviour<AdsManager> {
public:
    static plat::Handle<AdsManager> instance;
    static plat::MethodTable DeclareMethods();
    static void Fields(plat::FieldTable<AdsManager>&) {}

    bool resumeEndGame = false;  // a continue video is pending

    void Start() override;
    void Describe(Description& out) const override;

    // ---- the six requests ----
    void HomeScreenAd();      // the home screen's energy video
    void GamePlayEnergyAd();  // the run scene's energy video
    void ResumeEndGame();     // the continue video
    void DoubleGoldAds();     // the double-gold video
    void GameResumeAd();      // between runs, after retry
    void HomeResumeAd();      // between runs, after home
    void ShowGamePlayAdNow();

    // ---- gates and results ----
    void ShowRewardedAdNow();
    void ShowDoubleGoldAdNow();
    void ShowGamePlayResumeAds();
    void HandleShowResult(plat::ShowResult result);
    void HandleOtherWindowResult(plat::ShowResult result);
    void RewardForVideo();
    void NoNetConnection();

    // The results button performs the double-gold request's two steps itself.
    void SetActivateDoubleGoldAd(bool v) { activateDoubleGoldAd = v; }

private:
    bool activateEnergyAd = false;
    bool activateDoubleGoldAd = false;
    bool gameplayEnergyAd = false;
    bool resumeGameAd = false;
    bool homeResumeAd = false;

    bool Reachable() const;
    bool Ready() const;
    void RequestVideo(void (AdsManager::*handler)(plat::ShowResult));
    void ClearRewards();           // every flag but resumeEndGame
    void ClearRewardsButEnergy();  // every flag but gameplayEnergyAd
    void OfferRetry();
    void LoadScene(const char* name, bool background);
};

}  // namespace game
