/*
 * Start hooks the end of the clip to CheckVideo, which loads the home scene. The callback keeps a
 * handle instead of `this`, so it does nothing if the object is already gone.
 */
#include "screens/korvu_logo.h"

#include "platform/core/prefs_api.h"
#include "screens/scene_names.h"
#include "state/pref_keys.h"

namespace game {

plat::MethodTable KorvuLogo::DeclareMethods() { return plat::MethodTable().Add("CheckVideo", &KorvuLogo::CheckVideo); }

void KorvuLogo::Start() {
    if (!vid) vid = GetComponent<plat::VideoPlayer>();
    if (plat::VideoPlayer* v = vid.Get()) {
        plat::Handle<KorvuLogo> self(this);
        v->loopPointReached = [self](plat::VideoPlayer&) {
            if (KorvuLogo* k = self.Get()) k->CheckVideo();
        };
    }
    ctx().prefs->SetInt(keys::TitleAnimSeen, 0);
}

void KorvuLogo::CheckVideo() { ctx().scenes->LoadSceneAsync(scenes::kHome); }

}  // namespace game
