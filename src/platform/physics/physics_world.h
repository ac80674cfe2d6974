#pragma once
// Trigger and collision contacts between box colliders, and ray casts against them.
//
// Contacts are found once a frame by Step(): the ray index names the colliders near the
// moving ones, a sort-and-sweep along the axis those are most spread over pairs them up,
// and the pairs are compared with the previous frame's set:
//  - only active colliders count (enabled, object active in the hierarchy, not
//    destroyed); one whose bounds are NaN touches nothing;
//  - only pairs with at least one moving body (a Rigidbody, enabled or not, on the
//    collider's object or an ancestor) count, and never two colliders of the same body;
//  - a pair is a trigger contact when either side isTrigger, else a collision contact;
//  - a new pair gets Enter, a pair that stopped counting (apart, or no longer a pair
//    that counts) gets Exit; a pair one of whose colliders was destroyed, disabled or
//    deactivated is forgotten without an Exit, so nothing is told about an object on
//    its way out, and it meets the same collider afresh if that comes back;
//  - events go out Exits first, then Enters, each in collider creation order. For each,
//    every active component on the first-created collider's object hears it, then
//    those on the other's; both sides hear it even if the first side's callbacks
//    destroy their own object (a bullet that removes itself still hits its target);
//  - an event is skipped when an earlier event's callbacks of the same Step destroyed,
//    disabled or deactivated either collider (a skipped Enter leaves the pair untold,
//    so it may Enter later), which keeps one pick-up from being taken by two parts.
#include "platform/core/collider.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/services.h"
#include "platform/physics/ray_index.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace plat {

class Component;
class GameObject;
class Scene;

// Colliders on this layer are invisible to ray casts (they still make contacts).
inline constexpr int kIgnoreRaycastLayer = 2;

class PhysicsWorld : public PhysicsQuery {
public:
    // A pair that touched at the last Step; `a` is the first created of the two.
    struct Contact {
        Handle<Collider> a;
        Handle<Collider> b;
        bool trigger = false;
    };

    // The scene that ray casts search and that contacts belong to. Changing it forgets
    // every contact silently. Set it to null (or the next scene) before its scene is
    // destroyed: ray casts read the scene's collider list.
    void SetScene(Scene* scene);
    Scene* scene() const { return scene_; }

    // Finds this frame's contacts in `scene` (adopting it, as SetScene does) and sends
    // the Enter and Exit events. Colliders added by those callbacks count from the next
    // Step.
    void Step(Scene& scene);

    // The nearest active collider the ray meets within maxDistance, triggers included,
    // colliders on kIgnoreRaycastLayer skipped. Boxes are tested exactly in their own
    // space, however turned and scaled, once an index of the scene's colliders has named
    // them as ones the ray may meet. The direction need not be unit length; a zero
    // one hits nothing. A ray starting inside a box hits it at distance 0. Equal
    // distances go to the first created collider. Safe to call from contact callbacks.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance) override;
    // The same answer found by testing every collider exactly, without the index: what
    // the tests and benchmarks hold Raycast to.
    std::optional<RaycastHit> RaycastEveryCollider(Vec3 origin, Vec3 direction,
                                                   float maxDistance);

    // The pairs told Enter and not yet Exit, in creation order (for tests and the debug
    // overlay).
    std::span<const Contact> Contacts() const { return contacts_; }
    std::size_t ContactCount() const { return contacts_.size(); }

private:
    struct Proxy {
        Collider* collider = nullptr;
        const Component* body = nullptr;  // nearest Rigidbody; null for static geometry
        std::array<float, 3> lo{}, hi{};
        std::uint32_t slot = 0, generation = 0;
        bool trigger = false;
    };
    struct Identity {  // a Tracked slot and generation: never confused with a successor
        std::uint32_t slot = 0, generation = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    struct SweepItem {  // one proxy's bounds, laid out in sweep order
        float lo, hi, uLo, uHi, vLo, vHi;
        const Component* body;
        std::uint32_t proxy;
        bool trigger;
    };
    struct Pair {  // proxy indices, a < b
        std::uint32_t a = 0, b = 0;
        bool trigger = false;
        friend auto operator<=>(const Pair&, const Pair&) = default;
    };
    struct Event {
        Handle<Collider> a, b;
        bool trigger = false;
        bool enter = false;
        std::uint32_t contact = 0;  // index into contacts_ for an Enter
    };
    struct SlotEntry {
        std::uint32_t stamp = 0;
        std::uint32_t proxy = 0;
    };
    struct TypeMemo {  // what a component is, worked out once in its life
        std::uint32_t generation = 0;
        bool body = false;  // a Rigidbody
        bool box = false;   // a BoxCollider
    };

    void Forget();
    std::optional<RaycastHit> Cast(Vec3 origin, Vec3 direction, float maxDistance, bool indexed);
    void ReserveFor(std::size_t colliders);
    void Gather(Scene& scene);
    void Survey(const std::vector<Collider*>& registry);
    const TypeMemo& Kind(const Component& c);
    const Component* NearestBody(const GameObject& object);
    const Component* BodyAt(std::uint32_t position, const Collider& c);
    void SortAlongAxis();  // fills sorted_
    void Sweep();
    void Diff();
    void Dispatch();
    void Deliver(const Handle<Collider>& receiver, const Handle<Collider>& other, bool trigger,
                 bool enter);
    std::optional<std::uint32_t> ProxyOf(const Collider* c) const;

    Scene* scene_ = nullptr;
    bool stepping_ = false;
    bool abandon_ = false;  // the scene changed during dispatch
    std::uint32_t stamp_ = 0;
    int axis_ = -1;
    std::size_t reservedColliders_ = 0;  // what ReserveFor made room for

    // Kept between frames: what the game has been told, and last frame's proxies with
    // their sorted order (the starting point for this frame's sort).
    std::vector<Contact> contacts_;
    std::vector<Identity> lastIds_;
    std::vector<std::uint32_t> order_;
    std::vector<TypeMemo> typeMemo_;  // by Tracked slot

    // Which colliders move, worked out again when the scene's trees change (a collider or
    // body comes or goes, an object changes parent): by registry position.
    bool surveyed_ = false;
    std::uint32_t surveyVersion_ = 0;       // the scene's treesVersion when surveyed
    std::vector<const Component*> bodies_;  // each collider's nearest body, or null
    std::vector<std::uint32_t> movers_;     // the colliders that have one
    std::vector<std::uint32_t> positionOf_;  // by Tracked slot

    // Rebuilt every Step; members only so that their memory is reused.
    std::vector<std::uint32_t> nearby_;  // registry positions that may be in a pair
    std::vector<Proxy> proxies_;
    std::vector<SlotEntry> slotMap_;  // Tracked slot -> proxy, valid when stamp matches
    std::vector<std::uint32_t> remap_, fresh_;
    std::vector<std::uint8_t> placed_;
    std::vector<SweepItem> sorted_, freshItems_, merged_;
    std::vector<std::uint32_t> activeMoving_, activeStatic_;
    std::vector<Pair> pairs_, previous_;
    std::vector<Event> events_;
    std::vector<std::uint8_t> untold_;
    std::vector<Handle<Component>> receivers_;

    RayIndex rays_;
};

}  // namespace plat
