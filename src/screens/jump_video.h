#pragma once
// The run's opening: the hero's jump onto the rail plays over the helmet while the world
// waits. The helmet's interface comes up as the visor closes (after frame 70), and the
// world starts when the clip ends. A retry skips it: the world starts at once.
#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "platform/core/video.h"

namespace game {

class JumpVideo : public plat::Behaviour<JumpVideo> {
public:
    static constexpr std::int64_t kInterfaceFrame = 70;  // the visor is shut after this one
    static constexpr float kDimLight = 0.5f, kRunLight = 1.5f;
    static constexpr const char* kSceneTrigger = "Scene";  // the camera's move into the run
    static plat::MethodTable DeclareMethods();

    plat::Handle<plat::VideoPlayer> vid;  // its own player unless set
    plat::Handle<plat::Animator> camAnim;
    plat::Handle<plat::GameObject> cam;  // the run's camera; the hero's unless set
    bool loadingCompleted = false;

    void Start() override;
    void Update() override;
    void Describe(Description& out) const override { out.emplace_back("loadingCompleted", loadingCompleted); }
    void CheckVideo();

private:
    void StartTheWorld();
};

}  // namespace game
