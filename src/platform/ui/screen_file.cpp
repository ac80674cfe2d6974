/*
 * Turns a JSON screen description into live scene objects and reports the first mistake with the
 * file and key where it occurred. LoadScreen reads the text and BuildScreen parses it, then a
 * Builder works in two passes: BuildList and BuildObject create the tree and its components,
 * calling each other for children, and ResolveRefs afterwards connects references and UI calls
 * that name objects by path. The Builder's methods share one error context, and a false or null
 * result travels straight up to BuildScreen, which destroys what was made. CheckScreen runs the
 * same load in a scratch scene to validate a file. The readers in `fields` convert single JSON
 * values and leave their output untouched on failure.
 */
#include "platform/ui/screen_file.h"

#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/log.h"
#include "platform/core/render.h"
#include "platform/core/ui.h"

#include <fmt/format.h>

#include <initializer_list>
#include <set>

namespace plat {

namespace fields {

namespace {
// Demands exactly `n` numbers; integers are accepted as well as fractions. `out` may be partly
// written when a later element fails, so callers pass a local array and copy it to the real field
// after success. An element error carries its index, such as "pos[1]".
bool ReadFloats(const nlohmann::json& j, float* out, std::size_t n, const std::string& path, Ctx& ctx,
                std::string_view what) {
    if (!j.is_array() || j.size() != n) return ctx.Fail(path, what, j);
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return ctx.Fail(path + "[" + std::to_string(i) + "]", "a number", j[i]);
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace

bool ReadVec2(const nlohmann::json& j, Vec2& out, const std::string& path, Ctx& ctx) {
    float v[2];
    if (!ReadFloats(j, v, 2, path, ctx, "[x, y]")) return false;
    out = {v[0], v[1]};
    return true;
}

bool ReadVec3(const nlohmann::json& j, Vec3& out, const std::string& path, Ctx& ctx) {
    float v[3];
    if (!ReadFloats(j, v, 3, path, ctx, "[x, y, z]")) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

// Alpha starts at 255, so [255, 0, 0] gives an opaque red, while [255, 0, 0, 128] overwrites the
// fourth value.
bool ReadColor(const nlohmann::json& j, Color32& out, const std::string& path, Ctx& ctx) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return ctx.Fail(path, "[r, g, b] or [r, g, b, a]", j);
    std::uint8_t c[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < j.size(); ++i) {
        // The range is tested on 64-bit values before narrowing; otherwise 256 would wrap to 0 in
        // a byte and pass unnoticed. A fraction such as 0.5 fails the integer test, so colours
        // written as 0 to 1 fractions are rejected.
        if (!j[i].is_number_integer() || j[i].get<std::int64_t>() < 0 || j[i].get<std::int64_t>() > 255)
            return ctx.Fail(path + "[" + std::to_string(i) + "]", "an int from 0 to 255", j[i]);
        c[i] = static_cast<std::uint8_t>(j[i].get<int>());
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// A plain string is shorthand for a clip of length 1. The object form fills a local clip and moves
// it to `out` at the end, so an error midway leaves the caller's clip as it was.
bool ReadClip(const nlohmann::json& j, AudioClip& out, const std::string& path, Ctx& ctx) {
    if (j.is_string()) {
        out = {j.get<std::string>(), 1.0f};
        return true;
    }
    if (!j.is_object()) return ctx.Fail(path, "a clip name or {\"name\", \"length\"}", j);
    AudioClip c;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string p = path + "." + it.key();
        if (it.key() == "name") {
            if (!json::detail::ReadValue(it.value(), c.name, p, ctx)) return false;
        } else if (it.key() == "length") {
            if (!json::detail::ReadValue(it.value(), c.length, p, ctx)) return false;
            // Written as a negated comparison so that a NaN would fail too, not just zero and
            // negative lengths.
            if (!(c.length > 0)) return ctx.Fail(p, "a length above 0", it.value());
        } else {
            return ctx.Fail(p, "\"name\" or \"length\"", it.value(), " (no such key)");
        }
    }
    out = std::move(c);
    return true;
}

}  // namespace fields

// Walks one path segment at a time. For "HUD/Distance" the first segment "HUD" is matched against
// the roots, then the prefix is cut off and "Distance" is looked up among that object's children.
// With no slash left the loop ends and the current object is the answer; a segment that is not
// found makes `cur` null and stops the walk early.
GameObject* LoadedScreen::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    GameObject* cur = nullptr;
    for (GameObject* r : roots)
        if (r && r->name() == first) cur = r;
    // When the last slash is gone, `slash` is npos and substr takes the whole remainder, so the
    // final segment needs no special case.
    while (cur && slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
        slash = path.find('/');
        cur = cur->FindChild(path.substr(0, slash));
    }
    return cur;
}

namespace {

using Json = nlohmann::json;
using Ctx = plat::json::detail::Context;

// Holds the state of one build. Run BuildList first and ResolveRefs second, because the paths can
// point to objects that come later in the file. After a failure the error text is in `error()` and
// the objects created so far are in `made_`.
class Builder {
public:
    // The environment is kept as a reference and the file name is passed on as a view, so both
    // must outlive the builder.
    Builder(Scene& scene, const ScreenEnv& env, std::string_view file) : scene_(scene), env_(env), ctx_{file, {}} {}

    // Builds one level of siblings in file order and stops at the first failure. `names` lives for
    // this one list, so two objects may share a name under different parents but not side by side.
    // `out` is null for nested lists, which keeps the screen's roots to the top objects.
    bool BuildList(const Json& list, GameObject* parent, const std::string& path, std::vector<GameObject*>* out) {
        if (!list.is_array()) return ctx_.Fail(path, "an array of objects", list);
        std::set<std::string, std::less<>> names;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string p = path + "[" + std::to_string(i) + "]";
            GameObject* made = BuildObject(list[i], parent, p, names);
            if (!made) return false;
            if (out) out->push_back(made);
        }
        return true;
    }

    // Second pass, run when the whole tree exists. A path that begins with "/" is looked up in the
    // entire scene, so it can reach objects outside this screen; other paths start at the screen's
    // own roots, not at the object that holds the reference.
    bool ResolveRefs(const LoadedScreen& screen) {
        for (auto& ref : refs_.pending()) {
            GameObject* o = ref.path.front() == '/' ? scene_.Find(ref.path) : screen.Find(ref.path);
            if (!o) return ctx_.Fail(ref.key, "the path of an object", Json(ref.path), " (there is none)");
            // `bind` answers with the reason for a refusal, or an empty string when it accepted
            // the object. The reason is added to the error, so a path that exists but leads to an
            // unsuitable object reads differently from a missing one.
            if (std::string why = ref.bind(*o); !why.empty()) return ctx_.Fail(ref.key, "a suitable object", Json(ref.path), " (" + why + ")");
        }
        for (auto& call : calls_) {
            // An empty path means the object carrying the call. That case is tested first because
            // front() must not be called on an empty string.
            GameObject* o = call.path.empty()       ? call.self
                            : call.path.front() == '/' ? scene_.Find(call.path)
                                                       : screen.Find(call.path);
            if (!o) return ctx_.Fail(call.key, "the path of an object", Json(call.path), " (there is none)");
            call.slot->target = o;
        }
        return true;
    }

    std::string& error() { return ctx_.error; }

private:
    // A UI call whose target still has to be found. `key` is its place in the file for error text,
    // `self` the object that carries it. `slot` points into a component, so that component must
    // stay at its address until ResolveRefs has written the target.
    struct PendingCall {
        std::string path, key;
        GameObject* self;
        UICall* slot;
    };

    // Keys of a section must be among `allowed`: a typo is named, not ignored.
    bool OnlyKeys(const Json& j, const std::string& path, std::initializer_list<std::string_view> allowed) {
        // Only surplus keys fail here. Absent ones pass, and the readers that follow leave the
        // defaults in place for them.
        if (!j.is_object()) return ctx_.Fail(path, "an object", j);
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (auto a : allowed) known = known || it.key() == a;
            if (!known) {
                std::string list;
                for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
                return ctx_.Fail(path + "." + it.key(), "one of the keys " + list, it.value(), " (no such key)");
            }
        }
        return true;
    }

    // Reads an optional key: when it is absent the call succeeds and `out` keeps its value, so
    // callers set their defaults beforehand. A caller that must know whether the key was given has
    // to ask contains() itself.
    template <class M>
    bool Get(const Json& j, std::string_view key, M& out, const std::string& path) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        // A throwaway list, since fields read this way are plain values. Object references go
        // through `refs_` in Components; anything recorded here would be lost on return.
        ScreenRefs none;
        return fields::Read(*it, out, path + "." + std::string(key), ctx_, none, Handle<Component>());
    }

    // Accepts two forms. "Close" calls that method on the object itself; {"target": "HUD/Panel",
    // "method": "Close"} names another object and may add an "arg". The method name is stored at
    // once, while the target waits in `calls_` for ResolveRefs. An empty method name is an error
    // in both forms.
    bool ReadCall(const Json& j, const std::string& path, GameObject& self, UICall& slot) {
        if (j.is_string()) {
            slot.method = j.get<std::string>();
            calls_.push_back({{}, path, &self, &slot});
            return !slot.method.empty() || ctx_.Fail(path, "a method name", j);
        }
        if (!OnlyKeys(j, path, {"target", "method", "arg"})) return false;
        std::string target;
        if (!Get(j, "target", target, path) || !Get(j, "method", slot.method, path) || !Get(j, "arg", slot.arg, path))
            return false;
        if (slot.method.empty()) return ctx_.Fail(path + ".method", "a method name", j.value("method", Json()));
        calls_.push_back({target, path + ".target", &self, &slot});
        return true;
    }

    // Maps a string to an enum value through the given pairs. An absent key keeps the default. The
    // accepted names are gathered while searching, so a failed search already has its message,
    // such as "row" or "column" or "grid".
    template <class E>
    bool Enum(const Json& j, std::string_view key, E& out, const std::string& path,
              std::initializer_list<std::pair<std::string_view, E>> names) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        std::string list;
        for (const auto& [n, v] : names) {
            if (it->is_string() && it->get_ref<const std::string&>() == n) {
                out = v;
                return true;
            }
            list += (list.empty() ? "" : " or ") + fmt::format("\"{}\"", n);
        }
        return ctx_.Fail(path + "." + std::string(key), list, *it);
    }

    // Turns one of three notations into anchors and offsets, and sets `has` when one was used.
    // Mixing notations is an error, because the later one would silently overwrite the earlier.
    // With none of them, `a` stays at its defaults and `has` stays false.
    bool Placement(const Json& j, const std::string& path, UIAnchors& a, bool& has) {
        if (j.contains("rect")) {
            std::vector<float> r;
            if (!Get(j, "rect", r, path)) return false;
            if (r.size() != 4) return ctx_.Fail(path + ".rect", "[x, y, w, h]", j["rect"]);
            // Position and size become two corners given as anchors, with zero offsets. [0.1, 0.2,
            // 0.5, 0.3] gives the corners (0.1, 0.2) and (0.6, 0.5).
            a = {{r[0], r[1]}, {r[0] + r[2], r[1] + r[3]}, {}, {}};
            has = true;
        }
        if (j.contains("anchor") || j.contains("size") || j.contains("pos") || j.contains("pivot")) {
            // Any of the four may be the one beside "rect": name the first that is there.
            if (has)
                for (const char* key : {"anchor", "size", "pos", "pivot"})
                    if (j.contains(key))
                        return ctx_.Fail(path + "." + key, fmt::format("no \"{}\" beside \"rect\"", key), j.at(key));
            // Without "anchor" and "pivot" the object is centred on the middle of its parent. An
            // omitted "size" or "pos" keeps the default Vec2.
            Vec2 anchor{0.5f, 0.5f}, size, pos, pivot{0.5f, 0.5f};
            if (!Get(j, "anchor", anchor, path) || !Get(j, "size", size, path) || !Get(j, "pos", pos, path) ||
                !Get(j, "pivot", pivot, path))
                return false;
            // The lower corner lies pivot times size away from `pos`. Size [200, 100], pos [0, 20]
            // and the default pivot give offsets from (-100, -30) to (100, 70); with pivot [0, 0]
            // they would run from (0, 20) to (200, 120). Both anchors are the same point, so the
            // size does not stretch with the parent.
            const Vec2 lo{pos.x - pivot.x * size.x, pos.y - pivot.y * size.y};
            a = {anchor, anchor, lo, {lo.x + size.x, lo.y + size.y}};
            has = true;
        }
        const bool corners = j.contains("anchorMin") || j.contains("anchorMax") || j.contains("offsetMin") ||
                             j.contains("offsetMax");
        // The raw form writes straight into the anchors. Any of the four keys may be left out and
        // then keeps its UIAnchors default.
        if (corners) {
            if (has) return ctx_.Fail(path + ".anchorMin", "only one way of placing an object", j.value("anchorMin", Json()));
            if (!Get(j, "anchorMin", a.anchorMin, path) || !Get(j, "anchorMax", a.anchorMax, path) ||
                !Get(j, "offsetMin", a.offsetMin, path) || !Get(j, "offsetMax", a.offsetMax, path))
                return false;
            has = true;
        }
        return true;
    }

    // The borders are read into vectors first, so that a wrong count can be reported before
    // anything is copied to the image's own arrays.
    bool Image(const Json& j, const std::string& path, UIImage& img) {
        if (!OnlyKeys(j, path, {"sprite", "color", "fill", "fillAmount", "preserveAspect", "slice", "sliceUv", "raycast"}))
            return false;
        std::vector<float> slice, sliceUv;
        if (!Get(j, "sprite", img.sprite, path) || !Get(j, "color", img.color, path) ||
            !Get(j, "fillAmount", img.fillAmount, path) || !Get(j, "preserveAspect", img.preserveAspect, path) ||
            !Get(j, "raycast", img.raycastTarget, path) || !Get(j, "slice", slice, path) ||
            !Get(j, "sliceUv", sliceUv, path))
            return false;
        if (!Enum(j, "fill", img.fillMethod, path,
                  {{"horizontal", UIImage::Fill::Horizontal}, {"vertical", UIImage::Fill::Vertical},
                   {"radial", UIImage::Fill::Radial}}))
            return false;
        if (j.contains("slice") && slice.size() != 4) return ctx_.Fail(path + ".slice", "[left, bottom, right, top]", j["slice"]);
        if (j.contains("sliceUv")) {
            if (sliceUv.size() != 4) return ctx_.Fail(path + ".sliceUv", "[left, bottom, right, top]", j["sliceUv"]);
            // A limit of 0.5 per side keeps opposite borders from crossing: left and right
            // together reach at most 1, the full width of the texture.
            for (float f : sliceUv)
                if (f < 0 || f > 0.5f) return ctx_.Fail(path + ".sliceUv", "fractions from 0 to 0.5", j["sliceUv"]);
        }
        // The size test in the loop condition skips the copy when the key is absent and the vector
        // is empty, which leaves the image's default borders.
        for (std::size_t i = 0; i < 4 && slice.size() == 4; ++i) img.slice[i] = slice[i];
        for (std::size_t i = 0; i < 4 && sliceUv.size() == 4; ++i) img.sliceUv[i] = sliceUv[i];
        return true;
    }

    bool Text(const Json& j, const std::string& path, UIText& t) {
        if (!OnlyKeys(j, path, {"text", "size", "color", "align", "valign", "bold", "wrap"})) return false;
        // The file gives sizes in units of the reference height, while UIText stores a fraction of
        // it. The default is converted to file units first, so an absent "size" comes back
        // unchanged after the division below.
        float size = t.fontSize * kUiReferenceHeight;
        if (!Get(j, "text", t.text, path) || !Get(j, "size", size, path) || !Get(j, "color", t.color, path) ||
            !Get(j, "bold", t.bold, path) || !Get(j, "wrap", t.wrap, path))
            return false;
        if (!(size > 0)) return ctx_.Fail(path + ".size", "a size above 0", j["size"]);
        t.fontSize = size / kUiReferenceHeight;
        return Enum(j, "align", t.align, path,
                    {{"left", UIText::Align::Left}, {"center", UIText::Align::Center}, {"right", UIText::Align::Right}}) &&
               Enum(j, "valign", t.valign, path,
                    {{"top", UIText::VAlign::Top}, {"middle", UIText::VAlign::Middle}, {"bottom", UIText::VAlign::Bottom}});
    }

    // The order matters: the range and the whole-number flag are read before SetValue, so the
    // value is applied against the final settings. "onChanged" is read after it, so the starting
    // value is set before the file's handler is filled in.
    bool Slider(const Json& j, const std::string& path, GameObject& o, UISlider& s) {
        if (!OnlyKeys(j, path, {"min", "max", "value", "whole", "onChanged", "fillColor", "backColor", "backSprite",
                                "fillSprite", "handleSprite", "interactable"}))
            return false;
        float value = 0;
        if (!Get(j, "min", s.minValue, path) || !Get(j, "max", s.maxValue, path) || !Get(j, "value", value, path) ||
            !Get(j, "whole", s.wholeNumbers, path) || !Get(j, "fillColor", s.fillColor, path) ||
            !Get(j, "backColor", s.backColor, path) || !Get(j, "backSprite", s.backSprite, path) ||
            !Get(j, "fillSprite", s.fillSprite, path) || !Get(j, "handleSprite", s.handleSprite, path) ||
            !Get(j, "interactable", s.interactable, path))
            return false;
        // Tests the combined result of file and defaults, so giving just "min" can fail against
        // the default maximum. The message then shows that default as the offending value. Equal
        // limits are refused as well, leaving a range that is not empty.
        if (!(s.maxValue > s.minValue)) return ctx_.Fail(path + ".max", "a value above \"min\"", j.value("max", Json(s.maxValue)));
        s.SetValue(value);
        if (j.contains("onChanged")) return ReadCall(j["onChanged"], path + ".onChanged", o, s.changed);
        return true;
    }

    // The length limit is checked after reading, so it covers the default and the file's value
    // alike. Both ends, 1 and 4096, are allowed.
    bool Input(const Json& j, const std::string& path, GameObject& o, UIInputField& f) {
        if (!OnlyKeys(j, path, {"text", "placeholder", "maxLength", "password", "onSubmit", "backSprite", "textColor",
                                "placeholderColor"}))
            return false;
        if (!Get(j, "text", f.text, path) || !Get(j, "placeholder", f.placeholder, path) ||
            !Get(j, "maxLength", f.maxLength, path) || !Get(j, "password", f.password, path) ||
            !Get(j, "backSprite", f.backSprite, path) || !Get(j, "textColor", f.textColor, path) ||
            !Get(j, "placeholderColor", f.placeholderColor, path))
            return false;
        if (f.maxLength == 0 || f.maxLength > 4096)
            return ctx_.Fail(path + ".maxLength", "a length from 1 to 4096", j["maxLength"]);
        if (j.contains("onSubmit")) return ReadCall(j["onSubmit"], path + ".onSubmit", o, f.submitted);
        return true;
    }

    // Adds the button itself, unlike Image or Text, which get a component from BuildObject. The
    // clickable area comes from the UI element that BuildObject prepared on the same object.
    bool Button(const Json& j, const std::string& path, GameObject& o) {
        if (!OnlyKeys(j, path, {"onClick", "pressScale", "interactable"})) return false;
        auto& b = o.AddComponent<UIButton>();
        if (!Get(j, "pressScale", b.pressedScale, path) || !Get(j, "interactable", b.interactable, path)) return false;
        if (j.contains("onClick")) return ReadCall(j["onClick"], path + ".onClick", o, b.click);
        return true;
    }

    bool Toggle(const Json& j, const std::string& path, GameObject& o) {
        if (!OnlyKeys(j, path, {"isOn", "onSprite", "offSprite", "onChanged", "interactable"})) return false;
        auto& t = o.AddComponent<UIToggle>();
        bool on = false;
        if (!Get(j, "isOn", on, path) || !Get(j, "onSprite", t.onSprite, path) ||
            !Get(j, "offSprite", t.offSprite, path) || !Get(j, "interactable", t.interactable, path))
            return false;
        // The state goes through SetIsOn instead of a field, after both sprites are known and
        // before "onChanged" is filled in.
        t.SetIsOn(on, false);
        if (j.contains("onChanged")) return ReadCall(j["onChanged"], path + ".onChanged", o, t.changed);
        return true;
    }

    bool Window(const Json& j, const std::string& path, GameObject& o) {
        if (!OnlyKeys(j, path, {"dim", "modal"})) return false;
        auto& w = o.AddComponent<UIWindow>();
        return Get(j, "dim", w.dim, path) && Get(j, "modal", w.modal, path);
    }

    // BuildObject runs this before it builds the children, since they check their parent for a
    // layout group to decide whether they need a UI element of their own.
    bool Layout(const Json& j, const std::string& path, GameObject& o) {
        if (!OnlyKeys(j, path, {"kind", "padding", "spacing", "cell", "columns", "skipInactive"})) return false;
        auto& g = o.AddComponent<UILayoutGroup>();
        std::vector<float> padding;
        if (!Get(j, "padding", padding, path) || !Get(j, "spacing", g.spacing, path) || !Get(j, "cell", g.cellSize, path) ||
            !Get(j, "columns", g.columns, path) || !Get(j, "skipInactive", g.skipInactive, path))
            return false;
        if (j.contains("padding")) {
            if (padding.size() != 4) return ctx_.Fail(path + ".padding", "[left, bottom, right, top]", j["padding"]);
            for (std::size_t i = 0; i < 4; ++i) g.padding[i] = padding[i];
        }
        if (g.columns < 1 || g.columns > 64) return ctx_.Fail(path + ".columns", "a count from 1 to 64", j["columns"]);
        return Enum(j, "kind", g.kind, path,
                    {{"row", UILayoutGroup::Kind::Row}, {"column", UILayoutGroup::Kind::Column},
                     {"grid", UILayoutGroup::Kind::Grid}});
    }

    // Takes a graph name alone or an object with "graph" and "speed"; the name is required in both
    // forms.
    bool Animator(const Json& j, const std::string& path, GameObject& o) {
        std::string graph;
        float speed = 1;
        if (j.is_string()) {
            graph = j.get<std::string>();
        } else {
            if (!OnlyKeys(j, path, {"graph", "speed"}) || !Get(j, "graph", graph, path) || !Get(j, "speed", speed, path))
                return false;
        }
        if (graph.empty()) return ctx_.Fail(path, "the name of a graph", j);
        // The `plat::` prefix is needed because the method's own name hides the class inside
        // Builder. Camera has the same need.
        auto& a = o.AddComponent<plat::Animator>();
        a.speed = speed;
        // Without a loader the component is still added, but the graph name is not checked. With
        // one, a graph that does not load fails the whole screen.
        if (env_.graph) {
            auto g = env_.graph(graph);
            if (!g) return ctx_.Fail(path, "a graph that loads", j);
            a.SetGraph(std::move(g));
        }
        return true;
    }

    bool Audio(const Json& j, const std::string& path, GameObject& o) {
        if (!OnlyKeys(j, path, {"clip", "volume", "pitch", "loop", "playOnAwake"})) return false;
        auto& a = o.AddComponent<AudioSource>();
        return Get(j, "clip", a.clip, path) && Get(j, "volume", a.volume, path) && Get(j, "pitch", a.pitch, path) &&
               Get(j, "loop", a.loop, path) && Get(j, "playOnAwake", a.playOnAwake, path);
    }

    bool Camera(const Json& j, const std::string& path, GameObject& o) {
        if (!OnlyKeys(j, path, {"depth", "background", "fieldOfView"})) return false;
        auto& c = o.AddComponent<plat::Camera>();
        return Get(j, "depth", c.depth, path) && Get(j, "background", c.background, path) &&
               Get(j, "fieldOfView", c.fieldOfView, path);
    }

    // "enabled" is read into a local and applied through SetEnabled, after the radius is in place.
    bool Blur(const Json& j, const std::string& path, GameObject& o) {
        if (!OnlyKeys(j, path, {"radius", "enabled"})) return false;
        auto& b = o.AddComponent<BlurEffect>();
        bool enabled = true;
        if (!Get(j, "radius", b.radius, path) || !Get(j, "enabled", enabled, path)) return false;
        b.SetEnabled(enabled);
        return true;
    }

    // Adds components by registered name, in file order, which lets a screen carry types this
    // builder does not know. Without a registry in the environment, any entry here fails as
    // unknown. Each type reads its own keys from the same object that holds "type", and its object
    // references go to `refs_` for the second pass.
    bool Components(const Json& list, const std::string& path, GameObject& o) {
        if (!list.is_array()) return ctx_.Fail(path, "an array of components", list);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string p = path + "[" + std::to_string(i) + "]";
            const Json& c = list[i];
            if (!c.is_object()) return ctx_.Fail(p, "an object with a \"type\"", c);
            auto t = c.find("type");
            if (t == c.end() || !t->is_string()) return ctx_.Fail(p + ".type", "a component name", t == c.end() ? Json() : *t);
            const ComponentType* type = env_.types ? env_.types->Find(t->get<std::string>()) : nullptr;
            if (!type) return ctx_.Fail(p + ".type", "the name of a registered component", *t, " (unknown)");
            Component& made = type->add(o);
            if (!type->read(made, c, p, ctx_, refs_)) return false;
        }
        return true;
    }

    // Creates one object with its components, then its children. The name is checked before
    // anything is created, and on null the caller gives up the whole build. An object may carry
    // several sections at once, for instance an image and a button.
    GameObject* BuildObject(const Json& j, GameObject* parent, const std::string& path,
                            std::set<std::string, std::less<>>& siblings) {
        if (!OnlyKeys(j, path, {"name", "tag", "layer", "active", "rect", "anchor", "size", "pos", "pivot",
                                "anchorMin", "anchorMax", "offsetMin", "offsetMax", "image", "text", "button",
                                "toggle", "slider", "input", "window", "layout", "animator", "audio", "camera", "blur", "components",
                                "children", "note"}))
            return nullptr;
        std::string name;
        if (!Get(j, "name", name, path)) return nullptr;
        // A slash separates path segments, so a name containing one could not be reached by Find.
        // An empty or missing name fails for the same reason.
        if (name.empty() || name.find('/') != std::string::npos) {
            ctx_.Fail(path + ".name", "a name without \"/\"", j.value("name", Json()));
            return nullptr;
        }
        if (!siblings.insert(name).second) {
            ctx_.Fail(path + ".name", "a name no sibling has", j["name"], " (taken: paths must be unique)");
            return nullptr;
        }
        GameObject& o = scene_.CreateObject(name, parent);
        // Recorded at once, so that an error in any later section still leaves the half-built
        // object where the cleanup can find it.
        made_.push_back(&o);
        // From here on the error path includes the name, for example "objects[0](HUD).image",
        // which is easier to find in a file than an index alone.
        const std::string here = path + "(" + name + ")";
        bool active = true;
        std::string tag;
        int layer = 0;
        if (!Get(j, "active", active, here) || !Get(j, "tag", tag, here) || !Get(j, "layer", layer, here)) return nullptr;
        if (!tag.empty()) o.SetTag(tag);
        o.SetLayer(layer);

        UIAnchors anchors;
        bool placed = false;
        if (!Placement(j, here, anchors, placed)) return nullptr;
        // Collects the UI elements on this object, since one placement has to be applied to all of
        // them.
        std::vector<UIElement*> elements;
        if (j.contains("image")) {
            auto& img = o.AddComponent<UIImage>();
            if (!Image(j["image"], here + ".image", img)) return nullptr;
            elements.push_back(&img);
        }
        if (j.contains("text")) {
            auto& t = o.AddComponent<UIText>();
            if (!Text(j["text"], here + ".text", t)) return nullptr;
            elements.push_back(&t);
        }
        if (j.contains("slider")) {
            auto& s = o.AddComponent<UISlider>();
            if (!Slider(j["slider"], here + ".slider", o, s)) return nullptr;
            elements.push_back(&s);
        }
        if (j.contains("input")) {
            auto& f = o.AddComponent<UIInputField>();
            if (!Input(j["input"], here + ".input", o, f)) return nullptr;
            elements.push_back(&f);
        }
        const bool pressable = j.contains("button") || j.contains("toggle");
        // A bare rectangle: a parent to place children in, or a pressable area.
        const bool inLayout = parent && parent->GetComponent<UILayoutGroup>();
        // An object with no visible element still needs a rectangle when it is placed, pressable,
        // laid out by its parent or a container itself. One with just audio or a camera gets none
        // and stays a plain object.
        if (elements.empty() && (placed || pressable || inLayout || j.contains("layout") || j.contains("window"))) {
            auto& e = o.AddComponent<UIElement>();
            e.raycastTarget = pressable;
            elements.push_back(&e);
        }
        // Overrides the image's own "raycast" setting: a button or toggle needs an element that
        // receives presses. The first element is enough, in the order image, text, slider, input.
        if (pressable && !elements.empty()) elements.front()->raycastTarget = true;
        for (UIElement* e : elements) e->SetAnchors(anchors);  // no placement: fill the parent

        if (j.contains("button") && !Button(j["button"], here + ".button", o)) return nullptr;
        if (j.contains("toggle") && !Toggle(j["toggle"], here + ".toggle", o)) return nullptr;
        if (j.contains("window") && !Window(j["window"], here + ".window", o)) return nullptr;
        if (j.contains("layout") && !Layout(j["layout"], here + ".layout", o)) return nullptr;
        if (j.contains("animator") && !Animator(j["animator"], here + ".animator", o)) return nullptr;
        if (j.contains("audio") && !Audio(j["audio"], here + ".audio", o)) return nullptr;
        if (j.contains("camera") && !Camera(j["camera"], here + ".camera", o)) return nullptr;
        if (j.contains("blur") && !Blur(j["blur"], here + ".blur", o)) return nullptr;
        if (j.contains("components") && !Components(j["components"], here + ".components", o)) return nullptr;
        // Children come after the layout section, so `inLayout` sees the group on this object.
        if (j.contains("children") && !BuildList(j["children"], &o, here + ".children", nullptr)) return nullptr;
        // Set last, when the components and children are complete, so the object keeps its initial
        // state while it is being built.
        o.SetActive(active);
        return &o;
    }

public:
    std::vector<GameObject*> made_;

private:
    Scene& scene_;
    const ScreenEnv& env_;
    Ctx ctx_;
    ScreenRefs refs_;
    std::vector<PendingCall> calls_;
};

}  // namespace

// Checks the top-level keys before creating anything, so a misspelt "objects" costs no cleanup.
// "note" is accepted and ignored, which gives authors a place for remarks. All failures after
// parsing meet in the cleanup at the end.
ScreenLoad BuildScreen(Scene& scene, GameObject* parent, std::string_view text, std::string_view file,
                       const ScreenEnv& env) {
    ScreenLoad out;
    out.screen.file = std::string(file);
    auto doc = json::ParseDocument(text, file);
    if (!doc.ok()) {
        out.error = doc.error();
        return out;
    }
    const Json& top = doc.value();
    Builder b(scene, env, file);
    bool ok = true;
    for (auto it = top.begin(); it != top.end() && ok; ++it)
        if (it.key() != "objects" && it.key() != "note") {
            plat::json::detail::Context c{file, {}};
            c.Fail(it.key(), "\"objects\" or \"note\"", it.value(), " (no such key)");
            out.error = c.error;
            ok = false;
        }
    if (ok) {
        auto objects = top.find("objects");
        if (objects == top.end()) {
            out.error = fmt::format("{}: key \"objects\": missing (a screen needs its objects)", file);
            ok = false;
        } else {
            // References are resolved only when the list was built completely; a partial tree
            // would report missing objects that merely had not been reached.
            ok = b.BuildList(*objects, parent, "objects", &out.screen.roots) && b.ResolveRefs(out.screen);
            if (!ok) out.error = b.error();
        }
    }
    if (!ok) {
        // Uses `made_` rather than the roots, because the object that failed was not added to the
        // roots. Just the top objects are passed to Destroy; nested ones have another made object
        // as their parent. The roots are then cleared so the result holds no pointers to destroyed
        // objects.
        for (GameObject* o : b.made_)
            if (!o->parent() || o->parent() == parent) scene.Destroy(*o);
        out.screen.roots.clear();
    }
    return out;
}

// The asset name becomes the file name in messages: "RunInterface" is read as
// "screens/RunInterface". A missing file yields an error result in the same shape as a faulty one,
// so callers test `ok()` alone.
ScreenLoad LoadScreen(Scene& scene, GameObject* parent, const TextAssets& assets, std::string_view name,
                      const ScreenEnv& env) {
    const std::string file = fmt::format("screens/{}", name);
    auto text = assets.LoadText(file);
    if (!text) {
        ScreenLoad out;
        out.error = fmt::format("{}: cannot be read", file);
        return out;
    }
    return BuildScreen(scene, parent, *text, file, env);
}

// A file that does not load gives a single entry, since loading stops at its first error and
// leaves no roots to search. After a successful load the lookups are independent, so all missing
// paths are listed together.
std::vector<std::string> CheckScreen(const TextAssets& assets, std::string_view name, const ScreenEnv& env,
                                     const std::vector<std::string>& lookedUp) {
    std::vector<std::string> problems;
    Context ctx;  // no services: nothing here starts or plays
    // Declared before `load`, so the scene is still alive whenever the loaded roots are used.
    Scene scratch("check", ctx);
    ScreenLoad load = LoadScreen(scratch, nullptr, assets, name, env);
    if (!load.ok()) {
        problems.push_back(load.error);
        return problems;
    }
    for (const auto& path : lookedUp)
        if (!load.screen.Find(path))
            problems.push_back(fmt::format("{}: no object \"{}\", which the game looks up", load.screen.file, path));
    return problems;
}

}  // namespace plat
