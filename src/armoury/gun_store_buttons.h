#pragma once
// The pop-up windows' buttons: "CloseWindow" and "UnlockOk" close whatever is open.
#include "platform/core/audio.h"
#include "platform/core/object.h"
#include "platform/ui/component_types.h"

namespace game {

class GunStoreButtons : public plat::Behaviour<GunStoreButtons> {
public:
    plat::AudioClip audioClp;
    plat::Handle<plat::AudioSource> audioScr;

    static void Fields(plat::FieldTable<GunStoreButtons>& f) { f.Field("audioClp", &GunStoreButtons::audioClp); }

    void Start() override;
    void OnPressReleased() override;
};

}  // namespace game
