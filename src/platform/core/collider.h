#pragma once
// Box volumes for contacts and ray casts. The physics module keeps the contacts; these
// are the data it reads.
#include "platform/core/object.h"
#include "platform/core/scene.h"

#include <algorithm>

namespace plat {

class Collider : public Component {
public:
    bool isTrigger = false;

    // Axis-aligned bounds in world space (a rotated box gives the bounds of its corners).
    virtual void WorldBounds(Vec3& min, Vec3& max) const = 0;

protected:
    void OnAttach() override { scene().Registry<Collider>().push_back(this); }
    void OnDetach() override { std::erase(scene().Registry<Collider>(), this); }
};

class BoxCollider : public Collider {
public:
    Vec3 center;          // in the object's local space
    Vec3 size{1, 1, 1};   // in the object's local space, scaled by the transform

    void WorldBounds(Vec3& min, Vec3& max) const override;
};

// Marks an object (and its children) as a moving body. Contacts are only reported for
// pairs with at least one moving body, and never within one body, so static geometry
// touching static geometry costs nothing and reports nothing.
class Rigidbody : public Component {
public:
    bool isKinematic = true;
};

}  // namespace plat
