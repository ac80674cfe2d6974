#include "weapons/player_guns.h"

#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "state/equipped.h"
#include "state/pref_keys.h"

namespace game {

void PlayerGuns::Start() {
    for (auto& gun : playerGuns)
        if (plat::GameObject* g = gun.Get()) g->SetActive(false);
    // The run controller reads the same checked value, so the gun shown and the gun values agree.
    const int present = EquippedGun(*ctx().prefs);
    if (plat::GameObject* g = playerGuns[static_cast<std::size_t>(present)].Get()) g->SetActive(true);
}

}  // namespace game
