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

// Whether the object, or one above it, changed shape after the root's version `since`.
bool ChangedSince(const GameObject& o, std::uint32_t since) {
    for (const GameObject* p = &o; p; p = p->parent())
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
    members_.resize(byRoot_.size());
    bounds_.resize(byRoot_.size());
    casts_.resize(byRoot_.size());
    entries_.resize(byRoot_.size());
    for (std::uint32_t k = 0; k < byRoot_.size(); ++k) {
        if (k == 0 || byRoot_[k].first != byRoot_[k - 1].first) {
            Group& g = groups_.emplace_back();
            g.root = byRoot_[k].first;
            g.begin = k;
        }
        ++groups_.back().members;
        members_[k] = byRoot_[k].second;
    }
}

void RayIndex::Refresh(Group& g, const std::vector<Collider*>& registry) {
    const Transform& root = g.root->transform();
    const bool all = !g.fresh;
    const std::uint32_t since = g.shapeVersion;
    g.fresh = true;
    g.shapeVersion = g.root->shapeVersion();
    // Bounds kept from earlier refreshes are relative to the root wherever it was then,
    // which is where it is now as far as they go: the tree has only slid since.
    g.origin = root.position();
    g.rotation = root.rotation();
    g.scale = root.lossyScale();
    const float rootSlack = MaxAbs(g.origin);
    for (std::uint32_t k = g.begin; k < g.begin + g.members; ++k) {
        const Collider& c = *registry[members_[k]];
        if (!all && !ChangedSince(c.gameObject(), since)) continue;
        casts_[k] = c.gameObject().layer() != kIgnoreRaycastLayer;
        if (!casts_[k]) continue;
        Vec3 lo, hi;
        c.WorldBounds(lo, hi);
        Entry& e = bounds_[k];
        e.index = members_[k];
        const float slack = Slack(std::max({rootSlack, MaxAbs(lo), MaxAbs(hi)}));
        const float los[3] = {lo.x - g.origin.x, lo.y - g.origin.y, lo.z - g.origin.z};
        const float his[3] = {hi.x - g.origin.x, hi.y - g.origin.y, hi.z - g.origin.z};
        for (int a = 0; a < 3; ++a) {
            e.lo[a] = los[a] - slack;
            e.hi[a] = his[a] + slack;
        }
        // NaN bounds (a NaN position, say) are left to the exact test to turn away.
        if (!(e.lo[0] <= e.hi[0] && e.lo[1] <= e.hi[1] && e.lo[2] <= e.hi[2]))
            for (int a = 0; a < 3; ++a) e.lo[a] = -kInf, e.hi[a] = kInf;
    }
    g.entries = 0;
    g.longest = 0;
    for (int a = 0; a < 3; ++a) g.lo[a] = kInf, g.hi[a] = -kInf;
    for (std::uint32_t k = g.begin; k < g.begin + g.members; ++k) {
        if (!casts_[k]) continue;
        const Entry& e = entries_[g.begin + g.entries++] = bounds_[k];
        g.longest = std::max(g.longest, e.hi[2] - e.lo[2]);
        for (int a = 0; a < 3; ++a) g.lo[a] = std::min(g.lo[a], e.lo[a]), g.hi[a] = std::max(g.hi[a], e.hi[a]);
    }
    std::sort(entries_.begin() + g.begin, entries_.begin() + g.begin + g.entries,
              [](const Entry& a, const Entry& b) { return a.lo[2] < b.lo[2]; });
}

void RayIndex::Collect(const Group& g, Vec3 origin, Vec3 dir, float maxT) {
    // The ray in the root's terms as it was at the refresh: the tree has only slid since.
    const Vec3 shift = g.root->transform().position() - g.origin;
    const Vec3 o = origin - g.origin - shift;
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
        Slack(std::max({reach, MaxAbs(origin), MaxAbs(g.origin), MaxAbs(shift)}));
    for (int a = 0; a < 3; ++a) segLo[a] -= slack, segHi[a] += slack;
    const slab::Ray ray({o.x, o.y, o.z}, {dir.x, dir.y, dir.z});
    const Entry* first = entries_.data() + g.begin;
    const Entry* last = first + g.entries;
    if (!(std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z))) {
        // A root gone to NaN or infinity: nothing can be said, so the exact test decides.
        for (const Entry* e = first; e != last; ++e) candidates_.push_back(e->index);
        return;
    }
    // Each entry below is turned away when it misses the segment on some axis: all of
    // them are when what they cover together does.
    for (int a = 0; a < 3; ++a)
        if (g.lo[a] > segHi[a] || g.hi[a] < segLo[a]) return;
    // Entries that start within the longest extent before the segment, up to its end.
    const float start = segLo[2] - g.longest;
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

std::span<const std::uint32_t> RayIndex::Candidates(Scene& scene, Vec3 origin, Vec3 dir,
                                                    float maxT) {
    if (scene_ != &scene || treesVersion_ != scene.treesVersion()) Rebuild(scene);
    const std::vector<Collider*>& registry = scene.Registry<Collider>();
    candidates_.assign(loose_.begin(), loose_.end());
    for (Group& g : groups_) {
        const Transform& root = g.root->transform();
        // A root that turns or scales moves every box in its tree.
        if (!(g.rotation == root.rotation()) || !(g.scale == root.lossyScale())) g.fresh = false;
        if (!g.fresh || g.shapeVersion != g.root->shapeVersion()) Refresh(g, registry);
        Collect(g, origin, dir, maxT);
    }
    std::sort(candidates_.begin(), candidates_.end());
    return candidates_;
}

}  // namespace plat
