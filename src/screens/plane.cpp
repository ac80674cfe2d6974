/*
 * Runs the intro screen and moves on to the loading scene. Start applies the stored screen size,
 * hooks the end of the video to CheckVideo and starts the sound if music is allowed. The video's
 * end and a tap both arrive at QuitDocument, which looks for a leaving flag on the scene's Plane
 * components, since each instance holds its own.
 */
#include "screens/plane.h"

#include "platform/core/prefs_api.h"
#include "platform/core/ui.h"
#include "screens/scene_names.h"
#include "state/game_manager.h"
#include "state/pref_keys.h"

namespace game {

plat::MethodTable Plane::DeclareMethods() {
    return plat::MethodTable().Add("QuitDocument", &Plane::QuitDocument).Add("CheckVideo", &Plane::CheckVideo);
}

void Plane::Start() {
    plat::Prefs& prefs = *ctx().prefs;
    if (plat::Screen* screen = ctx().screen)
        screen->SetResolution(prefs.GetInt(keys::ScreenWidth), prefs.GetInt(keys::ScreenHeight), screen->fullScreen());
    vid = GetComponent<plat::VideoPlayer>();
    if (plat::VideoPlayer* v = vid.Get()) {
        // The callback keeps a handle and looks it up when the video ends, so a component gone by
        // then is skipped.
        plat::Handle<Plane> self(this);
        v->loopPointReached = [self](plat::VideoPlayer&) {
            if (Plane* p = self.Get()) p->CheckVideo();
        };
        // The flight's sound belongs to the video; it keeps quiet with the music off.
        if (auto* audio = GetComponent<plat::AudioSource>(); audio && MusicAllowed()) audio->Play();
    }
}

void Plane::OnPressReleased() {
    if (auto* e = GetComponent<plat::UIElement>(); e && !plat::ReleasedInside(*this, *e)) return;
    // One class serves both objects, so the name decides; under another name a release does
    // nothing.
    const std::string& name = gameObject().name();
    if (name == "Skip" || name == "Plane") QuitDocument();
}

void Plane::CheckVideo() {
    QuitDocument();
    scene().Destroy(gameObject());
}

void Plane::QuitDocument() {
    // The video and its button both lead on; whichever asks first does, once.
    bool asked = false;
    scene().ForEachObject([&](plat::GameObject& o) {
        for (const auto& c : o.components())
            if (auto* p = dynamic_cast<Plane*>(c.get()); p && p->leaving_) asked = true;
    });
    if (asked) return;
    leaving_ = true;
    ctx().scenes->LoadSceneAsync(scenes::kLoading);
}

void Plane::StartNewScene() { Invoke("QuitDocument", kNewSceneWait); }

}  // namespace game
