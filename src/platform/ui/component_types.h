#pragma once
// Components a screen file may name, each with the fields a file may set. A class lists
// its settable fields once:
//
//   static void Fields(plat::FieldTable<HelmetActions>& f) {
//       f.Field("img", &HelmetActions::img);
//       f.Field("audioScr", &HelmetActions::audioScr);  // a reference: an object path
//   }
//   types.Add<HelmetActions>("HelmetActions");
//
// Values are read with the record reader's rules (numbers, bools, strings, arrays,
// records with Describe), plus [x, y] and [x, y, z] vectors, [r, g, b, a] colours,
// {"name", "length"} clips and references. A reference is an object path in the screen
// ("HUD/Distance", from the screen's top objects) or in the scene ("/GamePlay"); a
// handle to a component takes that component of the object.
#include "platform/core/audio.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/data/json_record.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace plat {

// References met while a screen is read, resolved once every object exists.
class ScreenRefs {
public:
    // `bind` gets the object at `path` (never null) and says what went wrong, or "".
    using Bind = std::function<std::string(GameObject&)>;
    void Add(std::string path, std::string key, Bind bind) {
        pending_.push_back({std::move(path), std::move(key), std::move(bind)});
    }
    struct Pending {
        std::string path, key;
        Bind bind;
    };
    std::vector<Pending>& pending() { return pending_; }

private:
    std::vector<Pending> pending_;
};

namespace fields {

template <class T>
struct IsHandle : std::false_type {};
template <class U>
struct IsHandle<Handle<U>> : std::true_type {
    using Target = U;
};

using Ctx = json::detail::Context;

// Vectors of what the record reader cannot read itself.
template <class T>
struct IsSpecialVector : std::false_type {};
template <class E, class A>
struct IsSpecialVector<std::vector<E, A>>
    : std::bool_constant<IsHandle<E>::value || std::is_same_v<E, Vec2> || std::is_same_v<E, Vec3> ||
                         std::is_same_v<E, AudioClip> || std::is_same_v<E, Color32>> {};

bool ReadVec2(const nlohmann::json& j, Vec2& out, const std::string& path, Ctx& ctx);
bool ReadVec3(const nlohmann::json& j, Vec3& out, const std::string& path, Ctx& ctx);
bool ReadColor(const nlohmann::json& j, Color32& out, const std::string& path, Ctx& ctx);
bool ReadClip(const nlohmann::json& j, AudioClip& out, const std::string& path, Ctx& ctx);

template <class M>
std::string BindHandle(GameObject& o, M& out) {
    using U = typename IsHandle<M>::Target;
    if constexpr (std::is_same_v<U, GameObject>) {
        out = &o;
        return {};
    } else {
        U* c = o.GetComponent<U>();
        if (!c) return "\"" + o.Path() + "\" has no component of the kind this field needs";
        out = c;
        return {};
    }
}

// One value; references are queued on `refs` and bound later through `owner`.
template <class M>
bool Read(const nlohmann::json& j, M& out, const std::string& path, Ctx& ctx, ScreenRefs& refs,
          Handle<Component> owner) {
    if constexpr (std::is_same_v<M, Vec2>) {
        return ReadVec2(j, out, path, ctx);
    } else if constexpr (std::is_same_v<M, Vec3>) {
        return ReadVec3(j, out, path, ctx);
    } else if constexpr (std::is_same_v<M, Color32>) {
        return ReadColor(j, out, path, ctx);
    } else if constexpr (std::is_same_v<M, AudioClip>) {
        return ReadClip(j, out, path, ctx);
    } else if constexpr (IsHandle<M>::value) {
        if (!j.is_string() || j.get_ref<const std::string&>().empty())
            return ctx.Fail(path, "an object path", j);
        // The handle is found again through its component: the vector it sits in may grow.
        M* slot = &out;
        refs.Add(j.get<std::string>(), path, [slot, owner](GameObject& o) -> std::string {
            if (!owner.Get()) return "its component is gone";
            return BindHandle(o, *slot);
        });
        return true;
    } else if constexpr (IsSpecialVector<M>::value) {
        if (!j.is_array()) return ctx.Fail(path, "an array", j);
        out.clear();
        out.resize(j.size());  // sized once, so queued references keep pointing at their slot
        for (std::size_t i = 0; i < j.size(); ++i)
            if (!Read(j[i], out[i], path + "[" + std::to_string(i) + "]", ctx, refs, owner)) return false;
        return true;
    } else {
        static_assert(json::detail::kReadable<M>, "a screen file cannot set a field of this type");
        return json::detail::ReadValue(j, out, path, ctx);
    }
}

}  // namespace fields

template <class T>
class FieldTable {
public:
    using Reader = std::function<bool(const nlohmann::json&, T&, const std::string&, fields::Ctx&, ScreenRefs&)>;

    template <class M>
    FieldTable& Field(std::string name, M T::*member) {
        entries_.push_back({std::move(name), [member](const nlohmann::json& j, T& c, const std::string& path,
                                                     fields::Ctx& ctx, ScreenRefs& refs) {
                                return fields::Read(j, c.*member, path, ctx, refs, Handle<Component>(&c));
                            }});
        return *this;
    }

    struct Entry {
        std::string name;
        Reader read;
    };
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

struct ComponentType {
    std::string name;
    std::function<Component&(GameObject&)> add;
    // Sets the fields present in `values` (unknown keys are errors: a typo in a screen
    // file should be named, not ignored).
    std::function<bool(Component&, const nlohmann::json& values, const std::string& prefix, fields::Ctx&,
                       ScreenRefs&)>
        read;
    std::vector<std::string> fieldNames;
};

class ComponentTypes {
public:
    template <class T>
    void Add(std::string name) {
        static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
        auto table = std::make_shared<FieldTable<T>>();
        if constexpr (requires(FieldTable<T>& f) { T::Fields(f); }) T::Fields(*table);
        ComponentType type;
        type.name = name;
        type.add = [](GameObject& o) -> Component& { return o.AddComponent<T>(); };
        for (const auto& e : table->entries()) type.fieldNames.push_back(e.name);
        type.read = [table](Component& c, const nlohmann::json& values, const std::string& prefix, fields::Ctx& ctx,
                            ScreenRefs& refs) {
            for (auto it = values.begin(); it != values.end(); ++it) {
                if (it.key() == "type") continue;
                const std::string path = prefix + "." + it.key();
                const auto* entry = Find(*table, it.key());
                if (!entry) return ctx.Fail(path, "a field of this component", it.value(), " (no such field)");
                if (!entry->read(it.value(), static_cast<T&>(c), path, ctx, refs)) return false;
            }
            return true;
        };
        types_[std::move(name)] = std::move(type);
    }
    const ComponentType* Find(std::string_view name) const {
        auto it = types_.find(name);
        return it == types_.end() ? nullptr : &it->second;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (const auto& [k, v] : types_) n.push_back(k);
        return n;
    }

private:
    template <class T>
    static const typename FieldTable<T>::Entry* Find(const FieldTable<T>& t, const std::string& key) {
        for (const auto& e : t.entries())
            if (e.name == key) return &e;
        return nullptr;
    }
    std::map<std::string, ComponentType, std::less<>> types_;
};

}  // namespace plat
