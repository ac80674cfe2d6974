/*
 * Shows the stored prize counts and runs the reset window. UpdateAssets reads one count per name
 * in assetNames and applies it to the counter and icon at the same index. ResetAllGifts zeroes
 * those same keys but does not touch the display, so UpdateAssets must run afterwards for the
 * screen to follow.
 */
#include "rewards/rewards_info.h"

#include "platform/core/prefs_api.h"

namespace game {

plat::MethodTable RewardsInfo::DeclareMethods() {
    return plat::MethodTable()
        .Add("UpdateAssets", &RewardsInfo::UpdateAssets)
        .Add("OpenResetWindow", &RewardsInfo::OpenResetWindow)
        .Add("CloseResetWindow", &RewardsInfo::CloseResetWindow)
        .Add("ResetBtnDisplay", &RewardsInfo::ResetBtnDisplay)
        .Add("ResetAllGifts", &RewardsInfo::ResetAllGifts);
}

void RewardsInfo::Start() { txt = GetComponent<plat::UIText>(); }

void RewardsInfo::UpdateAssets() {
    plat::Prefs& prefs = *ctx().prefs;
    for (std::size_t i = 0; i < assetNames.size(); ++i) {
        const int c = prefs.GetInt(assetNames[i]);
        // Each list is checked on its own, so one shorter than assetNames only leaves its missing
        // entries out.
        if (i < values.size())
            if (plat::GameObject* v = values[i].Get())
                if (auto* t = v->GetComponent<plat::UIText>()) t->text = std::to_string(c > 0 ? c : 0);
        if (i < icons.size())
            if (plat::GameObject* icon = icons[i].Get()) icon->SetActive(c > 0);
    }
}

void RewardsInfo::OpenResetWindow() {
    if (auto* b = resetBlock.Get()) b->SetActive(true);
}
void RewardsInfo::CloseResetWindow() {
    if (auto* b = resetBlock.Get()) b->SetActive(false);
}
// Only hides the button; nothing in this class shows it again.
void RewardsInfo::ResetBtnDisplay() {
    if (auto* b = resetBtn.Get()) b->SetActive(false);
}
void RewardsInfo::ResetAllGifts() {
    for (const auto& k : assetNames) ctx().prefs->SetInt(k, 0);
}

}  // namespace game
