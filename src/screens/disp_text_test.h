#pragma once
// A heads-up figure kept current every frame; its object's name says which: "Distance"
// (units run, with "m"), "Enemy" (kills), "Bullets" (rounds left) or "Resol" (the screen
// size, for checking a device).
#include "platform/core/object.h"
#include "platform/core/ui.h"

namespace game {

class DispText_test : public plat::Behaviour<DispText_test> {
public:
    plat::Handle<plat::UIText> txt;  // on this object

    void Start() override;
    void Update() override;
};

}  // namespace game
