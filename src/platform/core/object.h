#pragma once
// Scene objects and components. An object owns its components and children; a scene
// owns its root objects. Destruction is deferred to the end of the frame.
#include "platform/core/context.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/methods.h"
#include "platform/core/pool.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace plat {

class GameObject;
class Scene;
class Collider;
class UIElement;
class UILayoutGroup;

enum class Space { Self, World };

// Local position, rotation and scale, with world values through the parent chain. The
// world values are kept once worked out, until this transform or one above it changes:
// they are read far more often than written (every collider, every ray, every frame).
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    // A setter given the value already there changes nothing, so what is kept stays kept:
    // animation tracks write their values every frame, most of them holding still.
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        if (SameBits(p, localPosition_)) return;
        localPosition_ = p;
        Moved();
    }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat r) { Turned(r.Normalized()); }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        if (SameBits(s, localScale_)) return;
        localScale_ = s;
        Moved();
    }

    Vec3 position() const { return World().position; }
    void SetPosition(Vec3 world);
    Quat rotation() const { return World().rotation; }
    void SetRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    Vec3 lossyScale() const { return World().scale; }
    Mat4 LocalToWorld() const;

    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }

    // Moves along the object's own axes (Self) or the world axes.
    void Translate(Vec3 delta, Space space = Space::Self);
    // Turns by Euler degrees about the object's own axes (Self) or the world axes.
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

private:
    friend class GameObject;  // re-parenting moves a transform too
    // Bit for bit, so that 0 and -0 differ and a NaN equals itself: skipping a write
    // must leave exactly what the write would have.
    template <class V>
    static bool SameBits(const V& a, const V& b) {
        return std::memcmp(&a, &b, sizeof(V)) == 0;
    }
    // The local rotation becomes `r` (normalised already), from anything but Euler angles.
    void Turned(Quat r);
    // The local values changed: the world values below go, and below a root the tree's
    // shape changed too (see GameObject::shapeVersion).
    void Moved();
    // This transform's world values, or its parent's, changed: this and everything below
    // it work theirs out again when next asked.
    void Invalidate();

    struct WorldValues {
        Vec3 position;
        Quat rotation;
        Vec3 scale{1, 1, 1};
    };
    // Worked out from the parent's, which are worked out first: so while a transform's
    // values are kept, so are those of every transform above it.
    const WorldValues& World() const {
        if (!worldKept_) Recompute();
        return world_;
    }
    void Recompute() const;

    GameObject& owner_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    // The Euler angles the local rotation was last made from, while it still is: setting
    // the same angles again then costs no trigonometry.
    Vec3 eulerSource_;
    bool eulerKnown_ = false;
    mutable WorldValues world_;
    mutable bool worldKept_ = false;
};

// Components and objects come from the object pool: a set spawn makes hundreds of each.
class Component : public Tracked, public PoolAllocated {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    Context& ctx() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;
    // Marked for destruction, itself or with its object.
    bool destroyed() const;
    bool started() const { return started_; }
    template <class T>
    T* GetComponent() const;

    // The class name, for log lines and dumps.
    virtual std::string TypeName() const;
    virtual const MethodTable& Methods() const;

    // Calls one of this class's registered methods after `delay` seconds of scaled time.
    // Returns false (with a log line) when the name is not registered.
    bool Invoke(std::string_view method, float delay);
    void CancelInvokes();

    // ---- hooks, called by the engine ----
    virtual void Awake() {}  // once, when created (after its template is built), before Start
    virtual void Start() {}  // once, at the start of the first frame it is active in
    virtual void Update() {}
    virtual void OnPressBegan() {}     // the primary press began on this object
    virtual void OnPressReleased() {}  // the press that began on this object was released
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnCollisionExit(Collider& /*other*/) {}
    virtual void OnPreRender() {}  // after animation, before the picture is drawn
    virtual void OnDestroy() {}
    // The state worth seeing in a dump, as name/value pairs appended to `out`. Only the
    // dump calls it; most components have nothing to add.
    using DescribedValue = std::variant<bool, int, float, std::string>;
    using Description = std::vector<std::pair<std::string, DescribedValue>>;
    virtual void Describe(Description& /*out*/) const {}

protected:
    // Platform components register with their scene's systems here.
    virtual void OnAttach() {}
    virtual void OnDetach() {}

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool hasPreRender_ = false;    // its class has an OnPreRender of its own
    bool hasUpdate_ = false;       // its class has an Update of its own
    std::size_t updateGroup_ = 0;  // which of the scene's update lists holds it
    std::size_t sceneIndex_ = 0;   // its position in that list
};

// Base for components that register methods by name: declare
//   static plat::MethodTable DeclareMethods();
// in the derived class to publish them.
template <class Derived>
class Behaviour : public Component {
public:
    static MethodTable DeclareMethods() { return {}; }
    const MethodTable& Methods() const override {
        static const MethodTable table = Derived::DeclareMethods();
        return table;
    }
};

class GameObject : public Tracked, public PoolAllocated {
public:
    // Every object keeps these lists, and a set spawn makes hundreds of objects: their
    // storage comes from the object pool too.
    using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;
    using ChildList = std::vector<std::unique_ptr<GameObject>, PoolAllocator<std::unique_ptr<GameObject>>>;

    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) {
        if (l == layer_) return;
        layer_ = l;
        ShapeChanged();
    }

    // On a root: changes whenever something in its tree moves relative to it, changes
    // layer, or a box collider in it changes centre or size. What a system worked out from
    // the tree's shape holds until then, wherever the root itself goes (ray casts keep
    // their colliders' bounds this way while the track slides by).
    std::uint32_t shapeVersion() const { return shapeVersion_; }
    // The root's shapeVersion as this object's own change of shape left it: so a system
    // that kept what it worked out at root version v redoes only the objects with an
    // ancestor or themselves stamped after v. An object that changes root carries the
    // old root's stamp, which at worst has it redone more often than needed.
    std::uint32_t shapeStamp() const { return shapeStamp_; }
    // Bumps the root's shapeVersion and stamps this object with it.
    void ShapeChanged();

    bool activeSelf() const { return active_; }
    // Kept once worked out, until this object or one above it is switched or re-parented:
    // every component's every hook asks it.
    bool activeInHierarchy() const {
        if (!activityKept_) RecomputeActivity();
        return activeInHierarchy_;
    }
    void SetActive(bool active) {
        if (active == active_) return;
        active_ = active;
        ActivityChanged();
    }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return scene_; }
    bool destroyed() const { return destroyed_; }

    GameObject* parent() const { return parent_; }
    const ChildList& children() const { return children_; }
    // Re-parents; with worldPositionStays the world position and rotation are kept.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    GameObject& CreateChild(std::string childName);
    GameObject* FindChild(std::string_view childName) const;       // direct children
    GameObject* FindDescendant(std::string_view childName) const;  // depth first
    std::string Path() const;                                      // "/Root/Child"
    // The path's length, and the path written to `out` (that many chars), for callers
    // that keep it on the stack.
    std::size_t PathLength() const;
    void WritePath(char* out) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        // Few classes have a pre-render hook, and not most an update: the scene calls only
        // theirs. A class that does not override a hook names Component's own.
        c->hasPreRender_ = !std::is_same_v<decltype(&T::OnPreRender), void (Component::*)()>;
        c->hasUpdate_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const ComponentList& components() const { return components_; }
    // Changes whenever a component is added here or removed, so what a system worked out
    // from this object's components holds until then.
    std::uint32_t componentsVersion() const { return componentsVersion_; }

    // Calls the first component here that registered `method` (animation events and
    // loosely coupled windows use this). False when none has it.
    bool SendMessage(std::string_view method, const std::string& arg = {});

    // The interface parts here, kept by those components as they come and go, so the
    // layout pass never searches: the first element, how many there are, the layout group.
    UIElement* uiElement() const { return uiElement_; }
    int uiElementCount() const { return uiElements_; }
    UILayoutGroup* uiLayout() const { return uiLayout_; }
    // How many windows are here: presses are placed without a search on other objects.
    int uiWindowCount() const { return uiWindows_; }

private:
    friend class Scene;
    friend class Component;
    friend class UIElement;
    friend class UILayoutGroup;
    friend class UIWindow;
    void Attach(std::unique_ptr<Component> c);
    void RecomputeActivity() const;
    void ActivityChanged();

    Scene& scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    mutable bool activeInHierarchy_ = true;
    mutable bool activityKept_ = false;  // while kept, so is every ancestor's
    bool destroyed_ = false;  // marked; gone at the end of the frame
    std::uint8_t uiElements_ = 0;
    std::uint8_t uiWindows_ = 0;
    std::uint32_t componentsVersion_ = 0;
    std::uint32_t shapeVersion_ = 0;
    std::uint32_t shapeStamp_ = 0;
    UIElement* uiElement_ = nullptr;
    UILayoutGroup* uiLayout_ = nullptr;
    GameObject* parent_ = nullptr;
    Transform transform_{*this};
    ComponentList components_;
    ChildList children_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

// Here rather than in the source file: asked for every component every frame, and for
// every collider by every ray.
inline bool Component::destroyed() const { return destroyed_ || owner_->destroyed(); }

inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed() && owner_->activeInHierarchy();
}

}  // namespace plat
