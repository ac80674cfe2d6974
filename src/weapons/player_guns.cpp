#include "weapons/player_guns.h"

#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "state/pref_keys.h"

namespace game {

void PlayerGuns::Start() {
    for (auto& gun : playerGuns)
        if (plat::GameObject* g = gun.Get()) g->SetActive(false);
    int present = ctx().prefs->GetInt(keys::PresentGun);
    // The run controller falls back the same way, so the gun shown and the gun values agree.
    if (present < 0 || present >= kGunCount) {
        plat::log::Warn("PlayerGuns", "stored PresentGun {} is not a gun (0..5); showing gun 0", present);
        present = 0;
    }
    if (plat::GameObject* g = playerGuns[static_cast<std::size_t>(present)].Get()) g->SetActive(true);
}

}  // namespace game
