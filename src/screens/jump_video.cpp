/*
 * Holds the run back while the opening clip plays. Start dims the light and finds the run camera,
 * Update asks the run controller for the interface once the clip passes kInterfaceFrame, and the
 * end-of-clip callback reaches CheckVideo, which starts the world and destroys this object.
 */
#include "screens/jump_video.h"

#include "platform/core/audio.h"
#include "platform/core/log.h"
#include "platform/core/render.h"
#include "run/game_play.h"
#include "state/game_manager.h"
#include "platform/core/prefs_api.h"
#include "state/pref_keys.h"

namespace game {

plat::MethodTable JumpVideo::DeclareMethods() { return plat::MethodTable().Add("CheckVideo", &JumpVideo::CheckVideo); }

void JumpVideo::Start() {
    if (!vid) vid = GetComponent<plat::VideoPlayer>();
    if (plat::VideoPlayer* v = vid.Get()) {
        // The callback holds a handle instead of `this`, so a clip ending after the object is gone
        // does nothing.
        plat::Handle<JumpVideo> self(this);
        v->loopPointReached = [self](plat::VideoPlayer&) {
            if (JumpVideo* j = self.Get()) j->CheckVideo();
        };
    }
    GamePlay* gp = GamePlay::instance.Get();
    if (gp)
        if (auto* light = gp->mainLight.Get()) light->intensity = kDimLight;
    // The hero (and with him the camera) is made by the run controller's start, which runs first.
    if (!cam && gp)
        if (plat::GameObject* hero = gp->newPlayer.Get()) cam = hero->FindDescendant("Main Camera");
    if (plat::GameObject* c = cam.Get()) {
        camAnim = c->GetComponent<plat::Animator>();
        if (auto* blur = c->GetComponent<plat::BlurEffect>()) blur->SetEnabled(false);
    } else {
        plat::log::Warn("JumpVideo", "no run camera: the opening has nothing to move");
    }
    // Comes after the camera lookup because StartTheWorld needs camAnim, and its brighter light
    // replaces the dim one set above. Returning here also skips the opening sound.
    if (ctx().prefs->GetInt(keys::RetryMode) == 1) {
        StartTheWorld();
        scene().Destroy(gameObject());
        return;
    }
    if (auto* audio = GetComponent<plat::AudioSource>(); audio && MusicAllowed()) audio->Play();
}

void JumpVideo::Update() {
    plat::VideoPlayer* v = vid.Get();
    // Frame 70 still waits and 71 passes. loadingCompleted keeps the request to a single frame.
    if (loadingCompleted || !v || v->frame() <= kInterfaceFrame) return;
    if (GamePlay* gp = GamePlay::instance.Get()) {
        gp->displayUI = true;
        gp->changeUISettings = true;
    }
    loadingCompleted = true;
}

void JumpVideo::StartTheWorld() {
    if (plat::Animator* a = camAnim.Get()) a->SetTrigger(kSceneTrigger);
    if (GamePlay* gp = GamePlay::instance.Get()) {
        if (auto* light = gp->mainLight.Get()) light->intensity = kRunLight;
        gp->BuildingsPan = true;
    }
}

void JumpVideo::CheckVideo() {
    StartTheWorld();
    if (GamePlay* gp = GamePlay::instance.Get()) gp->changeUISettings = true;
    scene().Destroy(gameObject());
}

}  // namespace game
