/*
 * Samples keyed property tracks and turns a chain of declarations into a checked state graph
 * linked by indices. The builder calls only collect names and numbers; a modifier changes the
 * state or transition added last, and one with nothing to modify leaves a line in misuse_ while
 * the chain goes on. Build then checks the declarations, resolves names to indices and returns
 * either a finished graph or the list of problems. It also works out, once per state, the order in
 * which transitions are tried, so TransitionsFrom is a plain lookup. Build copies what it needs,
 * leaving the builder unchanged.
 */
#include "platform/anim/anim_graph.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace plat {

const char* AnimPropertyName(AnimProperty p) {
    switch (p) {
        case AnimProperty::Position: return "position";
        case AnimProperty::Rotation: return "rotation";
        case AnimProperty::Scale: return "scale";
        case AnimProperty::Active: return "active";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "position";
}

Vec3 SampleTrack(const AnimTrack& track, float t) {
    const auto& keys = track.keys;
    // Build refuses a track without keys, but one filled in by hand can still arrive here, and all
    // the code below needs at least one key.
    if (keys.empty()) return {};
    // The scan stops at the last key whose time is reached, so values are never blended. With keys
    // at 0 and 0.5, t = 0.499995 already gives the second key, because adding the tolerance of
    // 0.00001 passes 0.5. Before the first key's time, the first key's value holds.
    if (track.property == AnimProperty::Active) {
        // A switch is an instant, like an event, and is reached within the same tolerance.
        std::size_t i = 0;
        while (i + 1 < keys.size() && keys[i + 1].t <= t + kAnimTimeEpsilon) ++i;
        return keys[i].value;
    }
    // These two exits also protect the scan below: past them t lies strictly between the first and
    // last key times, so there are at least two keys and the loop must meet a later one before the
    // end. A track with one key always returns here.
    if (t <= keys.front().t) return keys.front().value;
    if (t >= keys.back().t) return keys.back().value;
    // The first key after t; tracks have few keys, so a scan beats a search.
    std::size_t hi = 1;
    while (keys[hi].t <= t) ++hi;
    const AnimKey& a = keys[hi - 1];
    const AnimKey& b = keys[hi];
    // The divisor cannot be zero, since a.t <= t < b.t. When keys share a time the scan passes
    // them all, so the value jumps there instead of blending. With keys 0 at 0.2 and 10 at 0.6, t
    // = 0.3 is a quarter of the way and gives 2.5.
    return a.value + (b.value - a.value) * ((t - a.t) / (b.t - a.t));
}

// Returns the first match, which in a built graph is the only one, because Build refuses repeated
// names.
int AnimGraph::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimGraph::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < params_.size(); ++i)
        if (params_[i].name == name) return static_cast<int>(i);
    return -1;
}

// ---- builder --------------------------------------------------------------------------

AnimGraphBuilder& AnimGraphBuilder::Trigger(std::string name) {
    params_.push_back({std::move(name), AnimParamType::Trigger, false});
    return *this;
}

AnimGraphBuilder& AnimGraphBuilder::Bool(std::string name, bool defaultValue) {
    params_.push_back({std::move(name), AnimParamType::Bool, defaultValue});
    return *this;
}

AnimGraphBuilder& AnimGraphBuilder::State(std::string name, float length) {
    AnimState s;
    s.name = std::move(name);
    s.length = length;
    states_.push_back(std::move(s));
    return *this;
}

// Gives the state that modifiers act on, or records the misuse and returns null so that the caller
// skips its change. The pointer leads into states_, so it must be used at once: the next State()
// may move the vector's contents.
AnimState* AnimGraphBuilder::LastState(const char* what) {
    if (states_.empty()) {
        misuse_.push_back(fmt::format("{}: {}() needs a State() before it", name_, what));
        return nullptr;
    }
    return &states_.back();
}

AnimGraphBuilder::TransDecl* AnimGraphBuilder::LastTransition(const char* what) {
    if (transitions_.empty()) {
        misuse_.push_back(fmt::format("{}: {}() needs a Transition() before it", name_, what));
        return nullptr;
    }
    return &transitions_.back();
}

AnimGraphBuilder& AnimGraphBuilder::Loop(bool loop) {
    if (auto* s = LastState("Loop")) s->loop = loop;
    return *this;
}

AnimGraphBuilder& AnimGraphBuilder::Speed(float speed) {
    if (auto* s = LastState("Speed")) s->speed = speed;
    return *this;
}

AnimGraphBuilder& AnimGraphBuilder::Event(float at, std::string method, std::string arg) {
    if (auto* s = LastState("Event")) s->events.push_back({at, std::move(method), std::move(arg)});
    return *this;
}

AnimGraphBuilder& AnimGraphBuilder::Track(std::string path, AnimProperty property,
                                          std::vector<AnimKey> keys) {
    if (auto* s = LastState("Track"))
        s->tracks.push_back({std::move(path), property, std::move(keys)});
    return *this;
}

AnimGraphBuilder& AnimGraphBuilder::ActiveTrack(std::string path,
                                                const std::vector<std::pair<float, bool>>& keys) {
    std::vector<AnimKey> k;
    k.reserve(keys.size());
    // Active tracks carry their switch in x alone, where anything but 0 means active.
    for (auto [t, on] : keys) k.push_back({t, {on ? 1.0f : 0.0f, 0, 0}});
    return Track(std::move(path), AnimProperty::Active, std::move(k));
}

AnimGraphBuilder& AnimGraphBuilder::Entry(std::string state) {
    // Only the name is kept, so the state may be declared later; a second call replaces the first.
    entry_ = std::move(state);
    return *this;
}

AnimGraphBuilder& AnimGraphBuilder::Transition(std::string from, std::string to) {
    TransDecl t;
    t.from = std::move(from);
    t.to = std::move(to);
    transitions_.push_back(std::move(t));
    return *this;
}

AnimGraphBuilder& AnimGraphBuilder::AnyTransition(std::string to) {
    TransDecl t;
    // The flag, not the empty `from`, marks an any-state transition. An empty `from` without it is
    // reported by Build.
    t.any = true;
    t.to = std::move(to);
    transitions_.push_back(std::move(t));
    return *this;
}

// `what` is the name of the public method that was called, so a misuse line points at the call as
// written in the chain.
AnimGraphBuilder& AnimGraphBuilder::When(std::string param, AnimCondition::Kind kind,
                                         const char* what) {
    if (auto* t = LastTransition(what)) t->conditions.push_back({std::move(param), kind});
    return *this;
}

AnimGraphBuilder& AnimGraphBuilder::WhenTrigger(std::string param) {
    return When(std::move(param), AnimCondition::Kind::Trigger, "WhenTrigger");
}
AnimGraphBuilder& AnimGraphBuilder::WhenTrue(std::string param) {
    return When(std::move(param), AnimCondition::Kind::True, "WhenTrue");
}
AnimGraphBuilder& AnimGraphBuilder::WhenFalse(std::string param) {
    return When(std::move(param), AnimCondition::Kind::False, "WhenFalse");
}

AnimGraphBuilder& AnimGraphBuilder::ExitTime(float normalized) {
    if (auto* t = LastTransition("ExitTime")) t->exitTime = normalized;
    return *this;
}

AnimGraphBuilder& AnimGraphBuilder::AllowSelf(bool allow) {
    if (auto* t = LastTransition("AllowSelf")) t->allowSelf = allow;
    return *this;
}

namespace {

// Collects problems in the reader's "<file>: key "<path>": <message>" shape.
struct Problems {
    // A reference, so the label must outlive this object; Build passes the builder's own name_.
    const std::string& label;
    std::vector<std::string> lines;
    template <class... A>
    void Add(const std::string& path, fmt::format_string<A...> f, A&&... a) {
        // The message is formatted first and then inserted as an argument, so braces inside a name
        // are not taken for placeholders.
        lines.push_back(
            fmt::format("{}: key \"{}\": {}", label, path, fmt::format(f, std::forward<A>(a)...)));
    }
};

// JSON cannot spell NaN, so the reader leaves NaN where a required number was missing.
std::string Shown(float v) { return std::isnan(v) ? "nothing" : fmt::format("{}", v); }

}  // namespace

AnimGraphResult AnimGraphBuilder::Build() const {
    // The list starts with the misuse lines recorded during the chain, so a misplaced modifier
    // alone is enough to make the build fail.
    Problems p{name_, misuse_};

    std::set<std::string, std::less<>> seen;
    for (std::size_t i = 0; i < params_.size(); ++i) {
        const std::string path = fmt::format("parameters[{}].name", i);
        if (params_[i].name.empty()) p.Add(path, "a parameter needs a name");
        else if (!seen.insert(params_[i].name).second)
            p.Add(path, "parameter \"{}\" is declared twice", params_[i].name);
    }

    if (states_.empty()) p.Add("states", "a graph needs at least one state");
    // Parameters and states are separate sets of names, so a state may share its name with a
    // parameter.
    seen.clear();
    for (std::size_t i = 0; i < states_.size(); ++i) {
        const AnimState& s = states_[i];
        const std::string at = fmt::format("states[{}]", i);
        if (s.name.empty()) p.Add(at + ".name", "a state needs a name");
        else if (!seen.insert(s.name).second)
            p.Add(at + ".name", "state \"{}\" is declared twice", s.name);
        // Zero and negative lengths pass, since AnimState treats them as instantaneous; only NaN
        // and infinity are refused.
        if (!std::isfinite(s.length))
            p.Add(at + ".length", "expected a length in seconds, found {}", Shown(s.length));
        if (!std::isfinite(s.speed) || s.speed < 0)
            p.Add(at + ".speed", "expected a speed of 0 or more, found {}", Shown(s.speed));
        for (std::size_t e = 0; e < s.events.size(); ++e) {
            const AnimEvent& ev = s.events[e];
            const std::string ep = fmt::format("{}.events[{}]", at, e);
            // Written as a negated range so that NaN, which fails every comparison, is refused
            // too.
            if (!(ev.at >= 0 && ev.at <= 1))
                p.Add(ep + ".at", "expected a normalised time from 0 to 1, found {}", Shown(ev.at));
            if (ev.method.empty()) p.Add(ep + ".method", "an event needs a method name");
        }
        for (std::size_t k = 0; k < s.tracks.size(); ++k) {
            const AnimTrack& tr = s.tracks[k];
            const std::string tp = fmt::format("{}.tracks[{}]", at, k);
            if (tr.keys.empty()) p.Add(tp + ".keys", "a track needs at least one key");
            for (std::size_t j = 0; j < tr.keys.size(); ++j) {
                const float t = tr.keys[j].t;
                const std::string kp = fmt::format("{}.keys[{}].t", tp, j);
                // Equal times are allowed and make a step; only going backwards is an error. Keys
                // at 0.5 and then 0.2 are reported as 0.2 coming after 0.5. SampleTrack's scan
                // relies on this order.
                if (!(t >= 0 && t <= 1))
                    p.Add(kp, "expected a normalised time from 0 to 1, found {}", Shown(t));
                else if (j > 0 && t < tr.keys[j - 1].t)
                    p.Add(kp, "keys must be in time order ({} comes after {})", t,
                          tr.keys[j - 1].t);
            }
        }
    }

    auto findState = [&](std::string_view n) {
        for (std::size_t i = 0; i < states_.size(); ++i)
            if (states_[i].name == n) return static_cast<int>(i);
        return -1;
    };
    auto findParam = [&](std::string_view n) {
        for (std::size_t i = 0; i < params_.size(); ++i)
            if (params_[i].name == n) return static_cast<int>(i);
        return -1;
    };

    // Without Entry() the graph starts in the first declared state.
    int entry = 0;
    if (entry_) {
        entry = findState(*entry_);
        if (entry < 0) p.Add("entry", "unknown state \"{}\"", *entry_);
    }

    std::vector<AnimTransition> resolved;
    resolved.reserve(transitions_.size());
    for (std::size_t i = 0; i < transitions_.size(); ++i) {
        const TransDecl& d = transitions_[i];
        const std::string at = fmt::format("transitions[{}]", i);
        AnimTransition t;
        t.allowSelf = d.allowSelf;
        t.exitTime = d.exitTime;
        // An any-state transition keeps the default `from`, kAnyState. That is -1, the same value
        // findState gives for an unknown name, so an unresolved `from` must be reported here or it
        // would act as a transition from any state.
        if (!d.any) {
            t.from = findState(d.from);
            if (d.from.empty())
                p.Add(at + ".from", "a transition needs a state to leave (or \"*\")");
            else if (t.from < 0) p.Add(at + ".from", "unknown state \"{}\"", d.from);
        }
        t.to = findState(d.to);
        if (d.to.empty()) p.Add(at + ".to", "a transition needs a state to enter");
        else if (t.to < 0) p.Add(at + ".to", "unknown state \"{}\"", d.to);

        for (std::size_t c = 0; c < d.conditions.size(); ++c) {
            const CondDecl& cd = d.conditions[c];
            const std::string cp = fmt::format("{}.conditions[{}].param", at, c);
            const int param = findParam(cd.param);
            // Skipping the rest matters: an index of -1 must not reach params_ below.
            if (param < 0) {
                p.Add(cp, "unknown parameter \"{}\"", cd.param);
                continue;
            }
            const bool wantsTrigger = cd.kind == AnimCondition::Kind::Trigger;
            const bool isTrigger = params_[param].type == AnimParamType::Trigger;
            if (wantsTrigger && !isTrigger)
                p.Add(cp, "\"{}\" is a bool; a trigger condition needs a trigger", cd.param);
            else if (!wantsTrigger && isTrigger)
                p.Add(cp, "\"{}\" is a trigger; a true/false condition needs a bool", cd.param);
            t.conditions.push_back({param, cd.kind});
        }

        // Times above 1 count further loops, so 1.5 is fine on a looping state but can never come
        // on one that stops at 1. An any-state transition has no single state to test, and the
        // t.from >= 0 check also keeps -1 from being used as an index.
        if (d.exitTime) {
            const float e = *d.exitTime;
            if (!std::isfinite(e) || e < 0)
                p.Add(at + ".exitTime", "expected a normalised time of 0 or more, found {}",
                      Shown(e));
            else if (e > 1 && t.from >= 0 && !states_[t.from].loops())
                p.Add(at + ".exitTime", "{} is never reached: \"{}\" does not loop and stops at 1",
                      e, d.from);
        } else if (d.conditions.empty()) {
            // With neither a condition nor an exit time, nothing would hold the transition back.
            p.Add(at, "a transition needs a condition or an exit time");
        }
        resolved.push_back(std::move(t));
    }

    // One problem is enough to withhold the graph, so the -1 indices left in `resolved` by failed
    // lookups never get out.
    if (!p.lines.empty()) {
        std::string text;
        for (const auto& l : p.lines) text += (text.empty() ? "" : "\n") + l;
        return {nullptr, std::move(text)};
    }

    // The constructor is private and open only to the builder as a friend, so std::make_shared
    // could not call it.
    std::shared_ptr<AnimGraph> g(new AnimGraph);
    g->name_ = name_;
    g->params_ = params_;
    g->states_ = states_;
    // Sorting waits until the checks have passed, as a NaN time would break the ordering that the
    // sort needs. The stable sort keeps events at equal times in declared order.
    for (auto& s : g->states_)
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const AnimEvent& a, const AnimEvent& b) { return a.at < b.at; });
    g->transitions_ = std::move(resolved);
    g->entry_ = entry;
    // One list per state, even if it stays empty, because TransitionsFrom indexes without a check.
    g->tryOrder_.resize(g->states_.size());
    // Two passes put any-state transitions ahead of the state's own. If 0 leaves Idle, 1 leaves
    // any state and 2 leaves Idle, the order for Idle is 1, 0, 2.
    for (std::size_t s = 0; s < g->states_.size(); ++s) {
        auto& order = g->tryOrder_[s];
        for (std::size_t i = 0; i < g->transitions_.size(); ++i)
            if (g->transitions_[i].from == AnimTransition::kAnyState)
                order.push_back(static_cast<int>(i));
        for (std::size_t i = 0; i < g->transitions_.size(); ++i)
            if (g->transitions_[i].from == static_cast<int>(s))
                order.push_back(static_cast<int>(i));
    }
    return {std::move(g), {}};
}

}  // namespace plat
