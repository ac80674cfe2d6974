#pragma once
// Small shared steps of the armoury's components: showing objects, setting texts and
// pictures through handles that may be unset, and reading the stored ownership keys.
#include "platform/core/object.h"
#include "platform/core/prefs_api.h"
#include "platform/core/ui.h"
#include "state/game_data.h"
#include "state/pref_keys.h"

#include <string>
#include <vector>

namespace game::armoury {

inline constexpr int kItemCount = kGunCount * kSkinCount;  // ownership indices 0..17

inline int ItemIndex(int gun, int skin) { return gun + kGunCount * skin; }

inline void Show(plat::GameObject* o, bool show) {
    if (o && o->activeSelf() != show) o->SetActive(show);
}

inline void SetText(plat::GameObject* o, const std::string& text) {
    if (!o) return;
    if (auto* t = o->GetComponent<plat::UIText>()) t->text = text;
}

inline std::string TextOf(plat::GameObject* o) {
    if (!o) return {};
    auto* t = o->GetComponent<plat::UIText>();
    return t ? t->text : std::string();
}

inline void SetSprite(plat::UIImage* img, const std::vector<std::string>& pictures, int i) {
    if (img && i >= 0 && i < static_cast<int>(pictures.size())) img->sprite = pictures[static_cast<std::size_t>(i)];
}

// Only a stored 1 owns an item; anything else a damaged store holds does not.
inline bool Owned(const plat::Prefs& prefs, int item) { return prefs.GetInt(keys::Gun(item)) == 1; }

inline int ClampedGun(int g) { return g >= 0 && g < kGunCount ? g : 0; }
inline int ClampedSkin(int s) { return s >= 0 && s < kSkinCount ? s : 0; }

}  // namespace game::armoury
