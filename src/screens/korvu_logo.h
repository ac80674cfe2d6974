#pragma once
// The studio logo as a video: when the clip has played, the game goes on to the hub. A
// launch starts with the title unseen, so the hub plays its full title.
#include "platform/core/object.h"
#include "platform/core/video.h"
#include "platform/ui/component_types.h"

namespace game {

class KorvuLogo : public plat::Behaviour<KorvuLogo> {
public:
    static plat::MethodTable DeclareMethods();
    static void Fields(plat::FieldTable<KorvuLogo>& f) { f.Field("vid", &KorvuLogo::vid); }

    plat::Handle<plat::VideoPlayer> vid;  // its own player unless set

    void Start() override;
    void CheckVideo();
};

}  // namespace game
