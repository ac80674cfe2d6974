#include "platform/physics/physics_world.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/slab.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace plat {
namespace {

using Float3 = std::array<float, 3>;

Float3 ToArray(Vec3 v) { return {v.x, v.y, v.z}; }

// The affine part of a transform applied to a point (w is 1 for our matrices).
Float3 TransformPoint(const Mat4& m, const Float3& p) {
    Float3 r;
    for (int row = 0; row < 3; ++row)
        r[row] = m.at(row, 0) * p[0] + m.at(row, 1) * p[1] + m.at(row, 2) * p[2] + m.at(row, 3);
    return r;
}

Float3 TransformDirection(const Mat4& m, const Float3& d) {
    Float3 r;
    for (int row = 0; row < 3; ++row)
        r[row] = m.at(row, 0) * d[0] + m.at(row, 1) * d[1] + m.at(row, 2) * d[2];
    return r;
}

using slab::Ray;

float Det3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

std::optional<float> CastBox(const BoxCollider& box, const Ray& worldRay, Vec3 dir, float maxT) {
    const Float3 half{std::fabs(box.size().x) * 0.5f, std::fabs(box.size().y) * 0.5f,
                      std::fabs(box.size().z) * 0.5f};
    const Float3 center = ToArray(box.center());

    // A sphere around the box from its position and scale alone turns away nearly every
    // box, before the cost of its full transform. Written so that NaN turns away too.
    {
        const Transform& t = box.transform();
        const Vec3 scale = t.lossyScale();
        const float maxScale =
            std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        const float radius =
            (box.center().Length() + Vec3{half[0], half[1], half[2]}.Length()) * maxScale * 1.0001f +
            1e-4f;
        const Vec3 toBox = t.position() - Vec3{worldRay.o[0], worldRay.o[1], worldRay.o[2]};
        const float along = Vec3::Dot(toBox, dir);
        if (!(along + radius >= 0 && along - radius <= maxT)) return std::nullopt;
        const Vec3 across = toBox - dir * along;
        if (!(Vec3::Dot(across, across) <= radius * radius)) return std::nullopt;
    }

    const Mat4 toWorld = box.transform().LocalToWorld();

    // Then the world bounds: tighter, and still cheaper than going to the box's own space.
    const Float3 mid = TransformPoint(toWorld, center);
    Float3 lo, hi;
    for (int row = 0; row < 3; ++row) {
        const float extent = std::fabs(toWorld.at(row, 0)) * half[0] +
                             std::fabs(toWorld.at(row, 1)) * half[1] +
                             std::fabs(toWorld.at(row, 2)) * half[2];
        lo[row] = mid[row] - extent;
        hi[row] = mid[row] + extent;
    }
    // A box scaled flat has no local space to go back to; its bounds are the flat box
    // itself when it is axis-aligned, and near enough otherwise.
    if (std::fabs(Det3(toWorld)) < 1e-20f) return slab::Cast(worldRay, lo, hi, maxT);
    // Widened a little so that rounding never turns away a ray that grazes the box.
    Float3 wideLo, wideHi;
    for (int k = 0; k < 3; ++k) {
        const float slack = (hi[k] - lo[k]) * 1e-5f + 1e-6f;
        wideLo[k] = lo[k] - slack;
        wideHi[k] = hi[k] + slack;
    }
    if (!slab::Cast(worldRay, wideLo, wideHi, maxT)) return std::nullopt;

    const Mat4 toLocal = toWorld.InverseAffine();
    const Ray local(TransformPoint(toLocal, worldRay.o), TransformDirection(toLocal, ToArray(dir)));
    // The local ray keeps the world parameter, so t is the world distance.
    return slab::Cast(local, {center[0] - half[0], center[1] - half[1], center[2] - half[2]},
                    {center[0] + half[0], center[1] + half[1], center[2] + half[2]}, maxT);
}

std::optional<float> CastBounds(const Collider& collider, const Ray& worldRay, float maxT) {
    Vec3 lo, hi;
    collider.WorldBounds(lo, hi);
    return slab::Cast(worldRay, ToArray(lo), ToArray(hi), maxT);
}

// Room for at least n, doubling: a list that grows by one at a time reallocates seldom.
template <class V>
void Reserve(V& v, std::size_t n) {
    if (v.capacity() < n) v.reserve(std::max(n, 2 * v.capacity()));
}

}  // namespace

void PhysicsWorld::SetScene(Scene* scene) {
    if (scene == scene_) return;
    scene_ = scene;
    rays_.Forget();
    // Mid-dispatch the containers are in use; Dispatch stops and forgets on return.
    if (stepping_)
        abandon_ = true;
    else
        Forget();
}

void PhysicsWorld::Forget() {
    contacts_.clear();
    lastIds_.clear();
    order_.clear();
    axis_ = -1;
    surveyed_ = false;
}

void PhysicsWorld::Step(Scene& scene) {
    if (stepping_) {
        log::Error("Physics", "Step called from inside a contact callback; ignored");
        return;
    }
    SetScene(&scene);
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{stepping_};
    stepping_ = true;
    abandon_ = false;
    Gather(scene);
    SortAlongAxis();
    Sweep();
    Diff();
    Dispatch();
}

std::optional<std::uint32_t> PhysicsWorld::ProxyOf(const Collider* c) const {
    const std::uint32_t slot = c->slot();
    if (slot >= slotMap_.size() || slotMap_[slot].stamp != stamp_) return std::nullopt;
    const std::uint32_t index = slotMap_[slot].proxy;
    if (proxies_[index].collider != c) return std::nullopt;
    return index;
}

const PhysicsWorld::TypeMemo& PhysicsWorld::Kind(const Component& c) {
    // A component's class never changes, so each one is cast once, not every frame.
    const std::uint32_t slot = c.slot();
    if (slot >= typeMemo_.size()) typeMemo_.resize(slot + 1);
    TypeMemo& memo = typeMemo_[slot];
    if (memo.generation != c.generation()) {
        memo.generation = c.generation();
        memo.body = dynamic_cast<const Rigidbody*>(&c) != nullptr;
        memo.box = dynamic_cast<const BoxCollider*>(&c) != nullptr;
    }
    return memo;
}

const Component* PhysicsWorld::NearestBody(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        for (const auto& c : o->components())
            if (Kind(*c).body && !c->destroyed()) return c.get();
    return nullptr;
}

void PhysicsWorld::Survey(const std::vector<Collider*>& registry) {
    bodies_.assign(registry.size(), nullptr);
    movers_.clear();
    for (std::uint32_t i = 0; i < registry.size(); ++i) {
        const Collider* c = registry[i];
        if (!c) continue;
        if (c->slot() >= positionOf_.size()) positionOf_.resize(c->slot() + 1);
        positionOf_[c->slot()] = i;
        bodies_[i] = NearestBody(c->gameObject());
        if (bodies_[i]) movers_.push_back(i);
    }
    // Every collider a proxy is made for has been surveyed, so no slot is past these.
    Reserve(slotMap_, positionOf_.size());
}

const Component* PhysicsWorld::BodyAt(std::uint32_t position, const Collider& c) {
    // A body marked for destruction stays listed until the frame's end, but already
    // counts for nothing; no other change of body comes without a new survey.
    const Component*& body = bodies_[position];
    if (body && body->destroyed()) body = NearestBody(c.gameObject());
    return body;
}

void PhysicsWorld::ReserveFor(std::size_t colliders) {
    // The scene's collider list grows only when colliders are made (a set spawns), so a
    // later frame that meets more of them at once than any before finds the room there.
    if (colliders <= reservedColliders_) return;
    reservedColliders_ = colliders;
    const std::size_t n = colliders;
    Reserve(nearby_, 2 * n);  // a moving collider comes once itself, once as one it touches
    Reserve(lastIds_, n);
    Reserve(order_, n);
    Reserve(proxies_, n);
    Reserve(remap_, n);
    Reserve(fresh_, n);
    Reserve(placed_, n);
    Reserve(sorted_, n);
    Reserve(freshItems_, n);
    Reserve(merged_, n);
    Reserve(activeMoving_, n);
    Reserve(activeStatic_, n);
}

void PhysicsWorld::Gather(Scene& scene) {
    proxies_.clear();
    if (++stamp_ == 0) {
        std::fill(slotMap_.begin(), slotMap_.end(), SlotEntry{});
        stamp_ = 1;
    }
    const std::vector<Collider*>& registry = scene.Registry<Collider>();
    ReserveFor(registry.capacity());
    if (!surveyed_ || surveyVersion_ != scene.treesVersion()) {
        Survey(registry);
        surveyed_ = true;
        surveyVersion_ = scene.treesVersion();
    }
    // Every pair has a moving side: the colliders near the moving ones are all that can
    // pair up. Last frame's pairs come too, so that those that ended are seen to end.
    nearby_.clear();
    for (const std::uint32_t i : movers_) {
        const Collider* c = registry[i];
        if (!c->isActiveAndEnabled() || !BodyAt(i, *c)) continue;
        Vec3 lo, hi;
        c->WorldBounds(lo, hi);
        if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) continue;
        nearby_.push_back(i);
        rays_.AppendTouching(scene, lo, hi, nearby_);
    }
    for (const Contact& contact : contacts_)
        for (const Collider* c : {contact.a.Get(), contact.b.Get()})
            if (c && c->slot() < positionOf_.size() && positionOf_[c->slot()] < registry.size() &&
                registry[positionOf_[c->slot()]] == c)
                nearby_.push_back(positionOf_[c->slot()]);
    // In registry order, which is creation order: the order pairs are told in.
    std::sort(nearby_.begin(), nearby_.end());
    nearby_.erase(std::unique(nearby_.begin(), nearby_.end()), nearby_.end());

    for (const std::uint32_t i : nearby_) {
        Collider* c = registry[i];
        if (!c || !c->isActiveAndEnabled()) continue;
        Vec3 lo, hi;
        c->WorldBounds(lo, hi);
        // A NaN position touches nothing, and must not reach the sort.
        if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) continue;
        Proxy& p = proxies_.emplace_back();
        p.collider = c;
        p.body = BodyAt(i, *c);
        p.lo = {lo.x, lo.y, lo.z};
        p.hi = {hi.x, hi.y, hi.z};
        p.slot = c->slot();
        p.generation = c->generation();
        p.trigger = c->isTrigger;
        if (p.slot >= slotMap_.size()) slotMap_.resize(p.slot + 1);
        slotMap_[p.slot] = {stamp_, static_cast<std::uint32_t>(proxies_.size() - 1)};
    }
}

void PhysicsWorld::SortAlongAxis() {
    const auto n = static_cast<std::uint32_t>(proxies_.size());

    // The axis along which the centres are most spread prunes best.
    double sx = 0, sy = 0, sz = 0, qx = 0, qy = 0, qz = 0;
    for (const Proxy& p : proxies_) {
        const double cx = static_cast<double>(p.lo[0]) + p.hi[0];
        const double cy = static_cast<double>(p.lo[1]) + p.hi[1];
        const double cz = static_cast<double>(p.lo[2]) + p.hi[2];
        sx += cx, sy += cy, sz += cz;
        qx += cx * cx, qy += cy * cy, qz += cz * cz;
    }
    // n times the variance of twice the centres: the same ranking, fewer operations.
    const double nn = n ? n : 1;
    const double spread[3] = {qx - sx * sx / nn, qy - sy * sy / nn, qz - sz * sz / nn};
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (spread[k] > spread[axis]) axis = k;

    // Start from last frame's order, which is nearly sorted already. Most frames have
    // the same colliders as the last; otherwise carry the survivors over and sort the
    // newcomers in.
    fresh_.clear();
    bool same = axis == axis_ && lastIds_.size() == n;
    for (std::uint32_t i = 0; same && i < n; ++i)
        same = lastIds_[i] == Identity{proxies_[i].slot, proxies_[i].generation};
    if (!same) {
        placed_.assign(n, 0);
        if (axis == axis_) {
            remap_.resize(lastIds_.size());
            for (std::size_t i = 0; i < lastIds_.size(); ++i) {
                const Identity id = lastIds_[i];
                remap_[i] = UINT32_MAX;
                if (id.slot < slotMap_.size() && slotMap_[id.slot].stamp == stamp_ &&
                    proxies_[slotMap_[id.slot].proxy].generation == id.generation)
                    remap_[i] = slotMap_[id.slot].proxy;
            }
            std::size_t kept = 0;
            for (std::uint32_t old : order_)
                if (const std::uint32_t now = remap_[old]; now != UINT32_MAX) {
                    order_[kept++] = now;
                    placed_[now] = 1;
                }
            order_.resize(kept);
        } else {
            order_.clear();
        }
        for (std::uint32_t i = 0; i < n; ++i)
            if (!placed_[i]) fresh_.push_back(i);
    }
    axis_ = axis;
    lastIds_.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) lastIds_[i] = {proxies_[i].slot, proxies_[i].generation};

    // The sweep reads the bounds in sorted order, so they are sorted as a compact copy.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    auto copy = [&](const std::vector<std::uint32_t>& from, std::vector<SweepItem>& to) {
        to.resize(from.size());
        for (std::size_t k = 0; k < from.size(); ++k) {
            const Proxy& p = proxies_[from[k]];
            to[k] = {p.lo[axis], p.hi[axis], p.lo[u], p.hi[u], p.lo[v], p.hi[v], p.body, from[k],
                     p.trigger};
        }
    };
    // A total order (index breaks ties), so every starting order sorts the same way.
    auto less = [](const SweepItem& a, const SweepItem& b) {
        return a.lo < b.lo || (a.lo == b.lo && a.proxy < b.proxy);
    };
    copy(order_, sorted_);

    // Insertion sort, with a way out should the scene have been shuffled.
    const std::size_t moveLimit = 8 * sorted_.size() + 64;
    std::size_t moves = 0;
    for (std::size_t i = 1; i < sorted_.size(); ++i) {
        if (!less(sorted_[i], sorted_[i - 1])) continue;
        const SweepItem x = sorted_[i];
        std::size_t j = i;
        for (; j > 0 && less(x, sorted_[j - 1]); --j) sorted_[j] = sorted_[j - 1];
        sorted_[j] = x;
        moves += i - j;
        if (moves > moveLimit) {
            std::sort(sorted_.begin(), sorted_.end(), less);
            break;
        }
    }
    if (!fresh_.empty()) {
        copy(fresh_, freshItems_);
        std::sort(freshItems_.begin(), freshItems_.end(), less);
        merged_.resize(sorted_.size() + freshItems_.size());
        std::merge(sorted_.begin(), sorted_.end(), freshItems_.begin(), freshItems_.end(),
                   merged_.begin(), less);
        std::swap(sorted_, merged_);
    }
    order_.resize(sorted_.size());
    for (std::size_t k = 0; k < sorted_.size(); ++k) order_[k] = sorted_[k].proxy;
}

void PhysicsWorld::Sweep() {
    pairs_.clear();
    activeMoving_.clear();
    activeStatic_.clear();
    for (std::uint32_t k = 0; k < sorted_.size(); ++k) {
        const SweepItem& p = sorted_[k];
        // Tests p against the boxes still open on the sort axis and closes the rest.
        // Which boxes close follows no pattern, so it is done without a branch.
        auto scan = [&](std::vector<std::uint32_t>& open) {
            std::size_t kept = 0;
            for (std::size_t m = 0; m < open.size(); ++m) {
                const std::uint32_t index = open[m];
                const SweepItem& q = sorted_[index];
                const bool stillOpen = q.hi >= p.lo;
                open[kept] = index;
                kept += stillOpen;
                const bool touch = stillOpen & (p.body != q.body) & (p.uLo <= q.uHi) &
                                   (q.uLo <= p.uHi) & (p.vLo <= q.vHi) & (q.vLo <= p.vHi);
                if (touch)  // rare, so well predicted
                    pairs_.push_back({std::min(p.proxy, q.proxy), std::max(p.proxy, q.proxy),
                                      p.trigger || q.trigger});
            }
            open.resize(kept);
        };
        // Static geometry is only tested against moving bodies, so the open statics are
        // only looked at (and closed) when a moving box comes along.
        scan(activeMoving_);
        if (p.body) {
            scan(activeStatic_);
            activeMoving_.push_back(k);
        } else {
            activeStatic_.push_back(k);
        }
    }
    // Proxies are in creation order, so this is the dispatch order too.
    std::sort(pairs_.begin(), pairs_.end());
}

void PhysicsWorld::Diff() {
    // Last frame's pairs in this frame's terms. One whose collider is gone, disabled or
    // inactive has no proxy now and drops out here, with no Exit.
    previous_.clear();
    for (const Contact& c : contacts_) {
        const Collider* a = c.a.Get();
        const Collider* b = c.b.Get();
        if (!a || !b) continue;
        const auto pa = ProxyOf(a), pb = ProxyOf(b);
        if (!pa || !pb) continue;
        previous_.push_back({std::min(*pa, *pb), std::max(*pa, *pb), c.trigger});
    }
    std::sort(previous_.begin(), previous_.end());

    // A pair that turned from trigger to collision (or back) differs in `trigger`, so it
    // leaves as one kind and enters as the other.
    events_.clear();
    auto handleOf = [this](std::uint32_t proxy) {
        return Handle<Collider>(proxies_[proxy].collider);
    };
    std::size_t j = 0;
    for (const Pair& old : previous_) {
        while (j < pairs_.size() && pairs_[j] < old) ++j;
        if (j < pairs_.size() && pairs_[j] == old) continue;
        events_.push_back({handleOf(old.a), handleOf(old.b), old.trigger, false, 0});
    }
    contacts_.clear();
    std::size_t i = 0;
    for (const Pair& now : pairs_) {
        while (i < previous_.size() && previous_[i] < now) ++i;
        const auto index = static_cast<std::uint32_t>(contacts_.size());
        contacts_.push_back({handleOf(now.a), handleOf(now.b), now.trigger});
        if (i < previous_.size() && previous_[i] == now) continue;
        events_.push_back({handleOf(now.a), handleOf(now.b), now.trigger, true, index});
    }
}

void PhysicsWorld::Dispatch() {
    // As much room as contacts_ has, which grows by doubling.
    Reserve(untold_, contacts_.capacity());
    untold_.assign(contacts_.size(), 0);
    // events_ is ours alone: callbacks cannot reach it (Step does not re-enter).
    for (std::size_t k = 0; k < events_.size() && !abandon_; ++k) {
        const Event e = events_[k];
        const Collider* a = e.a.Get();
        const Collider* b = e.b.Get();
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) {
            if (e.enter) untold_[e.contact] = 1;
            continue;
        }
        // Both sides hear of it even if the first side's callbacks destroy their own
        // object: a bullet that removes itself on impact must still hit its target.
        Deliver(e.a, e.b, e.trigger, e.enter);
        Deliver(e.b, e.a, e.trigger, e.enter);
    }
    if (abandon_) {
        abandon_ = false;
        Forget();
        return;
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < contacts_.size(); ++k)
        if (!untold_[k]) contacts_[kept++] = contacts_[k];
    contacts_.resize(kept);
}

void PhysicsWorld::Deliver(const Handle<Collider>& receiver, const Handle<Collider>& other,
                           bool trigger, bool enter) {
    const Collider* self = receiver.Get();
    if (!self) return;
    // A callback may add components to this object: call the ones there now, by handle.
    receivers_.clear();
    for (const auto& c : self->gameObject().components()) receivers_.emplace_back(c.get());
    for (const Handle<Component>& h : receivers_) {
        if (abandon_) return;
        Collider* o = other.Get();
        if (!o) return;
        Component* c = h.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (trigger)
            enter ? c->OnTriggerEnter(*o) : c->OnTriggerExit(*o);
        else
            enter ? c->OnCollisionEnter(*o) : c->OnCollisionExit(*o);
    }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance) {
    return Cast(origin, direction, maxDistance, true);
}

std::optional<RaycastHit> PhysicsWorld::RaycastEveryCollider(Vec3 origin, Vec3 direction,
                                                             float maxDistance) {
    return Cast(origin, direction, maxDistance, false);
}

std::optional<RaycastHit> PhysicsWorld::Cast(Vec3 origin, Vec3 direction, float maxDistance,
                                             bool indexed) {
    if (!scene_) return std::nullopt;
    const float length = direction.Length();
    if (!(length > 0) || !std::isfinite(length) || !(maxDistance >= 0)) return std::nullopt;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
        return std::nullopt;
    const Vec3 dir = direction / length;
    const Ray ray(ToArray(origin), ToArray(dir));
    std::optional<RaycastHit> best;
    float reach = maxDistance;
    auto test = [&](Collider* c) {
        if (!c || !c->isActiveAndEnabled() || c->gameObject().layer() == kIgnoreRaycastLayer)
            return;
        // Strictly nearer only, so equal distances go to the first created.
        const auto t = Kind(*c).box
                           ? CastBox(static_cast<const BoxCollider&>(*c), ray, dir, reach)
                           : CastBounds(*c, ray, reach);
        if (t && (!best || *t < best->distance)) {
            best = RaycastHit{c, origin + dir * *t, *t};
            reach = *t;
        }
    };
    const std::vector<Collider*>& registry = scene_->Registry<Collider>();
    if (!indexed) {
        for (Collider* c : registry) test(c);
        return best;
    }
    // Every collider the index leaves out would miss; the rest go in registry order, so
    // the nearest is the same and ties still go to the first created.
    for (const std::uint32_t index : rays_.Candidates(*scene_, origin, dir, maxDistance))
        test(registry[index]);
    return best;
}

}  // namespace plat
