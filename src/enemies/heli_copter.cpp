/*
 * Scales the rotor volume every frame and judges each released press as a shot. A release counts
 * while the copter is alive, has touched the Shooter trigger, a bullet is left, the run is ongoing
 * and the press is in the shooting area.
 */
#include "enemies/heli_copter.h"

#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "platform/core/services.h"
#include "run/game_play.h"
#include "state/equipped.h"
#include "state/pref_keys.h"
#include "weapons/shooting_area.h"

namespace game {

void HeliCopter::Start() {
    audioSource = GetComponent<plat::AudioSource>();
    anim = GetComponent<plat::Animator>();
}

void HeliCopter::Update() {
    const GamePlay* gp = GamePlay::instance.Get();
    const bool ongoing = gp && gp->gameOngoing;
    if (auto* a = audioSource.Get()) a->volume = soundVolume;
    // At 1.0075 a frame the volume doubles in about 93 frames; at 0.97 it halves in about 23.
    soundVolume *= soundUp && ongoing ? 1.0075f : 0.97f;

    // Any release counts, even after a press the gun refused.
    const plat::Input& input = *ctx().input;
    if (!copterAlive || !canShoot || !gp || !input.PressReleased()) return;
    if (gp->bulletsCount <= 0 || !ongoing || !InShootingArea(input.PressPosition(), *gp, *ctx().screen)) return;
    // From the default 7, seven counted releases only lower hitCount; the eighth downs the copter
    // if the equipped gun is 4 or higher.
    if (hitCount <= 0) {
        if (EquippedGun(*ctx().prefs) >= kFirstHeavyGun) {
            Death();
            if (auto* f = flipper.Get()) plat::Destroy(*f);
        }
        return;
    }
    hitCount -= 1;
    plat::log::Info("HeliCopter", "hitting");
}

void HeliCopter::Death() {
    if (auto* a = anim.Get()) a->SetTrigger(kDeathTrigger);
    if (auto* a = audioSource.Get()) a->PlayOneShot(blastClip, 1.0f);
    soundUp = false;
    copterAlive = false;
}

void HeliCopter::OnTriggerEnter(plat::Collider& other) {
    if (other.gameObject().CompareTag("Hero")) soundUp = false;
    if (other.gameObject().CompareTag("Shooter")) canShoot = true;
}

}  // namespace game
