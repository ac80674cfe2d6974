#pragma once
// The buy window's picture of the gun being bought.
#include "platform/core/object.h"
#include "platform/core/ui.h"
#include "platform/ui/component_types.h"

#include <string>
#include <vector>

namespace game {

class BuyWindow : public plat::Behaviour<BuyWindow> {
public:
    std::vector<std::string> spriteImg;  // guns 1..5; the first gun is never bought
    plat::Handle<plat::UIImage> img;

    static void Fields(plat::FieldTable<BuyWindow>& f) {
        f.Field("spriteImg", &BuyWindow::spriteImg).Field("img", &BuyWindow::img);
    }

    void ChangeDispGun(int g);
};

}  // namespace game
