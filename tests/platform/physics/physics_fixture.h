#pragma once
// A scene of named boxes whose components write every contact callback to one log.
#include "platform/core/collider.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace physics_test {

using Log = std::vector<std::string>;

// Logs "<own object> <event> <other object>"; `then` runs after logging, for tests
// whose callbacks change the scene.
class Recorder : public plat::Component {
public:
    explicit Recorder(Log& log) : log_(log) {}
    std::function<void(const std::string& event, plat::Collider& other)> then;

    void OnTriggerEnter(plat::Collider& o) override { Add("trigger-enter", o); }
    void OnTriggerExit(plat::Collider& o) override { Add("trigger-exit", o); }
    void OnCollisionEnter(plat::Collider& o) override { Add("collision-enter", o); }
    void OnCollisionExit(plat::Collider& o) override { Add("collision-exit", o); }

private:
    void Add(const std::string& event, plat::Collider& other) {
        log_.push_back(gameObject().name() + " " + event + " " + other.gameObject().name());
        if (then) then(event, other);
    }
    Log& log_;
};

struct BoxOptions {
    bool moving = false;  // gets its own Rigidbody
    bool trigger = false;
    plat::GameObject* parent = nullptr;
    plat::Vec3 size{1, 1, 1};
};

// Public: the table-driven tests build their scenes from lambdas.
class PhysicsTest : public ::testing::Test {
public:
    plat::BoxCollider& Box(const std::string& name, plat::Vec3 position, BoxOptions o = {}) {
        plat::GameObject& obj = scene.CreateObject(name, o.parent);
        obj.transform().SetPosition(position);
        if (o.moving) obj.AddComponent<plat::Rigidbody>();
        auto& box = obj.AddComponent<plat::BoxCollider>();
        box.SetSize(o.size);
        box.isTrigger = o.trigger;
        obj.AddComponent<Recorder>(log);
        return box;
    }
    static Recorder& RecorderOf(plat::Collider& c) { return *c.GetComponent<Recorder>(); }
    static void MoveTo(plat::Collider& c, plat::Vec3 p) { c.transform().SetPosition(p); }

    // Empties the scene, and lets the world see it empty.
    void Reset() {
        for (const auto& root : scene.roots()) scene.Destroy(*root);
        scene.RunDestroy();
        world.Step(scene);
        log.clear();
    }

    // One physics step; returns the callbacks it made, in order.
    Log Step() {
        log.clear();
        world.Step(scene);
        return log;
    }

    Log log;
    plat::Context ctx;
    plat::Scene scene{"test", ctx};
    plat::PhysicsWorld world;
};

}  // namespace physics_test
