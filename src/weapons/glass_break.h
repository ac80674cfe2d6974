#pragma once
// A breakable glass pane. Once the shooter volume has touched it, the next release of a
// press in the shooting area shatters it, wherever the volume is by then; running into
// it breaks it too. Either way its animation ends by calling EndThis, which removes it.
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/collider.h"
#include "platform/core/object.h"

#include <string_view>

namespace game {

class GlassBreak : public plat::Behaviour<GlassBreak> {
public:
    static constexpr std::string_view kHitBreakTrigger = "HitBreak";
    static constexpr std::string_view kBulletBreakTrigger = "BulletBreak";

    static plat::MethodTable DeclareMethods();

    bool canShoot = false;
    bool hitted = false;
    plat::Handle<plat::Animator> anim;
    plat::Handle<plat::AudioSource> audioScr;
    plat::AudioClip audioClp;
    bool breakGlass = true;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(plat::Collider& other) override;
    void EndThis();

private:
    void Break(std::string_view trigger);
};

}  // namespace game
