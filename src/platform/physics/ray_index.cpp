#include "platform/physics/ray_index.h"

#include "platform/core/collider.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/slab.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plat {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Bounds and rays are moved by the root's position in floats, so they are widened by far
// more than that rounding: a box the exact test would hit is never left out.
float Slack(float magnitude) { return 1e-4f * (1 + magnitude); }

float MaxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Whether the object, or one above it below the root, changed shape after the root's
// version `since` (the root's own change is seen once for the whole group).
bool ChangedSince(const GameObject& o, const GameObject& root, std::uint32_t since) {
    for (const GameObject* p = &o; p != &root; p = p->parent())
        if (p->shapeStamp() > since) return true;
    return false;
}

const GameObject& RootOf(const GameObject& o) {
    const GameObject* r = &o;
    while (r->parent()) r = r->parent();
    return *r;
}

}  // namespace

void RayIndex::Forget() {
    scene_ = nullptr;
    groups_.clear();
}

void RayIndex::Rebuild(Scene& scene) {
    scene_ = &scene;
    treesVersion_ = scene.treesVersion();
    const std::vector<Collider*>& registry = scene.Registry<Collider>();
    byRoot_.clear();
    loose_.clear();
    for (std::uint32_t i = 0; i < registry.size(); ++i) {
        const Collider* c = registry[i];
        if (!c) continue;
        if (dynamic_cast<const BoxCollider*>(c))
            byRoot_.emplace_back(&RootOf(c->gameObject()), i);
        else
            loose_.push_back(i);
    }
    // Any order of roots will do: candidates go back to registry order at the end.
    std::sort(byRoot_.begin(), byRoot_.end());
    groups_.clear();
    entries_.resize(byRoot_.size());
    for (std::uint32_t k = 0; k < byRoot_.size(); ++k) {
        if (k == 0 || byRoot_[k].first != byRoot_[k - 1].first) {
            Group& g = groups_.emplace_back();
            g.root = byRoot_[k].first;
            g.begin = k;
        }
        ++groups_.back().entries;
        entries_[k].index = byRoot_[k].second;
        entries_[k].object = &registry[byRoot_[k].second]->gameObject();
    }
}

void RayIndex::Refresh(Group& g, const std::vector<Collider*>& registry) {
    const Transform& root = g.root->transform();
    const std::uint32_t since = g.shapeVersion;
    const bool all = !g.fresh || g.root->shapeStamp() > since;
    g.fresh = true;
    g.shapeVersion = g.root->shapeVersion();
    // Bounds kept from earlier refreshes are relative to the root wherever it was then,
    // which is where it is now as far as they go: the tree has only slid since.
    g.origin = root.position();
    g.rotation = root.rotation();
    g.scale = root.lossyScale();
    g.originReach = MaxAbs(g.origin);
    const float rootSlack = g.originReach;
    Entry* const first = entries_.data() + g.begin;
    Entry* const last = first + g.entries;
    bool changed = all, switched = all;  // some bounds changed; some entry changed run
    for (Entry* e = first; e != last; ++e) {
        if (!all && !ChangedSince(*e->object, *g.root, since)) continue;
        changed = true;
        const Collider& c = *registry[e->index];
        const bool casts = e->object->layer() != kIgnoreRaycastLayer;
        switched |= casts != e->casts;
        e->casts = casts;
        Vec3 lo, hi;
        c.WorldBounds(lo, hi);
        const float slack = Slack(std::max({rootSlack, MaxAbs(lo), MaxAbs(hi)}));
        const float los[3] = {lo.x - g.origin.x, lo.y - g.origin.y, lo.z - g.origin.z};
        const float his[3] = {hi.x - g.origin.x, hi.y - g.origin.y, hi.z - g.origin.z};
        for (int a = 0; a < 3; ++a) {
            e->lo[a] = los[a] - slack;
            e->hi[a] = his[a] + slack;
        }
        // NaN bounds (a NaN position, say) are left to the exact test to turn away.
        if (!(e->lo[0] <= e->hi[0] && e->lo[1] <= e->hi[1] && e->lo[2] <= e->hi[2]))
            for (int a = 0; a < 3; ++a) e->lo[a] = -kInf, e->hi[a] = kInf;
    }
    // Most changes of shape are of objects with no collider (a soldier's arm): then the
    // order and the covers stand as they were.
    if (!changed) return;
    if (switched) {
        Entry* const split = std::partition(first, last, [](const Entry& e) { return e.casts; });
        g.casting.begin = g.begin;
        g.casting.entries = static_cast<std::uint32_t>(split - first);
        g.ignoring.begin = g.begin + g.casting.entries;
        g.ignoring.entries = g.entries - g.casting.entries;
    }
    Settle(g.casting, switched);
    Settle(g.ignoring, switched);
}

void RayIndex::Settle(Run& run, bool shuffled) {
    Entry* const first = entries_.data() + run.begin;
    Entry* const last = first + run.entries;
    const auto byLoZ = [](const Entry& x, const Entry& y) { return x.lo[2] < y.lo[2]; };
    if (shuffled) {
        std::sort(first, last, byLoZ);
    } else {
        // Only the boxes that changed shape moved, and seldom far: the order is nearly kept.
        for (Entry* e = first + 1; e < last; ++e) {
            if (!byLoZ(*e, e[-1])) continue;
            const Entry x = *e;
            Entry* j = e;
            for (; j != first && byLoZ(x, j[-1]); --j) *j = j[-1];
            *j = x;
        }
    }
    // Gathered in named locals: indexed arrays, or the run's own fields (which might be
    // the entries' for all the compiler knows), were stored back at every entry.
    float longest = 0;
    float x0 = kInf, y0 = kInf, z0 = kInf, x1 = -kInf, y1 = -kInf, z1 = -kInf;
    for (const Entry* e = first; e != last; ++e) {
        longest = std::max(longest, e->hi[2] - e->lo[2]);
        x0 = std::min(x0, e->lo[0]), y0 = std::min(y0, e->lo[1]), z0 = std::min(z0, e->lo[2]);
        x1 = std::max(x1, e->hi[0]), y1 = std::max(y1, e->hi[1]), z1 = std::max(z1, e->hi[2]);
    }
    run.longest = longest;
    run.lo[0] = x0, run.lo[1] = y0, run.lo[2] = z0;
    run.hi[0] = x1, run.hi[1] = y1, run.hi[2] = z1;
}

void RayIndex::Collect(const Group& g, const Probe& probe) {
    const Run& run = g.casting;
    if (run.entries == 0) return;
    const Vec3 dir = probe.dir;
    const float maxT = probe.maxT;
    // The ray in the root's terms as it was at the refresh: the tree has only slid since.
    const Vec3 shift = g.root->transform().position() - g.origin;
    const Vec3 o = probe.origin - g.origin - shift;
    const float from[3] = {o.x, o.y, o.z};
    const float d[3] = {dir.x, dir.y, dir.z};
    float segLo[3], segHi[3];
    float reach = 0;  // how far from zero the segment's coordinates go
    for (int a = 0; a < 3; ++a) {
        const float to = d[a] == 0 ? from[a] : from[a] + d[a] * maxT;  // 0 * inf is NaN
        segLo[a] = std::min(from[a], to);
        segHi[a] = std::max(from[a], to);
        reach = std::max({reach, std::fabs(from[a]), std::fabs(to)});
    }
    const float slack =
        Slack(std::max({reach, probe.originReach, g.originReach, MaxAbs(shift)}));
    for (int a = 0; a < 3; ++a) segLo[a] -= slack, segHi[a] += slack;
    slab::Ray ray = probe.ray;
    ray.o = {o.x, o.y, o.z};
    const Entry* first = entries_.data() + run.begin;
    const Entry* last = first + run.entries;
    if (!(std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z))) {
        // A root gone to NaN or infinity: nothing can be said, so the exact test decides.
        for (const Entry* e = first; e != last; ++e) candidates_.push_back(e->index);
        return;
    }
    // Each entry below is turned away when it misses the segment on some axis: all of
    // them are when what they cover together does.
    for (int a = 0; a < 3; ++a)
        if (run.lo[a] > segHi[a] || run.hi[a] < segLo[a]) return;
    // Entries that start within the longest extent before the segment, up to its end.
    const float start = segLo[2] - run.longest;
    const Entry* e = std::lower_bound(first, last, start,
                                      [](const Entry& x, float z) { return x.lo[2] < z; });
    if (!(start > -kInf)) e = first;  // an endless segment or an endless box
    for (; e != last && !(e->lo[2] > segHi[2]); ++e) {
        if (e->hi[2] < segLo[2] || e->lo[0] > segHi[0] || e->hi[0] < segLo[0] ||
            e->lo[1] > segHi[1] || e->hi[1] < segLo[1])
            continue;
        slab::Float3 lo{e->lo[0] - slack, e->lo[1] - slack, e->lo[2] - slack};
        slab::Float3 hi{e->hi[0] + slack, e->hi[1] + slack, e->hi[2] + slack};
        if (slab::Cast(ray, lo, hi, maxT)) candidates_.push_back(e->index);
    }
}

void RayIndex::CollectTouching(const Group& g, Vec3 lo, Vec3 hi,
                               std::vector<std::uint32_t>& out) const {
    // The box in the root's terms as it was at the refresh: the tree has only slid since.
    const Vec3 shift = g.root->transform().position() - g.origin;
    const Vec3 qlo = lo - g.origin - shift, qhi = hi - g.origin - shift;
    const float from[3] = {qlo.x, qlo.y, qlo.z}, to[3] = {qhi.x, qhi.y, qhi.z};
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(from[a]) || !std::isfinite(to[a])) {
            // An endless box or a root gone to NaN: nothing can be said here.
            for (std::uint32_t k = g.begin; k < g.begin + g.entries; ++k)
                out.push_back(entries_[k].index);
            return;
        }
    const float slack = Slack(std::max(
        {MaxAbs(qlo), MaxAbs(qhi), MaxAbs(lo), MaxAbs(hi), g.originReach, MaxAbs(shift)}));
    float boxLo[3], boxHi[3];
    for (int a = 0; a < 3; ++a) {
        boxLo[a] = from[a] - slack;
        boxHi[a] = to[a] + slack;
    }
    CollectTouching(g.casting, boxLo, boxHi, out);
    CollectTouching(g.ignoring, boxLo, boxHi, out);
}

void RayIndex::CollectTouching(const Run& run, const float lo[3], const float hi[3],
                               std::vector<std::uint32_t>& out) const {
    for (int a = 0; a < 3; ++a)
        if (run.lo[a] > hi[a] || run.hi[a] < lo[a]) return;
    const Entry* first = entries_.data() + run.begin;
    const Entry* last = first + run.entries;
    const float start = lo[2] - run.longest;
    const Entry* e = std::lower_bound(first, last, start,
                                      [](const Entry& x, float z) { return x.lo[2] < z; });
    if (!(start > -kInf)) e = first;  // an endless box in the run
    for (; e != last && !(e->lo[2] > hi[2]); ++e)
        if (!(e->hi[2] < lo[2] || e->lo[0] > hi[0] || e->hi[0] < lo[0] || e->lo[1] > hi[1] ||
              e->hi[1] < lo[1]))
            out.push_back(e->index);
}

void RayIndex::Sync(Scene& scene) {
    if (scene_ != &scene || treesVersion_ != scene.treesVersion()) Rebuild(scene);
    const std::vector<Collider*>& registry = scene.Registry<Collider>();
    for (Group& g : groups_) {
        const Transform& root = g.root->transform();
        // A root that turns or scales moves every box in its tree.
        if (!(g.rotation == root.rotation()) || !(g.scale == root.lossyScale())) g.fresh = false;
        if (!g.fresh || g.shapeVersion != g.root->shapeVersion()) Refresh(g, registry);
    }
}

std::span<const std::uint32_t> RayIndex::Candidates(Scene& scene, Vec3 origin, Vec3 dir,
                                                    float maxT) {
    Sync(scene);
    candidates_.assign(loose_.begin(), loose_.end());
    const Probe probe{origin, dir, maxT, MaxAbs(origin), slab::Ray({}, {dir.x, dir.y, dir.z})};
    for (const Group& g : groups_) Collect(g, probe);
    std::sort(candidates_.begin(), candidates_.end());
    return candidates_;
}

void RayIndex::AppendTouching(Scene& scene, Vec3 lo, Vec3 hi, std::vector<std::uint32_t>& out) {
    Sync(scene);
    out.insert(out.end(), loose_.begin(), loose_.end());
    for (const Group& g : groups_) CollectTouching(g, lo, hi, out);
}

}  // namespace plat
