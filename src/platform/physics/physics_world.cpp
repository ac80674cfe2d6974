#include "platform/physics/physics_world.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace plat {
namespace {

const Component* NearestBody(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (const auto* body = o->GetComponent<Rigidbody>()) return body;
    return nullptr;
}

float& At(Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Entry distance of a ray (o + t d, t >= 0) into the box [lo, hi], if within maxT.
std::optional<float> SlabCast(Vec3 o, Vec3 d, Vec3 lo, Vec3 hi, float maxT) {
    float tNear = 0;
    float tFar = maxT;
    for (int k = 0; k < 3; ++k) {
        const float ok = At(o, k), dk = At(d, k), lk = At(lo, k), hk = At(hi, k);
        // Near-parallel components are treated as parallel: 1/d would overflow and the
        // 0 * inf of a ray on the slab's face would poison the interval with NaN.
        if (std::fabs(dk) < 1e-30f) {
            if (ok < lk || ok > hk) return std::nullopt;
            continue;
        }
        const float inv = 1.0f / dk;
        float t1 = (lk - ok) * inv;
        float t2 = (hk - ok) * inv;
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return std::nullopt;
    }
    return tNear;
}

float Det3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

std::optional<float> CastCollider(const Collider& collider, Vec3 origin, Vec3 dir, float maxT) {
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        const Mat4 toWorld = box->transform().LocalToWorld();
        // A box scaled flat has no local space to go back to; its world bounds are the
        // flat box itself when it is axis-aligned, and near enough otherwise.
        if (std::fabs(Det3(toWorld)) >= 1e-20f) {
            const Mat4 toLocal = toWorld.InverseAffine();
            const Vec3 o = toLocal.MultiplyPoint(origin);
            Vec3 d;
            for (int row = 0; row < 3; ++row)
                At(d, row) = toLocal.at(row, 0) * dir.x + toLocal.at(row, 1) * dir.y +
                             toLocal.at(row, 2) * dir.z;
            const Vec3 half{std::fabs(box->size.x) * 0.5f, std::fabs(box->size.y) * 0.5f,
                            std::fabs(box->size.z) * 0.5f};
            // The local ray keeps the world parameter, so t is the world distance.
            return SlabCast(o, d, box->center - half, box->center + half, maxT);
        }
    }
    Vec3 lo, hi;
    collider.WorldBounds(lo, hi);
    return SlabCast(origin, dir, lo, hi, maxT);
}

}  // namespace

void PhysicsWorld::SetScene(Scene* scene) {
    if (scene == scene_) return;
    scene_ = scene;
    // Mid-dispatch the containers are in use; Dispatch stops and forgets on return.
    if (stepping_)
        abandon_ = true;
    else
        Forget();
}

void PhysicsWorld::Forget() {
    contacts_.clear();
    lastOrder_.clear();
    axis_ = -1;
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

void PhysicsWorld::Gather(Scene& scene) {
    proxies_.clear();
    if (++stamp_ == 0) {
        std::fill(slotMap_.begin(), slotMap_.end(), SlotEntry{});
        stamp_ = 1;
    }
    for (Collider* c : scene.Registry<Collider>()) {
        if (!c || !c->isActiveAndEnabled()) continue;
        Vec3 lo, hi;
        c->WorldBounds(lo, hi);
        // A NaN position touches nothing, and must not reach the sort.
        if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) continue;
        Proxy& p = proxies_.emplace_back();
        p.collider = c;
        p.body = NearestBody(c->gameObject());
        p.lo = {lo.x, lo.y, lo.z};
        p.hi = {hi.x, hi.y, hi.z};
        p.trigger = c->isTrigger;
        const std::uint32_t slot = c->slot();
        if (slot >= slotMap_.size()) slotMap_.resize(slot + 1);
        slotMap_[slot] = {stamp_, static_cast<std::uint32_t>(proxies_.size() - 1)};
    }
}

void PhysicsWorld::SortAlongAxis() {
    const std::size_t n = proxies_.size();

    // The axis along which the centres are most spread prunes best.
    double sum[3] = {0, 0, 0}, sumSq[3] = {0, 0, 0};
    for (const Proxy& p : proxies_)
        for (int k = 0; k < 3; ++k) {
            const double c = 0.5 * (static_cast<double>(p.lo[k]) + static_cast<double>(p.hi[k]));
            sum[k] += c;
            sumSq[k] += c * c;
        }
    int axis = 0;
    double best = -1;
    for (int k = 0; k < 3; ++k) {
        const double mean = n ? sum[k] / static_cast<double>(n) : 0;
        const double var = n ? sumSq[k] / static_cast<double>(n) - mean * mean : 0;
        if (var > best) {
            best = var;
            axis = k;
        }
    }

    // A total order (index breaks ties), so every starting order sorts the same way.
    auto less = [this, axis](std::uint32_t i, std::uint32_t j) {
        const float a = proxies_[i].lo[axis], b = proxies_[j].lo[axis];
        return a < b || (a == b && i < j);
    };

    // Last frame's order, minus the colliders gone since, is nearly sorted already.
    placed_.assign(n, 0);
    order_.clear();
    fresh_.clear();
    if (axis == axis_)
        for (const Handle<Collider>& h : lastOrder_)
            if (const Collider* c = h.Get())
                if (auto index = ProxyOf(c)) {
                    order_.push_back(*index);
                    placed_[*index] = 1;
                }
    for (std::uint32_t i = 0; i < n; ++i)
        if (!placed_[i]) fresh_.push_back(i);
    axis_ = axis;

    // Insertion sort, with a way out should the scene have been shuffled.
    const std::size_t moveLimit = 8 * order_.size() + 64;
    std::size_t moves = 0;
    for (std::size_t i = 1; i < order_.size(); ++i) {
        const std::uint32_t x = order_[i];
        std::size_t j = i;
        for (; j > 0 && less(x, order_[j - 1]); --j) order_[j] = order_[j - 1];
        order_[j] = x;
        moves += i - j;
        if (moves > moveLimit) {
            std::sort(order_.begin(), order_.end(), less);
            break;
        }
    }
    if (!fresh_.empty()) {
        std::sort(fresh_.begin(), fresh_.end(), less);
        merged_.clear();
        std::merge(order_.begin(), order_.end(), fresh_.begin(), fresh_.end(),
                   std::back_inserter(merged_), less);
        std::swap(order_, merged_);
    }

    lastOrder_.clear();
    for (std::uint32_t i : order_) lastOrder_.emplace_back(proxies_[i].collider);
}

void PhysicsWorld::Sweep() {
    pairs_.clear();
    activeMoving_.clear();
    activeStatic_.clear();
    const int ax = axis_, u = (axis_ + 1) % 3, v = (axis_ + 2) % 3;
    for (std::uint32_t i : order_) {
        const Proxy& p = proxies_[i];
        const float start = p.lo[ax];
        auto prune = [&](std::vector<std::uint32_t>& list) {
            for (std::size_t k = 0; k < list.size();) {
                if (proxies_[list[k]].hi[ax] < start) {
                    list[k] = list.back();
                    list.pop_back();
                } else {
                    ++k;
                }
            }
        };
        prune(activeMoving_);
        prune(activeStatic_);
        auto test = [&](std::uint32_t j) {
            const Proxy& q = proxies_[j];
            if (p.body == q.body) return;  // one body's parts; static pairs never get here
            if (p.lo[u] <= q.hi[u] && q.lo[u] <= p.hi[u] && p.lo[v] <= q.hi[v] &&
                q.lo[v] <= p.hi[v])
                pairs_.push_back({std::min(i, j), std::max(i, j), p.trigger || q.trigger});
        };
        // Static geometry is only ever tested against moving bodies.
        for (std::uint32_t j : activeMoving_) test(j);
        if (p.body) {
            for (std::uint32_t j : activeStatic_) test(j);
            activeMoving_.push_back(i);
        } else {
            activeStatic_.push_back(i);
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
        if (!pa || !pb) { events_.push_back({c.a, c.b, c.trigger, false, 0}); continue; }
        previous_.push_back({std::min(*pa, *pb), std::max(*pa, *pb), c.trigger});
    }
    std::sort(previous_.begin(), previous_.end());

    // A pair that turned from trigger to collision (or back) differs in `trigger`, so it
    // leaves as one kind and enters as the other.
    events_.clear();
    auto handleOf = [this](std::uint32_t proxy) { return Handle<Collider>(proxies_[proxy].collider); };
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
    if (!scene_) return std::nullopt;
    const float length = direction.Length();
    if (!(length > 0) || !std::isfinite(length) || !(maxDistance >= 0)) return std::nullopt;
    const Vec3 dir = direction / length;
    std::optional<RaycastHit> best;
    float reach = maxDistance;
    for (Collider* c : scene_->Registry<Collider>()) {
        if (!c || !c->isActiveAndEnabled() || c->gameObject().layer() == kIgnoreRaycastLayer)
            continue;
        // Strictly nearer only, so equal distances go to the first created.
        if (auto t = CastCollider(*c, origin, dir, reach); t && (!best || *t < best->distance)) {
            best = RaycastHit{c, origin + dir * *t, *t};
            reach = *t;
        }
    }
    return best;
}

}  // namespace plat
