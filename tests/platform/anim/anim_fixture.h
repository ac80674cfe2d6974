#pragma once
// A scene with one animated object ("gun") whose Probe records every animation event,
// and a frame loop in the engine's order: start, animation, end-of-frame destruction.
#include "platform/anim/anim_graph.h"
#include "platform/anim/anim_system.h"
#include "platform/anim/animator.h"
#include "platform/core/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace animtest {

struct Call {
    std::string method;  // "Say:arg" for the method that takes an argument
    int frame;
    std::string state;  // the animator's state when the event arrived
};

class Probe : public plat::Behaviour<Probe> {
public:
    std::vector<Call> calls;
    const int* frame = nullptr;
    plat::Animator* animator = nullptr;
    // Runs after a call is recorded, to let a test act from inside a handler.
    std::function<void(Probe&, const std::string& method)> onCall;

    void Begin() { Record("Begin"); }
    void Mid() { Record("Mid"); }
    void End() { Record("End"); }
    void Tail() { Record("Tail"); }
    void Say(const std::string& arg) { Record("Say:" + arg); }
    // Acts first and reads its argument afterwards, as a handler that swaps the graph
    // and then uses the argument it was given would.
    void Echo(const std::string& arg) {
        if (onCall) onCall(*this, "Echo");
        calls.push_back({"Echo:" + arg, frame ? *frame : -1, std::string()});
    }

    int Count(const std::string& method) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const Call& c) { return c.method == method; }));
    }
    std::vector<int> FramesOf(const std::string& method) const {
        std::vector<int> out;
        for (const auto& c : calls)
            if (c.method == method) out.push_back(c.frame);
        return out;
    }
    std::vector<std::string> Sequence() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.method);
        return out;
    }

    static plat::MethodTable DeclareMethods() {
        plat::MethodTable t;
        t.Add("Begin", &Probe::Begin)
            .Add("Mid", &Probe::Mid)
            .Add("End", &Probe::End)
            .Add("Tail", &Probe::Tail)
            .Add("Say", &Probe::Say)
            .Add("Echo", &Probe::Echo);
        return t;
    }

private:
    void Record(const std::string& what) {
        calls.push_back({what, frame ? *frame : -1,
                         animator ? animator->GetCurrentStateName() : std::string()});
        if (onCall) onCall(*this, what);
    }
};

inline std::shared_ptr<const plat::AnimGraph> Built(const plat::AnimGraphBuilder& b) {
    auto r = b.Build();
    EXPECT_TRUE(r.ok()) << r.error;
    return r.graph;
}

class AnimTest : public ::testing::Test {
protected:
    AnimTest() : obj(scene.CreateObject("gun")), anim(obj.AddComponent<plat::Animator>()),
                 probe(obj.AddComponent<Probe>()) {
        ctx.time = &time;
        probe.frame = &frame;
        probe.animator = &anim;
    }

    // Frames of `dt` scaled seconds, as the engine runs them.
    void Frames(int n, float dt = 1.0f / 30.0f) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            scene.RunStart();
            plat::AnimSystem::Step(scene, dt);
            scene.RunDestroy();
        }
    }

    plat::Context ctx;
    plat::Time time;
    plat::Scene scene{"t", ctx};
    plat::GameObject& obj;
    plat::Animator& anim;
    Probe& probe;
    int frame = 0;
};

}  // namespace animtest
