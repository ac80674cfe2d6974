#pragma once
// One gun's icon in the row: picks the gun to show, and its frame tells the player
// whether the gun is owned and whether it is the one on show.
#include "platform/core/audio.h"
#include "platform/core/object.h"
#include "platform/ui/component_types.h"

#include <string>
#include <vector>

namespace game {

class GunsIcons : public plat::Behaviour<GunsIcons> {
public:
    // The icon that lowers the armoury's "changed" flags once every icon has seen them.
    static constexpr const char* kLastIcon = "P 90";

    int gunVal = 0;
    // 0 not owned, 1 not owned and on show, 2 owned and on show, 3 owned.
    std::vector<std::string> unLockGun;
    plat::AudioClip audioClp;
    plat::Handle<plat::AudioSource> audioScr;

    static void Fields(plat::FieldTable<GunsIcons>& f) {
        f.Field("gunVal", &GunsIcons::gunVal).Field("unLockGun", &GunsIcons::unLockGun).Field("audioClp", &GunsIcons::audioClp);
    }

    void Start() override;
    void Update() override;
    void OnPressReleased() override;
    void ChangedGunMode();
    void CheckGunsLocks();

private:
    bool owned() const;
    void Picture(int i);
};

}  // namespace game
