#pragma once
// The prize inventory: one counter and icon per kind of merchandise, and the reset window.
#include "platform/core/object.h"
#include "platform/core/ui.h"
#include "platform/ui/component_types.h"

#include <string>
#include <vector>

namespace game {

class RewardsInfo : public plat::Behaviour<RewardsInfo> {
public:
    static plat::MethodTable DeclareMethods();
    static void Fields(plat::FieldTable<RewardsInfo>& f) {
        f.Field("resetBtn", &RewardsInfo::resetBtn)
            .Field("resetBlock", &RewardsInfo::resetBlock)
            .Field("icons", &RewardsInfo::icons)
            .Field("values", &RewardsInfo::values)
            .Field("assetNames", &RewardsInfo::assetNames);
    }

    plat::Handle<plat::GameObject> resetBtn, resetBlock;
    std::vector<plat::Handle<plat::GameObject>> icons;   // in the order of assetNames
    std::vector<plat::Handle<plat::GameObject>> values;  // counter texts, same order
    std::vector<std::string> assetNames{"Band", "Poster", "KeyChain", "Cap", "Shirt", "Ticket"};
    plat::Handle<plat::UIText> txt;  // found on start

    void Start() override;
    void UpdateAssets();
    void OpenResetWindow();
    void CloseResetWindow();
    void ResetBtnDisplay();
    void ResetAllGifts();
};

}  // namespace game
