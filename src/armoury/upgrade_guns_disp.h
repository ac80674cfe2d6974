#pragma once
// The upgrade window's picture of the gun on show.
#include "platform/core/object.h"
#include "platform/core/ui.h"
#include "platform/ui/component_types.h"

#include <string>
#include <vector>

namespace game {

class UpgradeGunsDisp : public plat::Behaviour<UpgradeGunsDisp> {
public:
    std::vector<std::string> allGuns;
    plat::Handle<plat::UIImage> img;

    static void Fields(plat::FieldTable<UpgradeGunsDisp>& f) {
        f.Field("allGuns", &UpgradeGunsDisp::allGuns).Field("img", &UpgradeGunsDisp::img);
    }

    void ChangeDispGun(int g);
};

}  // namespace game
