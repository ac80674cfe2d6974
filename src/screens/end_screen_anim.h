#pragma once
// The results screen's frame: still while the first figures count, then it lights up.
#include "platform/anim/animator.h"
#include "platform/core/object.h"

namespace game {

inline constexpr const char* kResultsFrameGraph = "ResultsFrame";

class EndScreenAnim : public plat::Behaviour<EndScreenAnim> {
public:
    static plat::MethodTable DeclareMethods();
    static constexpr float kStartDelay = 1.8f;

    plat::Handle<plat::Animator> anim;  // on this object

    void Start() override;

    // ---- called by name ----
    void StartAnimateThis();
    void EndOfAnim() {}  // the graph's last event; nothing waits for it
};

}  // namespace game
