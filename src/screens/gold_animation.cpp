/*
 * Polls the run controller each frame and fires the burst on the first frame that finds
 * animateGold set; the sound also needs MusicAllowed, and `played` blocks any repeat.
 */
#include "screens/gold_animation.h"

#include "run/game_play.h"
#include "state/game_manager.h"

namespace game {

void GoldAnimation::Start() {
    anim = GetComponent<plat::Animator>();
    audioScr = GetComponent<plat::AudioSource>();
}

void GoldAnimation::Update() {
    GamePlay* gp = GamePlay::instance.Get();
    if (played || !gp || !gp->animateGold) return;
    if (auto* a = anim.Get()) a->SetTrigger(kGoldBurstTrigger);
    played = true;
    if (MusicAllowed())
        if (auto* a = audioScr.Get()) a->PlayOneShot(audioClp, 1.0f);
}

}  // namespace game
