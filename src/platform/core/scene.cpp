#include "platform/core/scene.h"

#include "platform/core/log.h"

#include <algorithm>
#include <atomic>
#include <typeinfo>

namespace plat {
namespace {

// Between copies of templates (a set, the hero) objects come and go by themselves (a
// blood splash, a shot): the update lists grow when a template is copied, so that those
// find room in the middle of a frame.
constexpr std::size_t kRoomBetweenCopies = 64;

void KeepRoom(std::vector<Component*>& list) {
    if (list.capacity() < list.size() + kRoomBetweenCopies)
        list.reserve(2 * list.size() + kRoomBetweenCopies);
}

}  // namespace

std::size_t Scene::NextRegistryId() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

std::uint32_t Scene::NextTreesVersion() {
    static std::atomic<std::uint32_t> next{0};
    return ++next;
}

Scene::Scene(std::string name, Context& ctx, std::shared_ptr<const UpdateOrder> order)
    : name_(std::move(name)), ctx_(ctx), order_(std::move(order)),
      updateLists_(order_ ? order_->groupCount() : 1), preRenderLists_(updateLists_.size()) {
    // Objects and components are marked for destruction in the middle of a frame (a
    // soldier's parts as it is shot): room for more than a frame marks, made now.
    constexpr std::size_t kMarkedInAFrame = 64;
    for (auto* list : {&doomedObjects_, &removingObjects_, &markWalk_, &removeWalk_})
        list->reserve(kMarkedInAFrame);
    for (auto* list : {&doomedComponents_, &removingComponents_}) list->reserve(kMarkedInAFrame);
}

Scene::~Scene() {
    tearingDown_ = true;
    ForEachObject([](GameObject& o) {
        for (auto& c : o.components_) c->OnDestroy();
    });
    roots_.clear();
}

GameObject& Scene::CreateObject(std::string objectName, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(objectName));
    GameObject& ref = *obj;
    ref.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(obj));
    PathsChanged();
    return ref;
}

GameObject& Scene::Instantiate(const Template& t, Vec3 position, Quat rotation, GameObject* parent) {
    GameObject& root = CreateObject(t.name, parent);
    if (t.build) t.build(root);
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);
    AwakePending();
    for (auto* lists : {&updateLists_, &preRenderLists_})
        for (std::vector<Component*>& list : *lists) KeepRoom(list);
    KeepRoom(unstarted_);
    return root;
}

void Scene::AwakePending() {
    // Index loop: an Awake may create objects, which join the pending list.
    for (std::size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        if (!c || c->awoken_ || c->destroyed() || !c->owner_->activeInHierarchy()) continue;
        c->awoken_ = true;
        c->Awake();
    }
}

void Scene::Destroy(GameObject& object) {
    if (object.destroyed_ || tearingDown_) return;
    LayoutChanged();  // a layout group's cells skip the destroyed at once
    // Mark the whole subtree so that its components stop receiving calls at once.
    std::vector<GameObject*>& stack = markWalk_;
    stack.assign(1, &object);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    doomedObjects_.push_back(&object);
}

void Scene::Destroy(Component& component) {
    if (component.destroyed_ || tearingDown_) return;
    component.destroyed_ = true;
    doomedComponents_.push_back(&component);
}

void Destroy(Component& c) { c.scene().Destroy(c); }

void Scene::Register(Component* c) {
    // Once per component: AddComponent has finished constructing it, so typeid sees the
    // class that was added, not a base.
    const std::size_t group = order_ ? order_->GroupOf(std::type_index(typeid(*c))) : 0;
    c->updateGroup_ = group;
    if (c->hasUpdate_) {
        std::vector<Component*>& list = updateLists_[group];
        c->sceneIndex_ = list.size();
        list.push_back(c);
    }
    if (c->hasPreRender_) preRenderLists_[group].push_back(c);
    unstarted_.push_back(c);
    startsDue_ = true;
}

void Scene::Unregister(Component* c) {
    std::vector<Component*>& list = updateLists_[c->updateGroup_];
    if (c->hasUpdate_ && c->sceneIndex_ < list.size() && list[c->sceneIndex_] == c) {
        list[c->sceneIndex_] = nullptr;
        compactNeeded_ = true;
    }
    if (c->hasPreRender_) {
        std::vector<Component*>& pre = preRenderLists_[c->updateGroup_];
        std::replace(pre.begin(), pre.end(), c, static_cast<Component*>(nullptr));
        compactNeeded_ = true;
    }
    if (!c->started_)
        for (auto& p : unstarted_)
            if (p == c) p = nullptr;
}

GameObject* Scene::FindRoot(std::string_view name) const {
    for (const auto& r : roots_)
        if (r->name() == name) return r.get();
    return nullptr;
}

GameObject* Scene::Find(std::string_view pathOrName) const {
    if (pathOrName.empty()) return nullptr;
    if (pathOrName.front() != '/') {
        for (const auto& r : roots_) {
            if (r->name() == pathOrName) return r.get();
            if (auto* d = r->FindDescendant(pathOrName)) return d;
        }
        return nullptr;
    }
    GameObject* cur = nullptr;
    std::size_t pos = 1;
    while (pos <= pathOrName.size()) {
        std::size_t next = pathOrName.find('/', pos);
        if (next == std::string_view::npos) next = pathOrName.size();
        std::string_view part = pathOrName.substr(pos, next - pos);
        cur = cur ? cur->FindChild(part) : FindRoot(part);
        if (!cur) return nullptr;
        pos = next + 1;
    }
    return cur;
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    std::vector<GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        fn(*o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            stack.push_back(it->get());
    }
}

std::size_t Scene::objectCount() const {
    std::size_t n = 0;
    ForEachObject([&](GameObject&) { ++n; });
    return n;
}

void Scene::RunStart() {
    // Those still waiting (most on switched-off objects) stay as they were until something
    // that could let one start happens.
    if (!startsDue_) return;
    startsDue_ = false;
    // Components made during this phase start next frame: only the ones pending now run.
    const std::size_t count = unstarted_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = unstarted_[i];
        if (!c || c->awoken_ || c->destroyed() || !c->owner_->activeInHierarchy()) continue;
        c->awoken_ = true;
        c->Awake();
    }
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = unstarted_[i];
        if (!c || c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    std::erase_if(unstarted_, [](Component* c) { return !c || c->started_; });
}

void Scene::RunUpdate() {
    // Index loops: an update may add components, which grow a list (they start next frame).
    for (std::vector<Component*>& list : updateLists_) {
        const std::size_t count = list.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = list[i];
            if (c && c->started_ && c->isActiveAndEnabled()) c->Update();
        }
    }
}

void Scene::RunPreRender() {
    // Only classes with a hook of their own are listed: the rest would be empty calls.
    for (std::vector<Component*>& list : preRenderLists_) {
        const std::size_t count = list.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = list[i];
            if (c && c->started_ && c->isActiveAndEnabled()) c->OnPreRender();
        }
    }
}

void Scene::DestroyNow(GameObject& object) {
    std::vector<GameObject*>& stack = removeWalk_;
    stack.assign(1, &object);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_) c->OnDestroy();
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](auto& up) { return up.get() == &object; });
    if (it != siblings.end()) siblings.erase(it);
    PathsChanged();
}

void Scene::RunDestroy() {
    // Destroying may mark more (an OnDestroy that destroys), so loop until quiet; each
    // pass only handles what was marked before it began.
    for (int pass = 0; pass < 16 && (!doomedComponents_.empty() || !doomedObjects_.empty()); ++pass) {
        // Swapped, not moved, so both lists keep their memory from frame to frame.
        std::vector<Component*>& comps = removingComponents_;
        comps.swap(doomedComponents_);
        doomedComponents_.clear();
        for (Component* c : comps) {
            if (c->owner_->destroyed_) continue;  // goes with its object below
            c->OnDestroy();
            c->OnDetach();
            Unregister(c);
            GameObject& owner = *c->owner_;
            ++owner.componentsVersion_;
            std::erase_if(owner.components_, [&](auto& up) { return up.get() == c; });
        }
        comps.clear();
        std::vector<GameObject*>& objs = removingObjects_;
        objs.swap(doomedObjects_);
        doomedObjects_.clear();
        // A marked object inside another marked one is removed with its ancestor.
        for (GameObject* o : objs) {
            bool ancestorDoomed = false;
            for (GameObject* p = o->parent_; p; p = p->parent_)
                if (std::find(objs.begin(), objs.end(), p) != objs.end()) ancestorDoomed = true;
            if (!ancestorDoomed) DestroyNow(*o);
        }
        objs.clear();
    }
    if (compactNeeded_) {
        for (std::vector<Component*>& list : updateLists_) {
            if (std::erase(list, nullptr) == 0) continue;
            for (std::size_t i = 0; i < list.size(); ++i) list[i]->sceneIndex_ = i;
        }
        for (std::vector<Component*>& list : preRenderLists_) std::erase(list, nullptr);
        compactNeeded_ = false;
    }
}

}  // namespace plat
