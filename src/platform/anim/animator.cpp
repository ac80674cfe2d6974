/*
 * Runs an animation graph for one object. Advance moves the time, fires the events passed over,
 * takes at most one transition and then writes the tracks of whichever state is current. Event
 * handlers may call back into Play, SetGraph or the setters, or destroy the object, so entries_
 * and a handle are checked after every call. State changes go through Enter, apart from clearing
 * the graph, and parameter writes after SetGraph go through SetValue; their two counters tell
 * TryTransition when its last fruitless search still holds.
 */
#include "platform/anim/animator.h"

#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/ui.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plat {

namespace {

// Interface objects are placed by their rectangles, not their transforms: every element
// of the object takes the track's value (x and y; reference pixels for a position).
void ApplyToInterface(GameObject& target, AnimProperty property, const Vec3& v) {
    // Only positions and scales reach this function (see ApplyTracks), so whatever is not a
    // position is a scale.
    const auto apply = [&](UIElement& e) {
        if (property == AnimProperty::Position) e.animOffset = {v.x, v.y};
        else e.animScale = {v.x, v.y};
    };
    // Most interface objects carry one element: no search through the components then.
    if (target.uiElementCount() == 1) return apply(*target.uiElement());
    for (const auto& c : target.components())
        if (auto* e = dynamic_cast<UIElement*>(c.get())) apply(*e);
}

const char* TypeWord(AnimParamType t) { return t == AnimParamType::Trigger ? "trigger" : "bool"; }

}  // namespace

// Joining at the end keeps the registry in the order AnimSystem steps it, and means a newcomer
// does not shift the index of an animator still to be stepped.
void Animator::OnAttach() { scene().Registry<Animator>().push_back(this); }
void Animator::OnDetach() { std::erase(scene().Registry<Animator>(), this); }

// Keys carry a prefix such as "param:" or "path:", so a parameter and a child of the same name do
// not silence each other. SetBool and GetBool share a key for one name, so only the first of them
// is logged.
void Animator::ReportOnce(std::string key, std::string_view message) const {
    if (reported_.insert(std::move(key)).second)
        log::Warn("Animator", "{}: {}", gameObject().Path(), message);
}

// The old graph may be released here. A running Advance holds its own reference, so a handler may
// call this from inside an event.
void Animator::SetGraph(std::shared_ptr<const AnimGraph> graph) {
    graph_ = std::move(graph);
    targetsState_ = nullptr;  // a new graph's state may sit where an old one's was
    reported_.clear();  // names unknown to the old graph may be fine in this one
    values_.clear();
    if (!graph_) {
        state_ = -1;
        time_ = 0;
        fresh_ = true;
        // Counted as an entry too, so FireEvents notices that a handler took the graph away and
        // stops using the old events.
        ++entries_;
        return;
    }
    values_.reserve(graph_->parameters().size());  // once, not as it grows: soldiers come by the dozen
    // Leaves values_ parallel to the graph's parameters, which lets Param's index serve both.
    // valueChanges_ need not move, because the Enter below already voids the remembered search.
    for (const AnimParam& p : graph_->parameters())
        values_.push_back(p.type == AnimParamType::Bool && p.defaultValue ? 1 : 0);
    // Room for the most tracks a state has, so finding their objects later allocates nothing.
    std::size_t tracks = 0;
    for (const AnimState& st : graph_->states()) tracks = std::max(tracks, st.tracks.size());
    trackTargets_.reserve(tracks);
    Enter(graph_->entry());
}

// Called each step before Advance, so an object shown again is rewound and then advanced from its
// entry state in the same step.
void Animator::NoteActive(bool activeInHierarchy) {
    if (!activeInHierarchy) {
        wasHidden_ = true;
        return;
    }
    if (!wasHidden_) return;
    wasHidden_ = false;
    // Back to the entry state; parameters stay, so a trigger set on the frame the object
    // was shown (a visor shown and broken at once) still fires.
    if (graph_) Enter(graph_->entry());
}

// Counts even when the state entered is the current one, so a handler that replays its own state
// is noticed. fresh_ lets an event at 0 fire on the next advance.
void Animator::Enter(int state) {
    state_ = state;
    time_ = 0;
    fresh_ = true;
    ++entries_;
}

// Gives the parameter's index, or -1 after reporting when there is no graph, no such name, or
// another type. `use` is the caller's name for the log line.
int Animator::Param(std::string_view name, AnimParamType type, const char* use) const {
    if (!graph_) {
        ReportOnce(fmt::format("param:{}", name),
                   fmt::format("{}(\"{}\") ignored: no graph is set", use, name));
        return -1;
    }
    const int i = graph_->FindParameter(name);
    if (i < 0) {
        ReportOnce(fmt::format("param:{}", name),
                   fmt::format("{}(\"{}\") ignored: graph \"{}\" has no such parameter", use, name,
                               graph_->name()));
        return -1;
    }
    const AnimParamType actual = graph_->parameters()[i].type;
    if (actual != type) {
        ReportOnce(fmt::format("param:{}", name),
                   fmt::format("{}(\"{}\") ignored: it is a {} in graph \"{}\"", use, name,
                               TypeWord(actual), graph_->name()));
        return -1;
    }
    return i;
}

void Animator::SetTrigger(std::string_view name) {
    if (int i = Param(name, AnimParamType::Trigger, "SetTrigger"); i >= 0) SetValue(i, 1);
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = Param(name, AnimParamType::Trigger, "ResetTrigger"); i >= 0) SetValue(i, 0);
}

// An unchanged value is not counted, so a script that sets the same bool every frame does not
// force a new transition search.
void Animator::SetValue(int param, char value) {
    if (values_[param] == value) return;
    values_[param] = value;
    ++valueChanges_;
}

// An unknown name, or one of the wrong type, reads as not set.
bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = Param(name, AnimParamType::Trigger, "IsTriggerSet");
    return i >= 0 && values_[i] != 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Param(name, AnimParamType::Bool, "SetBool"); i >= 0) SetValue(i, value ? 1 : 0);
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Param(name, AnimParamType::Bool, "GetBool");
    return i >= 0 && values_[i] != 0;
}

// An unknown state leaves the current one playing. Parameters are kept, so a trigger set earlier
// can still take a transition out of the new state.
void Animator::Play(std::string_view state) {
    const int s = graph_ ? graph_->FindState(state) : -1;
    if (s < 0) {
        ReportOnce(fmt::format("state:{}", state),
                   graph_ ? fmt::format("Play(\"{}\") ignored: graph \"{}\" has no such state",
                                        state, graph_->name())
                          : fmt::format("Play(\"{}\") ignored: no graph is set", state));
        return;
    }
    Enter(s);
}

// The empty name is static because a reference is returned.
const std::string& Animator::GetCurrentStateName() const {
    static const std::string none;
    return graph_ && state_ >= 0 ? graph_->states()[state_].name : none;
}

bool Animator::IsInState(std::string_view state) const {
    return graph_ && state_ >= 0 && graph_->states()[state_].name == state;
}

void Animator::Advance(float dt) {
    if (!graph_ || state_ < 0) return;
    // Our own reference keeps the state alive should an event handler replace the graph.
    const std::shared_ptr<const AnimGraph> graph = graph_;
    const AnimState& st = graph->states()[state_];

    // A state just entered starts its span at -1, below an event at 0; one that has stood at
    // exactly 0 would count that event as reached.
    const double before = fresh_ ? -1.0 : time_;
    double after = 1.0;
    if (!st.instantaneous()) {
        double rate =
            static_cast<double>(dt) * static_cast<double>(speed) * static_cast<double>(st.speed);
        // Written as a negated test because NaN fails every comparison: `rate <= 0` would let it
        // through.
        if (!(rate > 0)) rate = 0;
        const double start = std::max(before, 0.0);
        // With dt 0.1, speed 1, a state speed of 2 and a length of 0.5, the rate is 0.2 and the
        // time grows by 0.4.
        after = start + rate / static_cast<double>(st.length);
        // An overflowing step is cut to a finite one, since floor and the cycle arithmetic need a
        // real number.
        if (!std::isfinite(after)) after = start + kMaxEventCycles;
        // Once held at 1, before and after are both 1, so the span is empty and the events at 1 do
        // not fire again.
        if (!st.loop) after = std::min(after, 1.0);
    }
    // Stored before any handler runs: handlers read the new time, and a Play from one of them
    // resets it without being overwritten afterwards.
    time_ = after;
    fresh_ = false;

    // After Stop the animator itself may be gone, so this returns without touching a member.
    switch (FireEvents(st, before, after)) {
        case Flow::Stop: return;
        case Flow::StateChanged: break;
        case Flow::Continue: TryTransition(*graph); break;
    }
    // Reads graph_ and state_ again, since a handler or a transition may have replaced both.
    if (graph_ && state_ >= 0) ApplyTracks(graph_->states()[state_]);
}

// Walks the cycles the span touches. In a loop going from 0.9 to 1.25, cycles 0 and 1 are visited:
// an event at 0.95 fires in the first, one at 0 fires in the second as point 1.0. Time order
// within a cycle rests on st.events being sorted by `at`.
Animator::Flow Animator::FireEvents(const AnimState& st, double before, double after) {
    if (st.events.empty()) return Flow::Continue;
    const Handle<Animator> self(this);
    const std::uint64_t entries = entries_;
    const double lo = before + kTimeEpsilon;  // points at or below were reached already
    const double hi = after + kTimeEpsilon;   // points at or below are reached now
    const double first = std::max(0.0, std::floor(lo));
    const double last = st.loops() ? std::floor(hi) : 0.0;
    // Points beyond the cap are dropped, not postponed, because time_ already stands at the end of
    // the span.
    for (int cycle = 0; cycle < kMaxEventCycles && first + cycle <= last; ++cycle) {
        const double k = first + cycle;
        for (const AnimEvent& ev : st.events) {
            const double point = k + static_cast<double>(ev.at);
            if (point <= lo || point > hi) continue;
            CallEvent(ev);
            // The handler may have destroyed, disabled or deleted us: look before going on.
            if (!self.Get() || !isActiveAndEnabled()) return Flow::Stop;
            if (entries_ != entries) return Flow::StateChanged;
        }
    }
    return Flow::Continue;
}

void Animator::CallEvent(const AnimEvent& ev) {
    Component* target = nullptr;
    const MethodTable::Entry* entry = nullptr;
    for (const auto& c : gameObject().components()) {
        // A destroyed component can still be in the list, as destruction is deferred; the search
        // moves on to the next one that has the method.
        if (c->destroyed()) continue;
        if (const auto* e = c->Methods().Find(ev.method)) {
            target = c.get();
            entry = e;
            break;
        }
    }
    if (!entry) {
        ReportOnce(
            fmt::format("method:{}", ev.method),
            fmt::format("no component here has a method \"{}\" for the event of state \"{}\"",
                        ev.method, GetCurrentStateName()));
        return;
    }
    // Stays the last statement, because the method may destroy this animator.
    entry->fn(*target, ev.arg);
}

void Animator::TryTransition(const AnimGraph& graph) {
    const double reached = time_ + kTimeEpsilon;
    // If the last search found only a transition waiting for exit time 0.75, nothing is searched
    // at 0.5; once 0.75 is reached, the full search runs again.
    if (quietEntries_ == entries_ && quietValues_ == valueChanges_ && quietUntil_ > reached) return;
    // Stays infinite when no passing transition waits for an exit time; then only a state entry or
    // a changed parameter starts a new search.
    double until = std::numeric_limits<double>::infinity();
    for (const int index : graph.TransitionsFrom(state_)) {
        const AnimTransition& t = graph.transitions()[index];
        if (t.from == AnimTransition::kAnyState && t.to == state_ && !t.allowSelf) continue;
        // A transition without conditions passes, as all_of is true for an empty list. Trigger and
        // True conditions both ask for a non-zero value.
        const bool pass =
            std::all_of(t.conditions.begin(), t.conditions.end(), [&](const AnimCondition& c) {
                const bool v = values_[c.param] != 0;
                return c.kind == AnimCondition::Kind::False ? !v : v;
            });
        // Does not lower `until`: time alone cannot make a condition hold, and a parameter change
        // voids the remembered search anyway.
        if (!pass) continue;
        if (t.exitTime && static_cast<double>(*t.exitTime) > reached) {
            until = std::min(until, static_cast<double>(*t.exitTime));
            continue;
        }
        // Only the triggers of the transition taken are used up; others stay set for later states.
        for (const AnimCondition& c : t.conditions)
            if (c.kind == AnimCondition::Kind::Trigger) SetValue(c.param, 0);
        Enter(t.to);
        return;
    }
    quietEntries_ = entries_;
    quietValues_ = valueChanges_;
    quietUntil_ = until;
}

// An empty path means this object itself. Empty parts are skipped, so "a//b" finds the same child
// as "a/b", and the first missing part ends the walk with null.
GameObject* Animator::FindTarget(std::string_view path) const {
    GameObject* target = &gameObject();
    std::string_view rest = path;
    while (target && !rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (!part.empty()) target = target->FindChild(part);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return target;
}

void Animator::ApplyTracks(const AnimState& st) {
    if (st.tracks.empty()) return;
    // A loop is sampled at the fraction of its cycle, 0.25 at time 1.25. Other states are sampled
    // up to and including 1, so a finished one holds its last pose.
    const float t = st.loops() ? static_cast<float>(time_ - std::floor(time_))
                               : static_cast<float>(std::min(time_, 1.0));
    const std::uint32_t paths = scene().pathsVersion();
    if (targetsState_ != &st || targetsPaths_ != paths) {
        trackTargets_.clear();
        // Null results are stored too, which keeps trackTargets_ parallel to st.tracks.
        for (const AnimTrack& track : st.tracks) trackTargets_.push_back(FindTarget(track.path));
        targetsState_ = &st;
        targetsPaths_ = paths;
    }
    for (std::size_t i = 0; i < st.tracks.size(); ++i) {
        const AnimTrack& track = st.tracks[i];
        // A track's hook (an object switched on) may have made or renamed objects.
        GameObject* target = scene().pathsVersion() == paths ? trackTargets_[i]
                                                             : FindTarget(track.path);
        if (!target) {
            ReportOnce(fmt::format("path:{}", track.path),
                       fmt::format("no child \"{}\" for the {} track of state \"{}\"", track.path,
                                   AnimPropertyName(track.property), st.name));
            continue;
        }
        // Destruction is deferred, so the pointer is still good to ask, but a dying object is not
        // posed or switched any more.
        if (target->destroyed()) continue;
        const Vec3 v = SampleTrack(track, t);
        Transform& tf = target->transform();
        switch (track.property) {
            case AnimProperty::Position: tf.SetLocalPosition(v); break;
            case AnimProperty::Rotation: tf.SetLocalEulerAngles(v); break;
            case AnimProperty::Scale: tf.SetLocalScale(v); break;
            case AnimProperty::Active: target->SetActive(v.x != 0); break;
        }
        // Comes on top of the transform written above, not instead of it.
        if (target->uiElement() && (track.property == AnimProperty::Position || track.property == AnimProperty::Scale))
            ApplyToInterface(*target, track.property, v);
    }
}

}  // namespace plat
