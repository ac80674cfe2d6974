#pragma once
// The coin burst on the results screen: plays once, when the run's gold goes to the
// purse (the run controller's animateGold), with its sound.
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/object.h"
#include "platform/ui/component_types.h"

namespace game {

inline constexpr const char* kGoldBurstGraph = "GoldBurst";
inline constexpr const char* kGoldBurstTrigger = "Anim";

class GoldAnimation : public plat::Behaviour<GoldAnimation> {
public:
    static void Fields(plat::FieldTable<GoldAnimation>& f) { f.Field("audioClp", &GoldAnimation::audioClp); }

    plat::Handle<plat::Animator> anim;         // on this object
    plat::Handle<plat::AudioSource> audioScr;  // on this object
    plat::AudioClip audioClp;
    bool played = false;

    void Start() override;
    void Update() override;
    void Describe(Description& out) const override { out.emplace_back("played", played); }
};

}  // namespace game
