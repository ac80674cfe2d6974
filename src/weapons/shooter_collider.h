#pragma once
// Marks the hero's long trigger box that reaches ahead. Targets recognise it by its
// "Shooter" tag; the component itself only names the object's role, and the hero sizes
// the box to the equipped gun's range.
#include "platform/core/object.h"

namespace game {

class ShooterCollider : public plat::Component {};

}  // namespace game
