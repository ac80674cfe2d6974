#pragma once
// Animation graphs: named states with a length, events and property tracks, linked by
// transitions that wait for triggers, bools and exit times. A graph is built once (in
// code with AnimGraphBuilder, or from JSON) and then shared read-only by every Animator
// that plays it; all per-object playback state lives in the Animator.
#include "platform/core/math.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

// Points in normalised time (events, exit times, switches of active tracks) this close
// below the time reached count as reached, so frame times that should add up to exactly
// a point do reach it.
inline constexpr double kAnimTimeEpsilon = 1e-5;

enum class AnimParamType { Trigger, Bool };

struct AnimParam {
    std::string name;
    AnimParamType type = AnimParamType::Trigger;
    bool defaultValue = false;  // bools only; a trigger always starts unset
};

struct AnimCondition {
    enum class Kind { Trigger, True, False };
    int param = -1;  // index into AnimGraph::parameters()
    Kind kind = Kind::Trigger;
};

// Calls `method` on a component of the animator's object when playback passes `at`.
struct AnimEvent {
    float at = 0;  // normalised time in the state, 0..1
    std::string method;
    std::string arg;  // passed to methods that take a string; empty otherwise
};

enum class AnimProperty { Position, Rotation, Scale, Active };
const char* AnimPropertyName(AnimProperty p);

// For Position, Rotation (Euler degrees) and Scale the value is the local vector; for
// Active, value.x != 0 means active.
struct AnimKey {
    float t = 0;  // normalised time in the state, 0..1, non-decreasing along a track
    Vec3 value;
};

struct AnimTrack {
    std::string path;  // relative to the animator's object: "" is the object itself
    AnimProperty property = AnimProperty::Position;
    std::vector<AnimKey> keys;  // at least one
};

// The track's value at normalised time t: linear between keys, held before the first
// and after the last key. Active tracks step (the last key at or before t wins).
Vec3 SampleTrack(const AnimTrack& track, float t);

struct AnimState {
    std::string name;
    // Seconds at speed 1. A length of 0 or less makes the state instantaneous: its first
    // advance reaches the end, whatever the frame time, and it never loops.
    float length = 1;
    bool loop = false;
    float speed = 1;
    std::vector<AnimEvent> events;  // sorted by `at`; equal points keep declared order
    std::vector<AnimTrack> tracks;
    bool instantaneous() const { return !(length > 0); }
    bool loops() const { return loop && !instantaneous(); }
};

struct AnimTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // a state index, or kAnyState
    int to = 0;
    std::vector<AnimCondition> conditions;  // all must hold
    std::optional<float> exitTime;          // normalised; reached once normalizedTime >= it
    // An any-state transition never re-enters the state it points at unless this is set,
    // so a bool-driven "any state -> Death" does not restart Death every frame.
    bool allowSelf = false;
};

class AnimGraph {
public:
    const std::string& name() const { return name_; }
    const std::vector<AnimParam>& parameters() const { return params_; }
    const std::vector<AnimState>& states() const { return states_; }
    const std::vector<AnimTransition>& transitions() const { return transitions_; }
    int entry() const { return entry_; }
    int FindState(std::string_view name) const;      // -1 when absent
    int FindParameter(std::string_view name) const;  // -1 when absent
    // Transition indices in the order they are tried from `state`: any-state transitions
    // first, then the state's own, each group in declared order.
    const std::vector<int>& TransitionsFrom(int state) const { return tryOrder_[state]; }

private:
    friend class AnimGraphBuilder;
    AnimGraph() = default;

    std::string name_;
    std::vector<AnimParam> params_;
    std::vector<AnimState> states_;
    std::vector<AnimTransition> transitions_;
    std::vector<std::vector<int>> tryOrder_;
    int entry_ = 0;
};

// A built graph, or every problem found, one per line, each naming the key as it is
// spelled in the JSON form: `Gun.json: key "transitions[2].to": unknown state "Fier"`.
struct AnimGraphResult {
    std::shared_ptr<const AnimGraph> graph;
    std::string error;
    bool ok() const { return graph != nullptr; }
    explicit operator bool() const { return ok(); }
};

// Fluent construction:
//   AnimGraphBuilder("Gun")
//       .Trigger("Fire").Bool("Aiming")
//       .State("Idle", 1.0f).Loop()
//       .State("Firing", 0.25f).Event(1.0f, "EndShot")
//       .Transition("Idle", "Firing").WhenTrigger("Fire")
//       .Transition("Firing", "Idle").ExitTime(1.0f)
//       .Build();
// State modifiers apply to the state added last, transition modifiers to the transition
// added last. Names are resolved and checked by Build, so order of declaration between
// states and transitions does not matter. The entry state is the first one unless Entry
// names another.
class AnimGraphBuilder {
public:
    explicit AnimGraphBuilder(std::string name = "AnimGraph") : name_(std::move(name)) {}

    AnimGraphBuilder& Trigger(std::string name);
    AnimGraphBuilder& Bool(std::string name, bool defaultValue = false);

    AnimGraphBuilder& State(std::string name, float length);
    AnimGraphBuilder& Loop(bool loop = true);
    AnimGraphBuilder& Speed(float speed);
    AnimGraphBuilder& Event(float at, std::string method, std::string arg = {});
    AnimGraphBuilder& Track(std::string path, AnimProperty property, std::vector<AnimKey> keys);
    AnimGraphBuilder& ActiveTrack(std::string path,
                                  const std::vector<std::pair<float, bool>>& keys);

    AnimGraphBuilder& Entry(std::string state);

    AnimGraphBuilder& Transition(std::string from, std::string to);
    AnimGraphBuilder& AnyTransition(std::string to);
    AnimGraphBuilder& WhenTrigger(std::string param);
    AnimGraphBuilder& WhenTrue(std::string param);
    AnimGraphBuilder& WhenFalse(std::string param);
    AnimGraphBuilder& ExitTime(float normalized);
    AnimGraphBuilder& AllowSelf(bool allow = true);

    AnimGraphResult Build() const;

private:
    struct CondDecl {
        std::string param;
        AnimCondition::Kind kind;
    };
    struct TransDecl {
        bool any = false;
        std::string from, to;
        std::vector<CondDecl> conditions;
        std::optional<float> exitTime;
        bool allowSelf = false;
    };
    AnimState* LastState(const char* what);
    TransDecl* LastTransition(const char* what);
    AnimGraphBuilder& When(std::string param, AnimCondition::Kind kind, const char* what);

    std::string name_;
    std::vector<AnimParam> params_;
    std::vector<AnimState> states_;
    std::vector<TransDecl> transitions_;
    std::optional<std::string> entry_;
    std::vector<std::string> misuse_;
};

}  // namespace plat
