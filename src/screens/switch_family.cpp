#include "screens/switch_family.h"

#include "platform/core/prefs_api.h"

namespace game::switchfamily {

namespace {

void Draw(const SwitchParts& s, bool on) {
    if (plat::UIImage* img = s.image.Get()) img->sprite = on ? s.onSprite : s.offSprite;
}

// The scene may have no manager (a bare screen, a test): the key still flips.
void SetFlag(const SwitchParts& s, bool on) {
    if (GameManager* gm = GameManager::GM_instance.Get()) (gm->*s.traits.setFlag)(on);
}

}  // namespace

void Start(const SwitchParts& s) {
    s.image = s.self.GetComponent<plat::UIImage>();
    s.audio = s.self.GetComponent<plat::AudioSource>();
    plat::Prefs& prefs = *s.self.ctx().prefs;
    switch (prefs.GetInt(s.traits.key)) {
        case 0:
            Draw(s, true);
            prefs.SetInt(s.traits.key, keys::kSwitchOn);
            SetFlag(s, true);
            break;
        case keys::kSwitchOn:
            Draw(s, true);
            SetFlag(s, true);
            break;
        case keys::kSwitchOff:
            Draw(s, false);
            SetFlag(s, false);
            break;
        default: break;  // a value we never write: leave the picture and flag as they are
    }
}

void Released(const SwitchParts& s) {
    if (const plat::UIImage* img = s.image.Get(); img && !plat::ReleasedInside(s.self, *img)) return;
    plat::Prefs& prefs = *s.self.ctx().prefs;
    const int stored = prefs.GetInt(s.traits.key);
    if (stored == keys::kSwitchOff || stored == 0) {
        SetFlag(s, true);
        prefs.SetInt(s.traits.key, keys::kSwitchOn);
        Draw(s, true);
        if (s.traits.afterTurningOn) s.traits.afterTurningOn(s.self);
    } else if (stored == keys::kSwitchOn) {
        if (s.traits.beforeTurningOff) s.traits.beforeTurningOff(s.self);
        SetFlag(s, false);
        prefs.SetInt(s.traits.key, keys::kSwitchOff);
        Draw(s, false);
    }
    // Turning music off is silent; turning it on (or flipping vibration with music on) clicks.
    if (plat::AudioSource* audio = s.audio.Get(); audio && MusicAllowed()) audio->PlayOneShot(s.click, kClickVolume);
}

}  // namespace game::switchfamily
