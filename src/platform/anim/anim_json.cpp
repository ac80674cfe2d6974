/*
 * Turns the JSON text of an animation graph into an AnimGraph in two passes. The document is first
 * read into plain records through their Describe schemas, then ParseAnimGraph replays those
 * records into an AnimGraphBuilder: parameters, states with their events and tracks, the entry,
 * and last the transitions. Words the schemas cannot judge are checked during the replay and
 * gathered in one Errors text; if it holds anything, Build is not reached. The audit runs the same
 * parse and merges its error lines with the schema's own findings.
 */
#include "platform/anim/anim_json.h"

#include "platform/core/assets_api.h"
#include "platform/data/json_record.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace plat {
namespace {

// JSON has no NaN, so a NaN left in a required number means the key was missing; the
// graph builder reports it under the same key.
constexpr float kMissing = std::numeric_limits<float>::quiet_NaN();

// Keys without Optional are required when the graph is audited (README.md in assets/anim
// lists them); the game itself reads leniently and lets the builder judge.
struct ParamRec {
    std::string name, type;
    bool defaultValue = false;
    static void Describe(json::Schema<ParamRec>& d) {
        d.Field("name", &ParamRec::name);
        d.Field("type", &ParamRec::type);
        d.Field("default", &ParamRec::defaultValue).Optional();
    }
};

// `is` stays a free word here; ParseAnimGraph accepts "trigger", "true" or "false" and reports
// anything else under the condition's key.
struct CondRec {
    std::string param, is;
    static void Describe(json::Schema<CondRec>& d) {
        d.Field("param", &CondRec::param);
        d.Field("is", &CondRec::is);
    }
};

struct EventRec {
    float at = kMissing;
    std::string method, arg;
    static void Describe(json::Schema<EventRec>& d) {
        d.Field("at", &EventRec::at);
        d.Field("method", &EventRec::method);
        d.Field("arg", &EventRec::arg).Optional();
    }
};

// One record serves two shapes of key: `v` carries the three numbers of a position, rotation or
// scale, `on` the switch of an active track. Both are optional to the schema because it cannot see
// the property of the enclosing track.
struct KeyRec {
    float t = kMissing;
    std::vector<float> v;
    bool on = false;
    static void Describe(json::Schema<KeyRec>& d) {
        d.Field("t", &KeyRec::t);
        // Which of the two a key needs depends on its track's property; the parser checks.
        d.Field("v", &KeyRec::v).Optional();
        d.Field("on", &KeyRec::on).Optional();
    }
};

struct TrackRec {
    std::string path, property;
    std::vector<KeyRec> keys;
    static void Describe(json::Schema<TrackRec>& d) {
        d.Field("path", &TrackRec::path);
        d.Field("property", &TrackRec::property);
        d.Field("keys", &TrackRec::keys);
    }
};

struct StateRec {
    std::string name;
    float length = kMissing;
    bool loop = false;
    float speed = 1;
    std::vector<EventRec> events;
    std::vector<TrackRec> tracks;
    static void Describe(json::Schema<StateRec>& d) {
        d.Field("name", &StateRec::name);
        d.Field("length", &StateRec::length);
        d.Field("loop", &StateRec::loop).Optional();
        d.Field("speed", &StateRec::speed).Optional();
        d.Field("events", &StateRec::events).Optional();
        d.Field("tracks", &StateRec::tracks).Optional();
    }
};

// A `from` of "*" is not a state name: ParseAnimGraph turns it into an any-state transition.
struct TransRec {
    std::string from, to;
    std::vector<CondRec> conditions;
    float exitTime = kMissing;  // missing: no exit time
    bool allowSelf = false;
    static void Describe(json::Schema<TransRec>& d) {
        d.Field("from", &TransRec::from);
        d.Field("to", &TransRec::to);
        d.Field("conditions", &TransRec::conditions).Optional();
        d.Field("exitTime", &TransRec::exitTime).Optional();
        d.Field("allowSelf", &TransRec::allowSelf).Optional();
    }
};

struct GraphRec {
    std::vector<ParamRec> parameters;
    std::string entry;
    std::vector<StateRec> states;
    std::vector<TransRec> transitions;
    static void Describe(json::Schema<GraphRec>& d) {
        d.Field("parameters", &GraphRec::parameters);
        d.Field("entry", &GraphRec::entry).Optional();
        d.Field("states", &GraphRec::states);
        d.Field("transitions", &GraphRec::transitions);
    }
};

// Collects faults so that one load can report several. `file` is only a view, so the name it was
// built from must outlive this object.
struct Errors {
    std::string_view file;
    std::string text;
    template <class... A>
    void Add(const std::string& path, fmt::format_string<A...> f, A&&... a) {
        // The separator goes before every line but the first, so the text never ends in a newline.
        // AuditAnimGraph relies on '\n' to split it again.
        if (!text.empty()) text += '\n';
        // The message is formatted on its own and then passed as an argument, so braces in a word
        // quoted from the JSON are printed, not read as format fields.
        text +=
            fmt::format("{}: key \"{}\": {}", file, path, fmt::format(f, std::forward<A>(a)...));
    }
};

// Compares against AnimPropertyName, so the spelling in JSON and in log lines comes from the same
// function. `out` is left untouched when nothing matches.
bool ParseProperty(std::string_view s, AnimProperty& out) {
    for (AnimProperty p : {AnimProperty::Position, AnimProperty::Rotation, AnimProperty::Scale,
                           AnimProperty::Active}) {
        if (s == AnimPropertyName(p)) {
            out = p;
            return true;
        }
    }
    return false;
}

}  // namespace

// Syntax and record errors return at once, since later steps need the whole record; wrong words
// are collected to the end. On these failures the graph is null and the error text is set.
AnimGraphResult ParseAnimGraph(std::string_view text, std::string_view fileName) {
    auto doc = json::ParseDocument(text, fileName);
    if (!doc.ok()) return {nullptr, doc.error()};
    auto read = json::FromJson<GraphRec>(doc.value(), fileName);
    if (!read.ok()) return {nullptr, read.error()};
    // A reference into `read`, which therefore has to stay alive for the rest of the function.
    const GraphRec& g = read.value();

    // The words the record reader cannot check; everything about names and times is
    // left to the builder, which reports under the same keys.
    Errors errors{fileName, {}};
    AnimGraphBuilder b{std::string(fileName)};
    for (std::size_t i = 0; i < g.parameters.size(); ++i) {
        const ParamRec& p = g.parameters[i];
        const std::string at = fmt::format("parameters[{}]", i);
        if (p.type == "trigger") {
            // The fault is noted, yet the trigger is still declared, so the loop goes on and later
            // faults are reported in the same run.
            if (p.defaultValue) errors.Add(at + ".default", "a trigger always starts unset");
            b.Trigger(p.name);
        } else if (p.type == "bool") {
            b.Bool(p.name, p.defaultValue);
        } else {
            errors.Add(at + ".type", "expected \"trigger\" or \"bool\", found \"{}\"", p.type);
        }
    }

    for (std::size_t si = 0; si < g.states.size(); ++si) {
        const StateRec& s = g.states[si];
        // Event and Track calls name no state, so they have to follow the State call they belong
        // to, before the next state is opened.
        b.State(s.name, s.length).Loop(s.loop).Speed(s.speed);
        for (const EventRec& e : s.events) b.Event(e.at, e.method, e.arg);
        for (std::size_t ti = 0; ti < s.tracks.size(); ++ti) {
            const TrackRec& tr = s.tracks[ti];
            const std::string at = fmt::format("states[{}].tracks[{}]", si, ti);
            AnimProperty prop{};
            if (!ParseProperty(tr.property, prop)) {
                errors.Add(
                    at + ".property",
                    "expected \"position\", \"rotation\", \"scale\" or \"active\", found \"{}\"",
                    tr.property);
                // Without a known property there is no telling which shape the keys should have,
                // so they are not checked.
                continue;
            }
            std::vector<AnimKey> keys;
            for (std::size_t ki = 0; ki < tr.keys.size(); ++ki) {
                const KeyRec& k = tr.keys[ki];
                const std::string kp = fmt::format("{}.keys[{}]", at, ki);
                if (prop == AnimProperty::Active) {
                    // The record cannot tell a missing "on" from a false one, as both read as
                    // false, so the raw document is asked. The indices agree because the records
                    // were read from these same arrays: keys[2] of the record is element 2 of the
                    // JSON list.
                    const auto& raw =
                        doc.value().at("states").at(si).at("tracks").at(ti).at("keys").at(ki);
                    if (!raw.contains("on"))
                        errors.Add(kp + ".on", "an active key needs \"on\": true or false");
                    // A switch travels as the x of an ordinary key, 1 for on and 0 for off;
                    // Animator::ApplyTracks tests x against 0.
                    keys.push_back({k.t, {k.on ? 1.0f : 0.0f, 0, 0}});
                } else if (k.v.size() != 3) {
                    errors.Add(kp + ".v", "expected [x, y, z], found {} numbers", k.v.size());
                } else {
                    keys.push_back({k.t, {k.v[0], k.v[1], k.v[2]}});
                }
            }
            b.Track(tr.path, prop, std::move(keys));
        }
    }
    // An absent "entry" reads as an empty string, and then the builder is not told of one.
    if (!g.entry.empty()) b.Entry(g.entry);

    for (std::size_t i = 0; i < g.transitions.size(); ++i) {
        const TransRec& t = g.transitions[i];
        if (t.from == "*") b.AnyTransition(t.to);
        else b.Transition(t.from, t.to);
        // As with states, conditions, exit time and self permission apply to the transition just
        // opened above.
        for (std::size_t c = 0; c < t.conditions.size(); ++c) {
            const CondRec& cond = t.conditions[c];
            if (cond.is == "trigger") b.WhenTrigger(cond.param);
            else if (cond.is == "true") b.WhenTrue(cond.param);
            else if (cond.is == "false") b.WhenFalse(cond.param);
            else
                errors.Add(fmt::format("transitions[{}].conditions[{}].is", i, c),
                           "expected \"trigger\", \"true\" or \"false\", found \"{}\"", cond.is);
        }
        // NaN marks an absent key. An exitTime of 0 is a real value and is passed on.
        if (!std::isnan(t.exitTime)) b.ExitTime(t.exitTime);
        b.AllowSelf(t.allowSelf);
    }

    // A word we could not read would make the builder's view of the graph misleading
    // (a condition dropped, a transition that seems to have none), so stop here.
    if (!errors.text.empty()) return {nullptr, std::move(errors.text)};
    return b.Build();
}

// Text that is not JSON yields just that one error, as there is no document to audit. Otherwise
// the text is parsed a second time by ParseAnimGraph, to get exactly the lines a load would give.
std::vector<std::string> AuditAnimGraph(std::string_view text, std::string_view fileName) {
    auto doc = json::ParseDocument(text, fileName);
    if (!doc.ok()) return {doc.error()};
    const auto audit = json::AuditJson<GraphRec>(doc.value(), fileName);
    std::vector<std::string> loaderLines;
    if (auto parsed = ParseAnimGraph(text, fileName); !parsed.ok()) {
        // `rest` only views the error text, which lives as long as this if statement; each line is
        // copied into its own string before that.
        std::string_view rest = parsed.error;
        while (!rest.empty()) {
            // For "a\nb", `end` is 1: "a" is stored and "b" remains. The next search finds
            // nothing, so substr takes all of "b" and `rest` becomes empty, which ends the loop.
            const auto end = rest.find('\n');
            loaderLines.emplace_back(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    return json::MergeFaults(audit, json::FaultsOfLines(loaderLines));
}

std::vector<std::string> AuditAnimGraph(const TextAssets& assets, std::string_view name) {
    auto text = assets.LoadText(name);
    if (!text) return {fmt::format("{}: no such animation graph asset", name)};
    return AuditAnimGraph(*text, name);
}

// The asset name doubles as the label of the errors. A missing asset gives a null graph and one
// line of error, without parsing.
AnimGraphResult LoadAnimGraph(const TextAssets& assets, std::string_view name) {
    auto text = assets.LoadText(name);
    if (!text) return {nullptr, fmt::format("{}: no such animation graph asset", name)};
    return ParseAnimGraph(*text, name);
}

}  // namespace plat
