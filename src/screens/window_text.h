#pragma once
// The armoury's price text. Until the armoury's gun display exists, the gun on show is
// the equipped one ("PresentGun"), and the text is its price from the "GameAssets" record.
#include "platform/core/object.h"
#include "platform/core/ui.h"

namespace game {

class WindowText : public plat::Behaviour<WindowText> {
public:
    plat::Handle<plat::UIText> txt;  // on this object

    void Start() override;
};

}  // namespace game
