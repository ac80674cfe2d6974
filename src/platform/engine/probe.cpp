/*
 * Turns a text script into per-frame input for the engine, and the engine's state into one JSON
 * object. ParseInputScript judges each line alone and returns the good actions sorted by frame,
 * with the errors beside them. ScriptedInput walks that list once with a cursor, so it relies on
 * the sort and on frame counts that do not go back; a press lasts from one Sample to the next
 * through held_, position_ and releaseNext_. DumpState only gathers: scene, store, device options,
 * objects and events go into one value, whose strings are repaired last.
 */
#include "platform/engine/probe.h"

#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "platform/data/json_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace plat {

namespace {

using nlohmann::json;

// The whole string must be one finite number: "1.5x" stops at the x and fails, "" consumes nothing
// and fails, and "inf" parses but is turned away. `out` keeps its old value on failure. errno is
// cleared first because strtod sets it on a range error but does not reset it on success.
bool ParseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

// isspace is undefined for negative values, which the bytes of a non-ASCII name can be where char
// is signed; hence the cast.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The target of an on-object verb: whatever follows the frame and the verb, trimmed, or
// the text between double quotes. `line` has its comment already cut off.
bool TargetAfterVerb(const std::string& line, std::string& target, std::string& why) {
    std::size_t i = 0;
    // Steps over the frame and the verb in the raw line, not in split words, because runs of
    // spaces inside a name belong to it.
    for (int word = 0; word < 2; ++word) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
    }
    std::size_t b = i, e = line.size();
    while (b < e && IsBlank(line[b])) ++b;
    while (e > b && IsBlank(line[e - 1])) --e;
    std::string rest = line.substr(b, e - b);
    if (!rest.empty() && rest.front() == '"') {
        // The search starts after the opening quote, so a lone quote mark counts as unclosed
        // rather than as its own end.
        const std::size_t close = rest.find('"', 1);
        if (close == std::string::npos) {
            why = "has a name with no closing quote";
            return false;
        }
        // Trailing blanks are already trimmed, so anything after the closing quote is real text,
        // as in "P 90" x.
        if (close + 1 != rest.size()) {
            why = "takes one quoted name; nothing may follow the closing quote";
            return false;
        }
        // For "P 90" in quotes, close is 5 and the four characters between are kept, along with
        // any blanks at their ends. There is no escape for a quote inside.
        rest = rest.substr(1, close - 1);
    }
    // Catches both a missing name and an empty pair of quotes.
    if (rest.empty()) {
        why = "needs one object name or /path";
        return false;
    }
    target = std::move(rest);
    return true;
}

json Vec3Json(Vec3 v) { return json::array({v.x, v.y, v.z}); }

// What the dump shows of an object beyond its name and place: its turn and size, the
// interface element's rectangle and control state, the animator, the sound, and
// whatever its components describe of themselves.
void AddObjectDetails(const GameObject& o, json& j) {
    j["rotation"] = Vec3Json(o.transform().eulerAngles());
    j["scale"] = Vec3Json(o.transform().lossyScale());
    // Each key from here on appears only when the object has that component, so a missing key
    // differs from a zero or empty value.
    if (auto* e = o.GetComponent<UIElement>()) j["rect"] = {e->rect.x, e->rect.y, e->rect.w, e->rect.h};
    if (auto* t = o.GetComponent<UIToggle>()) j["isOn"] = t->isOn();
    if (auto* sl = o.GetComponent<UISlider>()) j["value"] = sl->value();
    if (auto* f = o.GetComponent<UIInputField>()) {
        // A password is never written out, only how long it is.
        if (f->password) j["inputLength"] = f->length();
        else j["inputText"] = f->text;
        j["focused"] = f->focused;
    }
    if (auto* a = o.GetComponent<Animator>()) {
        // Bool parameters are all listed with their values, while triggers are listed by name only
        // when set. With no graph both stay empty but are still written.
        json bools = json::object();
        json triggers = json::array();
        if (const auto& graph = a->graph()) {
            for (const auto& param : graph->parameters()) {
                if (param.type == AnimParamType::Bool) bools[param.name] = a->GetBool(param.name);
                else if (a->IsTriggerSet(param.name)) triggers.push_back(param.name);
            }
        }
        j["animator"] = {{"state", a->GetCurrentStateName()},
                         {"time", a->normalizedTime()},
                         {"bools", std::move(bools)},
                         {"triggers", std::move(triggers)}};
    }
    // Objects carry one source each in practice; a second one would not be shown.
    if (auto* src = o.GetComponent<AudioSource>()) {
        j["audio"] = {{"clip", src->clip.name},
                      {"volume", src->volume},
                      {"playing", src->isPlaying()},
                      {"loop", src->loop}};
    }
    json state = json::object();
    Component::Description fields;
    for (const auto& c : o.components()) {
        if (c->destroyed()) continue;
        // The list is reused between components; without clearing, one component's fields would
        // show up again under the next one's name.
        fields.clear();
        c->Describe(fields);
        if (fields.empty()) continue;
        // Two components with the same type name share one entry, and the later one's value wins
        // where field names match.
        json& mine = state[c->TypeName()];
        // Named captures: the fuzz build's clang 14 cannot capture a structured binding.
        for (const auto& [name, value] : fields)
            std::visit([&mine, &key = name](const auto& x) { mine[key] = x; }, value);
    }
    if (!state.empty()) j["state"] = std::move(state);
}

}  // namespace

// A bad line costs only itself: it adds an error and parsing goes on, so one run reports every
// faulty line. The caller decides whether the remaining actions are still worth running.
ScriptParse ParseInputScript(const std::string& text) {
    ScriptParse result;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        // Cut before any splitting, so a # ends the line even inside quotes or typed text.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            result.errors.push_back("line " + std::to_string(number) + ": " + why);
        };
        ScriptAction a;
        a.line = number;
        // The number must fill the whole word: "12a" and "1.5" leave characters over, and "-1" is
        // no unsigned number. A value too large for the frame type is reported through ec.
        auto [p, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), a.frame);
        if (ec != std::errc() || p != w[0].data() + w[0].size()) {
            fail("\"" + w[0] + "\" is not a frame number");
            continue;
        }
        if (w.size() < 2) {
            fail("an action is missing after the frame number");
            continue;
        }
        a.verb = w[1];
        const std::size_t args = w.size() - 2;
        // Reports its own error, so callers only pass on the result. Optional means none or both:
        // "release 5" is still refused.
        auto position = [&](bool optional) {
            if (args == 0 && optional) return true;
            if (args != 2 || !ParseFloat(w[2], a.x) || !ParseFloat(w[3], a.y)) {
                fail(a.verb + " needs two numbers X Y");
                return false;
            }
            a.hasPosition = true;
            return true;
        };
        bool ok = true;
        if (a.verb == "press" || a.verb == "tap" || a.verb == "hold") {
            ok = position(false);
        } else if (a.verb == "release") {
            ok = position(true);
        } else if (a.verb == "press-on" || a.verb == "tap-on") {
            // Object names may hold spaces ("P 90"), so the target is the rest of the line
            // as written, or a double-quoted name.
            std::string why;
            ok = TargetAfterVerb(line, a.target, why);
            if (!ok) fail(a.verb + " " + why);
        } else if (a.verb == "tilt") {
            // The count is tested first, which keeps w[2] from being read when there is no such
            // word.
            if (args != 1 || !ParseFloat(w[2], a.value)) {
                fail("tilt needs one number");
                ok = false;
            }
        } else if (a.verb == "back") {
            ok = args == 0;
            if (!ok) fail("back takes no arguments");
        } else if (a.verb == "type") {
            // Words come back joined by single spaces: enough for names and codes.
            for (std::size_t i = 2; i < w.size(); ++i) a.target += (i > 2 ? " " : "") + w[i];
            ok = args > 0;
            if (!ok) fail("type needs the text to type");
        } else if (a.verb == "key") {
            ok = args == 1 && (w[2] == "backspace" || w[2] == "enter");
            if (args != 1) fail("key needs one key name: backspace or enter");
            else if (!ok) fail("unknown key \"" + w[2] + "\" (backspace or enter)");
            else a.target = w[2];
        } else {
            fail("unknown action \"" + a.verb + "\"");
            ok = false;
        }
        if (ok) result.actions.push_back(a);
    }
    // Stable, because actions on one frame take effect in script order. "10 press 5 5" then "10
    // hold 8 8" ends held at (8, 8); swapped, the hold finds nothing held and the press ends at
    // (5, 5).
    std::stable_sort(result.actions.begin(), result.actions.end(),
                     [](const ScriptAction& l, const ScriptAction& r) { return l.frame < r.frame; });
    return result;
}

ScriptedInput::ScriptedInput(std::vector<ScriptAction> actions, std::unique_ptr<InputSource> base)
    : actions_(std::move(actions)), base_(std::move(base)) {}

InputState ScriptedInput::Sample(Engine& engine, GameObject*& forcedTarget) {
    // The script is laid over what the base source reports; without a base it starts from a blank
    // state.
    InputState s = base_ ? base_->Sample(engine, forcedTarget) : InputState{};
    const std::uint64_t frame = engine.time().frameCount();
    // Second half of a tap: one on frame 10 began there and is released by the next sample. This
    // runs before the new actions, so a press scripted for this frame starts from a finished tap.
    if (releaseNext_) {
        s.pressReleased = true;
        s.pressHeld = false;
        s.position = position_;
        held_ = false;
        releaseNext_ = false;
    } else if (held_) {
        // The state is built afresh each sample, so a press that goes on has to be stated again.
        s.pressHeld = true;
        s.position = position_;
    }
    // Consumes everything due and never steps back. An action whose frame was passed over is used
    // up without effect, not played late.
    for (; next_ < actions_.size() && actions_[next_].frame <= frame; ++next_) {
        const ScriptAction& a = actions_[next_];
        if (a.frame < frame) continue;  // scripted before the run began
        if (a.verb == "press" || a.verb == "tap" || a.verb == "press-on" || a.verb == "tap-on") {
            if (a.verb == "press-on" || a.verb == "tap-on") {
                // Looked up when the press happens, in the scene of that moment. If nothing is
                // found, the press is dropped and any earlier one stays as it was.
                GameObject* o = engine.scene() ? engine.scene()->Find(a.target) : nullptr;
                if (!o) {
                    log::Warn("probe", "input line {}: no object \"{}\" in this scene", a.line, a.target);
                    continue;
                }
                // An object with no screen point gets (0, 0); forcedTarget still names it.
                position_ = engine.ScreenPointOf(*o).value_or(Vec2{});
                forcedTarget = o;
            } else {
                position_ = {a.x, a.y};
            }
            s.pressBegan = true;
            s.pressHeld = true;
            s.pressReleased = false;
            s.position = position_;
            held_ = true;
            // The one difference between a tap and a press. A plain press also cancels a release
            // still due.
            releaseNext_ = a.verb == "tap" || a.verb == "tap-on";
        } else if (a.verb == "hold") {
            position_ = {a.x, a.y};
            s.position = position_;
            // A hold moves a press but does not start one.
            s.pressHeld = held_;
        } else if (a.verb == "release") {
            if (a.hasPosition) position_ = {a.x, a.y};
            s.position = position_;
            // Must read held_ before it is cleared below, or no release would be reported. With
            // nothing held, none is.
            s.pressReleased = held_;
            s.pressHeld = false;
            held_ = false;
            // Otherwise a tap released early on its own frame would be released again on the next
            // sample.
            releaseNext_ = false;
        } else if (a.verb == "tilt") {
            tilt_ = {a.value, 0, 0};
            tiltSet_ = true;
        } else if (a.verb == "back") {
            s.backKeyDown = true;
        } else if (a.verb == "type") {
            // Appends, so several type lines on one frame run together with no space between them.
            s.typed += a.target;
        } else if (a.verb == "key") {
            if (a.target == "backspace") ++s.backspaces;
            else s.submit = true;
        }
    }
    // Repeated every sample, since a tilt lasts until the next one. The flag lets "tilt 0"
    // override the base source, whose own value stands until the first tilt.
    if (tiltSet_) s.acceleration = tilt_;
    return s;
}

// Splits at the first equals sign, so the value may hold more: "a=b=c" stores "b=c" under "a". An
// empty key is refused, and nothing is stored on failure.
bool ApplyPrefAssignment(Prefs& prefs, const std::string& assignment, std::string& error) {
    auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "--pref needs KEY=VALUE, got \"" + assignment + "\"";
        return false;
    }
    std::string key = assignment.substr(0, eq);
    std::string value = assignment.substr(eq + 1);
    // Tested before the numbers, so a quoted 7 is stored as text. The size check keeps a lone
    // quote mark from serving as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        prefs.SetString(key, value.substr(1, value.size() - 2));
        return true;
    }
    int i = 0;
    // The literal must fill the value and fit an int: with a 32-bit int, 2147483648 overflows here
    // and, having no point or exponent, ends up as a string.
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), i);
    if (!value.empty() && ec == std::errc() && p == value.data() + value.size()) {
        prefs.SetInt(key, i);
        return true;
    }
    float f = 0;
    // Requiring a point or exponent keeps "nan", "0x10" and oversized integers out of the floats,
    // while "1e3" becomes 1000. "name" passes for its e but fails to parse.
    if (value.find_first_of(".eE") != std::string::npos && ParseFloat(value, f)) {
        prefs.SetFloat(key, f);
        return true;
    }
    // An empty value lands here too, so "KEY=" stores an empty string.
    prefs.SetString(key, value);
    return true;
}

nlohmann::json DumpState(Engine& engine) {
    using nlohmann::json;
    json out;
    Scene* scene = engine.scene();
    // Without a scene the name is empty and the object list below is an empty array, so both keys
    // are present either way.
    out["scene"] = scene ? scene->name() : "";
    out["frame"] = engine.time().frameCount();
    out["timeScale"] = engine.time().timeScale();
    out["screen"] = {engine.screen().width(), engine.screen().height()};

    json prefs = json::object();
    // Visiting the stored value keeps its type, so the text "7" and the number 7 look different in
    // the dump.
    for (const auto& [k, v] : engine.prefs().Snapshot()) {
        std::visit([&prefs, &key = k](const auto& x) { prefs[key] = x; }, v);
    }
    out["prefs"] = prefs;

    const DeviceOptions& d = engine.device().values();
    json device{{"masterVolume", d.masterVolume}, {"musicVolume", d.musicVolume},
                {"effectsVolume", d.effectsVolume}, {"vSync", d.vSync},
                {"frameCap", d.frameCap},           {"muteOnFocusLoss", d.muteOnFocusLoss},
                {"reducedMotion", d.reducedMotion}};
    json keys = json::object();
    for (std::size_t i = 0; i < kKeyActions; ++i) keys[KeyActionName(static_cast<KeyAction>(i))] = d.keys[i];
    device["keys"] = std::move(keys);
    if (auto a = engine.device().listening(engine.time().frameCount())) device["listening"] = KeyActionName(*a);
    out["device"] = std::move(device);

    json objects = json::array();
    if (scene) {
        scene->ForEachObject([&](GameObject& o) {
            // An object marked for destruction can still be in the scene's list; it is left out as
            // already gone.
            if (o.destroyed()) return;
            Vec3 p = o.transform().position();
            json j{{"path", o.Path()},
                   {"name", o.name()},
                   {"tag", o.tag()},
                   {"active", o.activeInHierarchy()},
                   {"activeSelf", o.activeSelf()},
                   {"position", {p.x, p.y, p.z}}};
            if (auto* t = o.GetComponent<UIText>()) j["text"] = t->text;
            // An object with both components shows the interface image.
            if (auto* img = o.GetComponent<UIImage>()) j["picture"] = img->sprite;
            else if (auto* sr = o.GetComponent<SpriteRenderer>()) j["picture"] = sr->sprite;
            AddObjectDetails(o, j);
            objects.push_back(std::move(j));
        });
    }
    out["objects"] = std::move(objects);

    json events = json::array();
    for (const auto& e : engine.events().events()) {
        json j{{"frame", e.frame}, {"kind", e.kind}};
        // Fields sit flat beside frame and kind, so a field with one of those names would replace
        // it.
        for (const auto& [k, v] : e.fields) j[k] = v;
        events.push_back(std::move(j));
    }
    out["events"] = std::move(events);
    // Written only when not zero, so its absence means no drops were counted.
    if (engine.events().dropped()) out["eventsDropped"] = engine.events().dropped();
    // Names, texts, store keys and log lines may hold any bytes; the dump is always JSON.
    RepairUtf8(out);
    return out;
}

}  // namespace plat
