#pragma once
// One of the three skin buttons: shows its skin of the gun on show and picks it.
#include "platform/core/audio.h"
#include "platform/core/object.h"
#include "platform/ui/component_types.h"

#include <string>
#include <vector>

namespace game {

class GunSkinsBtns : public plat::Behaviour<GunSkinsBtns> {
public:
    int skinNum = 0;
    std::vector<std::string> guns;  // this skin of each gun
    int gunVal = 0;
    plat::AudioClip audioClp;
    plat::Handle<plat::AudioSource> audioScr;

    static void Fields(plat::FieldTable<GunSkinsBtns>& f) {
        f.Field("skinNum", &GunSkinsBtns::skinNum).Field("guns", &GunSkinsBtns::guns).Field("audioClp", &GunSkinsBtns::audioClp);
    }

    void Start() override;
    void Update() override;
    void OnPressReleased() override;
};

}  // namespace game
