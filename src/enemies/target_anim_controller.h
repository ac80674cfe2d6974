#pragma once
// A gunman's targeting cursor. Its "Targets" animation calls angleCompleted at its end:
// the gunman fires if his laser has a line, otherwise the cursor aims again.
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/object.h"

#include <string_view>

namespace game {

class TargetAnimController : public plat::Behaviour<TargetAnimController> {
public:
    static constexpr std::string_view kTargetsState = "Targets";
    static constexpr std::string_view kFiringTrigger = "Firing";
    static constexpr std::string_view kFireTrigger = "Fire";
    static plat::MethodTable DeclareMethods();

    plat::Handle<plat::Animator> anim;
    bool thisIsActive = true;
    bool canShootNow = false;
    bool isPlayingNow = false;
    plat::Handle<plat::GameObject> copFire;
    plat::AudioClip audioClp;

    void Start() override;
    void Update() override;
    void StartTargeting();
    void StopTargeting();
    void angleCompleted();  // NOLINT: the name the animation event calls
    void ShootSound();
};

}  // namespace game
