#pragma once
// A scene owns its objects and runs their component hooks in creation order, or in the
// order of its update table's groups when it has one.
#include "platform/core/object.h"
#include "platform/core/update_order.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// A template is a builder: every copy runs it afresh, so copies never share state.
struct Template {
    using Builder = std::function<void(GameObject& root)>;
    Template() = default;
    Template(std::string n, Builder b, Vec3 pos = {}, Quat rot = {})
        : name(std::move(n)), build(std::move(b)), position(pos), rotation(rot) {}

    std::string name;
    Builder build;
    Vec3 position;  // where a copy goes when the caller names no place
    Quat rotation;
    explicit operator bool() const { return static_cast<bool>(build); }
};

class Scene {
public:
    // Without an update order every component is in one group: creation order.
    Scene(std::string name, Context& ctx, std::shared_ptr<const UpdateOrder> order = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Context& ctx() const { return ctx_; }

    // A new empty object (a root when parent is null). Its components awake when the
    // builder that made it finishes (see Instantiate) or at the next frame's start.
    GameObject& CreateObject(std::string objectName, GameObject* parent = nullptr);
    // Copies a template at a world position and rotation; returns the copy's root.
    GameObject& Instantiate(const Template& t, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);
    GameObject& Instantiate(const Template& t) { return Instantiate(t, t.position, t.rotation); }
    // Runs Awake on every component made so far that has not had it (scene builders
    // call this once, templates get it from Instantiate).
    void AwakePending();

    void Destroy(GameObject& object);
    void Destroy(Component& component);

    const GameObject::ChildList& roots() const { return roots_; }
    GameObject* FindRoot(std::string_view name) const;
    // "/Root/Child/Leaf" from the roots, or a bare name searched depth first. For tools
    // and tests: game components get their references from the scene builder.
    GameObject* Find(std::string_view pathOrName) const;
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;
    std::size_t objectCount() const;

    // Per-type lists of platform components, kept by the components themselves.
    // Each type's list sits at a number the type draws once: ray casts and passes ask for
    // them many times a frame, which a look-up by type name made cost more than the walk.
    template <class T>
    std::vector<T*>& Registry() {
        static const std::size_t id = NextRegistryId();
        if (id >= registries_.size()) registries_.resize(id + 1);
        auto& slot = registries_[id];
        if (!slot) slot = std::make_unique<TypedList<T>>();
        return static_cast<TypedList<T>*>(slot.get())->items;
    }

    // Changes whenever a collider or a rigidbody comes or goes or an object changes
    // parent: which colliders each root's tree holds, and which of them move, are then as
    // they were (see GameObject::shapeVersion).
    // Drawn from one count for all scenes, so a scene made where another was never shows
    // a version the other had: what was worked out for the old one cannot pass for new.
    std::uint32_t treesVersion() const { return treesVersion_; }
    void TreesChanged() { treesVersion_ = NextTreesVersion(); }
    // Changes whenever an object is made, removed, renamed or changes parent: an object
    // found by its path from another is the one the path names until then.
    std::uint32_t pathsVersion() const { return pathsVersion_; }
    void PathsChanged() { ++pathsVersion_; }
    // Changes whenever the interface layout may place an element elsewhere for a reason
    // its elements' and groups' own values do not show: an element or a layout group
    // comes or goes, an object in a layout group is switched or destroyed. With
    // pathsVersion (the tree's shape), what ResolveLayout compares before it works.
    std::uint32_t layoutVersion() const { return layoutVersion_; }
    void LayoutChanged() { ++layoutVersion_; }

    // ---- frame phases, called by the engine in its fixed order ----
    void RunStart();
    void RunUpdate();
    void RunPreRender();
    void RunDestroy();
    // Components with an update of their own, in update order: one list per group of the
    // update table (one list without a table), creation order inside each; destroyed ones
    // read null until compaction.
    const std::vector<std::vector<Component*>>& updateLists() const { return updateLists_; }
    const UpdateOrder* updateOrder() const { return order_.get(); }

private:
    friend class GameObject;
    friend class Component;
    struct ListBase {
        virtual ~ListBase() = default;
    };
    template <class T>
    struct TypedList : ListBase {
        std::vector<T*> items;
    };

    // A component was added, enabled or had its object switched on or re-parented: one
    // waiting to start may be able to now. Until then the start phase has nothing to do.
    void StartsMayBeDue() { startsDue_ = true; }
    void Register(Component* c);
    void Unregister(Component* c);
    void DestroyNow(GameObject& object);

    std::string name_;
    Context& ctx_;
    std::shared_ptr<const UpdateOrder> order_;
    GameObject::ChildList roots_;
    // Sized once from the table, so a group's list can be walked while others grow.
    std::vector<std::vector<Component*>> updateLists_;
    // The same, holding only the components whose class has a pre-render hook.
    std::vector<std::vector<Component*>> preRenderLists_;
    std::vector<Component*> unstarted_;  // not yet awake or started, in creation order
    std::vector<GameObject*> doomedObjects_;
    std::vector<Component*> doomedComponents_;
    // Kept between frames so that marking and removing reuse their memory.
    std::vector<GameObject*> removingObjects_;
    std::vector<Component*> removingComponents_;
    std::vector<GameObject*> markWalk_;
    std::vector<GameObject*> removeWalk_;
    std::uint32_t treesVersion_ = NextTreesVersion();
    std::uint32_t pathsVersion_ = 0;
    std::uint32_t layoutVersion_ = 0;
    bool compactNeeded_ = false;
    bool startsDue_ = false;
    bool tearingDown_ = false;
    static std::size_t NextRegistryId();
    static std::uint32_t NextTreesVersion();
    std::vector<std::unique_ptr<ListBase>> registries_;  // by the type's number
};

// Scene-wide destruction helpers in the engines' familiar shape.
inline void Destroy(GameObject& o) { o.scene().Destroy(o); }
void Destroy(Component& c);

}  // namespace plat
