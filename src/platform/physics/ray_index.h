#pragma once
// Which colliders a ray might meet, or a box might touch, so that a ray cast or the
// contact pass tests a handful exactly instead of every collider in the scene.
//
// Colliders are kept per root object, their world bounds stored relative to the root's
// position and sorted along z (the track). A tree that only slides, as the track sets do
// every frame, keeps its bounds valid: the ray or box is moved into the root's terms
// instead. The bounds are worked out again when the root turns or scales and, for every
// root, when a collider comes or goes or an object changes parent (Scene::treesVersion).
// When the tree changes shape (GameObject::shapeVersion), only the colliders below an
// object that changed are: a soldier turning in its set leaves the set's walls as they
// were, and a change below no collider leaves the group's order as it was. Whether a
// collider is active, enabled or a trigger is left to the caller's exact test, so switching
// one costs nothing here.
#include "platform/core/math.h"
#include "platform/physics/slab.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace plat {

class Collider;
class GameObject;
class Scene;

class RayIndex {
public:
    // Positions in scene.Registry<Collider>(), in that order, of every collider that the
    // ray origin + t dir, 0 <= t <= maxT, might meet (dir of unit length, origin finite).
    // A collider left out cannot be hit; colliders on kIgnoreRaycastLayer are left out.
    std::span<const std::uint32_t> Candidates(Scene& scene, Vec3 origin, Vec3 dir, float maxT);
    // Appends to `out` the registry positions of every collider, on any layer, whose
    // bounds might touch the box [lo, hi]; a collider left out does not. In no order, and
    // colliders that are not boxes come with every call: sort and drop repeats after.
    void AppendTouching(Scene& scene, Vec3 lo, Vec3 hi, std::vector<std::uint32_t>& out);
    // Drops everything; call it when the scene is replaced.
    void Forget();

private:
    struct Entry {  // bounds relative to the root's position at the last refresh, widened
        float lo[3], hi[3];
        std::uint32_t index;  // in the registry
        bool casts;           // not on kIgnoreRaycastLayer
        const GameObject* object;  // the collider's, looked at for changes at every refresh
    };
    // A group's entries on one side of kIgnoreRaycastLayer, sorted by lo z: ray casts walk
    // only the run that casts, so the lasers' zones and hit boxes cost them nothing.
    struct Run {
        std::uint32_t begin = 0, entries = 0;  // its range in entries_
        float longest = 0;                     // the longest z extent of its entries
        // What its entries cover together: a ray or box that misses it skips them all.
        float lo[3], hi[3];
    };
    struct Group {  // the colliders under one root
        const GameObject* root = nullptr;
        std::uint32_t begin = 0, entries = 0;  // its range in entries_
        bool fresh = false;  // the bounds are worked out for the root as it is (shapeVersion aside)
        std::uint32_t shapeVersion = 0;
        Vec3 origin, scale;
        float originReach = 0;  // MaxAbs(origin), for the slack of every cast
        Quat rotation;
        Run casting, ignoring;  // the group's range split in two, casting first
    };

    // Rebuilds the groups if colliders came, went or moved between trees, and refreshes
    // the groups whose root turned, scaled or changed shape.
    void Sync(Scene& scene);
    void Rebuild(Scene& scene);
    // Works out the bounds of the colliders whose shape changed since the last refresh,
    // or of all of them when the group is not fresh, and sorts the group's entries again.
    void Refresh(Group& g, const std::vector<Collider*>& registry);
    // A ray as every group sees it: what does not depend on the group is worked out once.
    struct Probe {
        Vec3 origin, dir;
        float maxT, originReach;
        slab::Ray ray;  // its origin is replaced by each group's
    };
    void Collect(const Group& g, const Probe& probe);
    void CollectTouching(const Group& g, Vec3 lo, Vec3 hi, std::vector<std::uint32_t>& out) const;
    void CollectTouching(const Run& run, const float lo[3], const float hi[3],
                         std::vector<std::uint32_t>& out) const;
    // Sorts a run's entries (nearly in order already unless `shuffled`) and works out its
    // cover.
    void Settle(Run& run, bool shuffled);

    const Scene* scene_ = nullptr;
    std::uint32_t treesVersion_ = 0;
    std::vector<Group> groups_;
    std::vector<Entry> entries_;        // every box collider, grouped by root, each group in two runs
    std::vector<std::uint32_t> loose_;  // colliders that are not boxes: always looked at
    std::vector<std::uint32_t> candidates_;
    std::vector<std::pair<const GameObject*, std::uint32_t>> byRoot_;
};

}  // namespace plat
