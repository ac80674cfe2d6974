/*
 * Keeps the tree of scene objects consistent while it is moved, switched, re-parented and
 * destroyed. World values and activity are worked out on reading, through the parents, and a
 * change drops them downwards until it meets an object that has kept none. For transforms that
 * early stop relies on an invariant: while an object keeps its world values, so do its ancestors.
 * Changes that concern the whole scene are passed on to it. Methods called by name are looked up
 * in the class's MethodTable, then run at once by SendMessage or given to the scheduler by Invoke.
 */
#include "platform/core/object.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scheduler.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

namespace plat {

// ---- Transform ------------------------------------------------------------------------

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::Recompute() const {
    const Transform* p = parent();
    if (!p) {
        world_ = {localPosition_, localRotation_, localScale_};
    } else {
        // Climbs as far as the nearest ancestor with kept values. Under an unrotated parent at x =
        // 10 with scale 2, a local x of 1 lands at 10 + 2 * 1 = 12.
        const WorldValues& up = p->World();
        world_.position = up.position + up.rotation * Vec3::Scale(up.scale, localPosition_);
        world_.rotation = up.rotation * localRotation_;
        world_.scale = Vec3::Scale(up.scale, localScale_);
    }
    worldKept_ = true;
}

void Transform::Moved() {
    if (owner_.parent()) owner_.ShapeChanged();
    Invalidate();
}

void Transform::Invalidate() {
    // Nothing below a transform whose values are not kept has kept its own.
    if (!worldKept_) return;
    worldKept_ = false;
    for (const auto& child : owner_.children()) child->transform().Invalidate();
}

void Transform::Turned(Quat r) {
    if (SameBits(r, localRotation_)) return;
    localRotation_ = r;
    // Without this, setting the old Euler angles again would return early and leave the new
    // rotation in place.
    eulerKnown_ = false;
    Moved();
}

void Transform::SetLocalEulerAngles(Vec3 e) {
    if (eulerKnown_ && SameBits(e, eulerSource_)) return;
    const Quat r = Quat::Euler(e);
    // Remembered before the rotations are compared, so a repeat of these angles returns early even
    // if the rotation came out unchanged.
    eulerSource_ = e;
    eulerKnown_ = true;
    if (SameBits(r, localRotation_)) return;
    localRotation_ = r;
    Moved();
}

// Undoes the sum in Recompute: with the parent at x = 10 and scale 2, unrotated, a world x of 14
// becomes (14 - 10) / 2 = 2.
void Transform::SetPosition(Vec3 world) {
    const Transform* p = parent();
    if (!p) {
        SetLocalPosition(world);
        return;
    }
    Vec3 rel = p->rotation().Inverse() * (world - p->position());
    Vec3 s = p->lossyScale();
    // Under a parent scaled to 0 on an axis, every local value lands on the same world point, so 0
    // serves and keeps infinities and NaN out.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    SetLocalPosition({safeDiv(rel.x, s.x), safeDiv(rel.y, s.y), safeDiv(rel.z, s.z)});
}

void Transform::SetRotation(Quat world) {
    const Transform* p = parent();
    Turned((p ? p->rotation().Inverse() * world : world).Normalized());
}

Mat4 Transform::LocalToWorld() const { return Mat4::TRS(position(), rotation(), lossyScale()); }

void Transform::Translate(Vec3 delta, Space space) {
    // The delta is rotated but not scaled, so its length is in world units in both spaces.
    Vec3 world = space == Space::Self ? rotation() * delta : delta;
    SetPosition(position() + world);
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
    Quat q = Quat::Euler(eulerDegrees);
    // A factor on the right turns in the object's own frame, one on the left in the world's.
    if (space == Space::Self) {
        Turned((localRotation_ * q).Normalized());
    } else {
        SetRotation(q * rotation());
    }
}

// ---- Component ------------------------------------------------------------------------

Component::~Component() = default;

// Before Attach sets the owner, as in a constructor, only the flag is stored.
void Component::SetEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    // Switching one off never lets a waiting component start.
    if (e && owner_) owner_->scene_.StartsMayBeDue();
}

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Context& Component::ctx() const { return owner_->scene().ctx(); }

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The result is allocated with malloc, or null on failure. It is copied into the string before
    // being freed, and free accepts null.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    // Drop namespaces: log lines read better with the bare class name.
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

const MethodTable& Component::Methods() const {
    static const MethodTable empty;
    return empty;
}

bool Component::Invoke(std::string_view method, float delay) {
    const MethodTable::Entry* entry = Methods().Find(method);
    if (!entry) {
        log::Error(TypeName(), "no method named \"{}\" is registered; the scheduled call is dropped",
                   method);
        return false;
    }
    Context& c = ctx();
    if (!c.scheduler || !c.time) {
        log::Error(TypeName(), "no scheduler in this scene; \"{}\" is dropped", method);
        return false;
    }
    // When runningDue gives a time, the delay counts from it and not from the clock. With 1.00
    // from it, a clock at 1.03 and a delay of 0.5, the call is due at 1.50 rather than 1.53, so
    // lateness does not pile up along a chain.
    const double* chainBase = c.scheduler->runningDue();
    const double base = chainBase ? *chainBase : c.time->time();
    c.scheduler->Schedule(*this, *entry, base + static_cast<double>(delay));
    return true;
}

void Component::CancelInvokes() {
    if (ctx().scheduler) ctx().scheduler->Cancel(*this);
}

// ---- GameObject -----------------------------------------------------------------------

GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then our own components, newest first.
    children_.clear();
    // OnDetach is virtual and must run while the component is whole; inside ~Component the derived
    // part is already gone. Each one therefore leaves the scene before it is deleted.
    while (!components_.empty()) {
        Component* c = components_.back().get();
        c->OnDetach();
        scene_.Unregister(c);
        components_.pop_back();
    }
}

// An object switched off itself answers without asking its parent, so it can keep its value while
// the parent keeps none. That value stays right: nothing above can turn it on, and its own switch
// drops it.
void GameObject::RecomputeActivity() const {
    activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy());
    activityKept_ = true;
}

void GameObject::ActivityChanged() {
    if (parent_ && parent_->uiLayout_) scene_.LayoutChanged();  // its cell may come or go
    // Nothing below an object whose activity is not kept has kept its own.
    if (activityKept_) {
        // Dropped before the children are told: each ends by asking for its own activity, which
        // may read this one and would otherwise keep the old answer.
        activityKept_ = false;
        for (const auto& child : children_) child->ActivityChanged();
    }
    // Only an object that is now on can let a waiting component start: the many switched
    // off during a frame leave the start phase with nothing to do.
    if (activeInHierarchy()) scene_.StartsMayBeDue();
}

void GameObject::ShapeChanged() {
    GameObject* root = this;
    while (root->parent_) root = root->parent_;
    // Only this object is stamped; objects below it are found to be affected through their
    // ancestors' stamps.
    shapeStamp_ = ++root->shapeVersion_;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    ++componentsVersion_;
    scene_.Register(raw);
    // Runs last, so the hook finds its owner set, itself in the object's list and its registration
    // done.
    raw->OnAttach();
}

GameObject& GameObject::CreateChild(std::string childName) {
    return scene_.CreateObject(std::move(childName), this);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Starts at newParent itself, so an object cannot become its own parent either. A cycle would
    // make the upward walks, such as PathLength, endless.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            log::Error("GameObject", "cannot parent \"{}\" under its own descendant", name_);
            return;
        }
    // Read before the links change; afterwards these would be worked out from the new parent.
    Vec3 worldPos = transform_.position();
    Quat worldRot = transform_.rotation();
    auto& from = parent_ ? parent_->children_ : scene_.roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& up) { return up.get() == this; });
    if (it == from.end()) return;
    // Ownership is taken out first, or the erase would delete this object.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    (newParent ? newParent->children_ : scene_.roots_).push_back(std::move(self));
    scene_.TreesChanged();
    scene_.PathsChanged();
    // The local values have not changed, so no setter drops what was worked out under the old
    // parent; it has to be done here, even when worldPositionStays is false.
    transform_.Invalidate();
    ActivityChanged();
    if (worldPositionStays) {
        // The local scale is left alone, so the world scale follows the new parent.
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
    }
}

void GameObject::SetName(std::string n) {
    name_ = std::move(n);
    scene_.PathsChanged();
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (const auto& c : children_)
        if (c->name_ == childName) return c.get();
    return nullptr;
}

// Searches a child's whole subtree before its next sibling, so a deep match under the first child
// wins over a second child of that name.
GameObject* GameObject::FindDescendant(std::string_view childName) const {
    for (const auto& c : children_) {
        if (c->name_ == childName) return c.get();
        if (auto* d = c->FindDescendant(childName)) return d;
    }
    return nullptr;
}

bool GameObject::SendMessage(std::string_view method, const std::string& arg) {
    for (const auto& c : components_) {
        // Disabled components still receive the call; only destroyed ones are passed over.
        if (c->destroyed()) continue;
        if (const MethodTable::Entry* e = c->Methods().Find(method)) {
            Component& target = *c;  // the call may add components to this object
            e->fn(target, arg);
            // Leaving at once matters: the call may have grown the list, and the loop's iterator
            // would no longer be valid.
            return true;
        }
    }
    return false;
}

std::size_t GameObject::PathLength() const {
    std::size_t n = 0;
    for (const GameObject* o = this; o; o = o->parent_) n += 1 + o->name_.size();
    return n;
}

void GameObject::WritePath(char* out) const {
    // Filled from the end, so the caller sizes it once however deep the object is.
    std::size_t end = PathLength();
    // For "/Root/Child" end starts at 11: "Child" goes to 6 and its slash to 5, then "Root" to 1
    // and its slash to 0. No terminator is written.
    for (const GameObject* o = this; o; o = o->parent_) {
        end -= o->name_.size();
        std::copy(o->name_.begin(), o->name_.end(), out + end);
        out[--end] = '/';
    }
}

std::string GameObject::Path() const {
    // One allocation however deep the object is (log lines name objects by their paths).
    std::string path(PathLength(), '/');
    WritePath(path.data());
    return path;
}

}  // namespace plat
