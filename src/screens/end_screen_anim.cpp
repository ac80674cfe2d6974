/*
 * Start holds the animator disabled until StartAnimateThis, invoked by name after 1.8 seconds,
 * enables it.
 */
#include "screens/end_screen_anim.h"

namespace game {

plat::MethodTable EndScreenAnim::DeclareMethods() {
    return plat::MethodTable()
        .Add("StartAnimateThis", &EndScreenAnim::StartAnimateThis)
        .Add("EndOfAnim", &EndScreenAnim::EndOfAnim);
}

void EndScreenAnim::Start() {
    anim = GetComponent<plat::Animator>();
    if (auto* a = anim.Get()) a->SetEnabled(false);
    // The string must match the name registered in DeclareMethods.
    Invoke("StartAnimateThis", kStartDelay);
}

void EndScreenAnim::StartAnimateThis() {
    if (auto* a = anim.Get()) a->SetEnabled(true);
}

}  // namespace game
