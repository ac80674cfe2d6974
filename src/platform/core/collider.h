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
    void OnAttach() override {
        scene().Registry<Collider>().push_back(this);
        scene().TreesChanged();
    }
    void OnDetach() override {
        std::erase(scene().Registry<Collider>(), this);
        scene().TreesChanged();
    }
};

class BoxCollider : public Collider {
public:
    // In the object's local space; the size is scaled by the transform. Set through the
    // setters, which tell the tree's shapeVersion.
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c) {
        center_ = c;
        gameObject().ShapeChanged();
    }
    Vec3 size() const { return size_; }
    void SetSize(Vec3 s) {
        size_ = s;
        gameObject().ShapeChanged();
    }

    void WorldBounds(Vec3& min, Vec3& max) const override;

private:
    Vec3 center_;
    Vec3 size_{1, 1, 1};
};

// Marks an object (and its children) as a moving body. Contacts are only reported for
// pairs with at least one moving body, and never within one body, so static geometry
// touching static geometry costs nothing and reports nothing.
class Rigidbody : public Component {
public:
    bool isKinematic = true;

protected:
    // Which colliders move is worked out again only when the trees change: so does this.
    void OnAttach() override { scene().TreesChanged(); }
    void OnDetach() override { scene().TreesChanged(); }
};

}  // namespace plat
