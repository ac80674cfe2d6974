#pragma once
// Plays an AnimGraph on one object: the current state, its time, the parameter values.
//
// Timing, per animation phase (AnimSystem::Step), for an animator that has started and is
// active and enabled:
//  1. Advance. normalizedTime grows by dt * speed * state speed / length (a negative or
//     NaN product counts as 0: nothing plays backwards). A looping state keeps counting
//     (1.25 is a quarter into the second cycle); any other state stops at 1 and holds.
//     An instantaneous state (length <= 0) jumps to 1 on its first advance.
//  2. Events. An event at `a` sits at k + a for every cycle k (k = 0 only, unless the
//     state loops) and fires in the advance whose span (before, after] contains it.
//     Entering a state opens its span just before 0, so an event at 0 fires on the first
//     advance after entering, even one of zero length (after a Play from Update, that is
//     the same frame's step), and in a loop again at the start of every later cycle,
//     right after the previous cycle's events at 1. Events fire in time order, at most
//     kMaxEventCycles cycles' worth per advance. A point within kTimeEpsilon below the
//     time reached counts as reached. An event calls the method of that name on the
//     first component of this object that registers it (disabled ones included, as with
//     scheduled calls); when none does, one log line per name. A handler that disables
//     or deactivates the animator ends its step there.
//  3. One transition, unless an event handler changed the state, replaced the graph or
//     destroyed the object: any-state transitions, then the current state's, in declared
//     order; the first whose conditions all hold and whose exit time (if any) is
//     <= normalizedTime is taken, and the triggers it tested are cleared. So a transition
//     with exit time 1 leaves in the very advance that reaches the end, after the events
//     at 1 have fired. The new state starts at 0; its first advance is the next step's.
//  4. Tracks of the state the animator is in now are applied at its current time.
// A disabled animator (or one on an inactive object) is frozen: no time, no events, no
// transitions; parameters can still be set and Play still switches state.
#include "platform/anim/anim_graph.h"
#include "platform/core/object.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class Animator : public Component {
public:
    static constexpr double kTimeEpsilon = kAnimTimeEpsilon;
    static constexpr int kMaxEventCycles = 8;

    float speed = 1.0f;  // multiplies every state's speed

    // Starts the graph afresh: the entry state at time 0, bools at their defaults, no
    // trigger set. Null stops the animator.
    void SetGraph(std::shared_ptr<const AnimGraph> graph);
    const std::shared_ptr<const AnimGraph>& graph() const { return graph_; }
    // An object switched off and on again plays from its entry state, as a shown overlay
    // expects; disabling only the animator just freezes it. Parameters are kept.
    void NoteActive(bool activeInHierarchy);

    // A trigger stays set until a transition that tests it is taken, or until reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // Restarts `state` from its beginning at once (also when it is already playing).
    void Play(std::string_view state);
    // "" without a graph; the reference is good until the graph changes.
    const std::string& GetCurrentStateName() const;
    bool IsInState(std::string_view state) const;
    // Time in the current state over its length; see the timing notes above.
    float normalizedTime() const { return static_cast<float>(time_); }

    // Engine only (AnimSystem): one animation step of `dt` scaled seconds.
    void Advance(float dt);

protected:
    void OnAttach() override;
    void OnDetach() override;

private:
    enum class Flow { Continue, StateChanged, Stop };

    void Enter(int state);
    Flow FireEvents(const AnimState& st, double before, double after);
    void SetValue(int param, char value);
    void CallEvent(const AnimEvent& ev);
    void TryTransition(const AnimGraph& graph);
    void ApplyTracks(const AnimState& st);
    GameObject* FindTarget(std::string_view path) const;  // below this object, "a/b"
    int Param(std::string_view name, AnimParamType type, const char* use) const;
    // Unknown names and missing methods are logged once each, not every frame.
    void ReportOnce(std::string key, std::string_view message) const;

    std::shared_ptr<const AnimGraph> graph_;
    int state_ = -1;
    double time_ = 0;            // normalised, counting cycles in a loop
    bool fresh_ = true;          // entered and not advanced yet
    std::uint64_t entries_ = 0;  // counts state entries, so a handler's Play is noticed
    bool wasHidden_ = false;     // its object was inactive at a step since the last rewind
    std::vector<char> values_;   // per parameter: trigger set / bool value
    std::uint64_t valueChanges_ = 0;  // counts changes to values_
    // Which transitions pass their conditions changes only with the state (entries_) or a
    // parameter (valueChanges_); while both are as they were when none was taken, no
    // transition can be before normalizedTime reaches the earliest exit time among them.
    std::uint64_t quietEntries_ = ~std::uint64_t{0};
    std::uint64_t quietValues_ = 0;
    double quietUntil_ = 0;
    mutable std::set<std::string, std::less<>> reported_;
    // The objects the current state's tracks name, found once for the scene's paths as
    // they were (Scene::pathsVersion); a null one names nothing.
    std::vector<GameObject*> trackTargets_;
    const AnimState* targetsState_ = nullptr;
    std::uint32_t targetsPaths_ = 0;
};

}  // namespace plat
