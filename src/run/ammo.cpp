/*
 * Plays the pick-up clip once when the hero enters the trigger, provided MusicAllowed() agrees and
 * an audio source was found.
 */
#include "run/ammo.h"

#include "run/world_names.h"
#include "state/game_manager.h"

namespace game {

void Ammo::Start() { audioScr = GetComponent<plat::AudioSource>(); }

void Ammo::OnTriggerEnter(plat::Collider& other) {
    if (!other.gameObject().CompareTag(world::HeroTag) || !MusicAllowed()) return;
    if (plat::AudioSource* src = audioScr.Get()) src->PlayOneShot(pickUpClip, kPickUpVolume);
}

}  // namespace game
