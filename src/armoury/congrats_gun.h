#pragma once
// The unlock window's content: the bought item's picture and whether it was a gun or a skin.
#include "platform/core/object.h"
#include "platform/core/ui.h"
#include "platform/ui/component_types.h"

#include <string>
#include <vector>

namespace game {

class CongratsGun : public plat::Behaviour<CongratsGun> {
public:
    std::vector<std::string> sprites;  // by ownership index
    plat::Handle<plat::GameObject> textObj;
    plat::Handle<plat::UIImage> img;
    int pressGun = 0;

    static void Fields(plat::FieldTable<CongratsGun>& f) {
        f.Field("sprites", &CongratsGun::sprites).Field("textObj", &CongratsGun::textObj).Field("img", &CongratsGun::img);
    }

    void Start() override;
    void ChangeDisplay();
};

}  // namespace game
