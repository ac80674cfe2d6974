/*
 * Looks up the equipped gun's price and writes it into this object's text. The asset must load,
 * parse and hold an entry for that gun; if one of these steps fails, it is logged and the text
 * stays as it was.
 */
#include "screens/window_text.h"

#include "platform/core/assets_api.h"
#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "state/game_data.h"
#include "state/equipped.h"
#include "state/pref_keys.h"

#include <string>

namespace game {

void WindowText::Start() {
    txt = GetComponent<plat::UIText>();
    constexpr const char* kTag = "WindowText";
    auto text = ctx().assets ? ctx().assets->LoadText(kGameAssetsAsset) : std::nullopt;
    if (!text) {
        plat::log::Error(kTag, "cannot load the text asset \"{}\"; no price is shown", kGameAssetsAsset);
        return;
    }
    auto record = ParseGameAssets(*text, kGameAssetsFile);
    if (!record.ok()) {
        plat::log::Error(kTag, "{}; no price is shown", record.error());
        return;
    }
    const std::vector<int>& costs = record.value().GunCost;
    const int gun = EquippedGun(*ctx().prefs);
    // The gun number comes from the preferences, not from this record, so it is checked before
    // indexing: with 3 costs, 0 to 2 pass.
    if (gun < 0 || static_cast<std::size_t>(gun) >= costs.size()) {
        plat::log::Warn(kTag, "no price for gun {} in {}", gun, kGameAssetsFile);
        return;
    }
    if (auto* t = txt.Get()) t->text = std::to_string(costs[static_cast<std::size_t>(gun)]);
}

}  // namespace game
