#pragma once
// The intro video ("Plane") and its skip button ("Skip") carry this: the video's end, a tap
// on the video or on the button leads on to the loading screen, once.
#include "platform/core/object.h"
#include "platform/core/video.h"
#include "platform/ui/component_types.h"

namespace game {

class Plane : public plat::Behaviour<Plane> {
public:
    static constexpr float kNewSceneWait = 22.5f;
    static plat::MethodTable DeclareMethods();

    plat::Handle<plat::VideoPlayer> vid;  // the object's own player, found on start

    void Start() override;
    void OnPressReleased() override;
    void Describe(Description& out) const override { out.emplace_back("leaving", leaving_); }
    void CheckVideo();
    void QuitDocument();
    // Leads on after the wait, whatever the video does; nothing calls it at present.
    void StartNewScene();

    bool leaving() const { return leaving_; }

private:
    bool leaving_ = false;
};

}  // namespace game
