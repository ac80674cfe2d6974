// An overlay hidden and shown again plays from its entry state; a frozen animator keeps
// its place.
#include "platform/anim/anim_graph.h"
#include "platform/anim/anim_system.h"
#include "platform/anim/animator.h"
#include "platform/core/scene.h"

#include <gtest/gtest.h>

namespace {

// Stops one animator in two ways and tells them apart by the state it is in afterwards. The
// trigger moves it from the looping Idle to Bleed, so Bleed shows that it has left its entry
// state. Each pause spans one Step while off and one after coming back.
TEST(AnimatorRewind, HidingTheObjectRewindsDisablingTheAnimatorFreezes) {
    plat::Context ctx;
    plat::Time time;
    ctx.time = &time;
    plat::Scene scene("t", ctx);
    auto& o = scene.CreateObject("Overlay");
    auto& a = o.AddComponent<plat::Animator>();
    a.SetGraph(plat::AnimGraphBuilder("G")
                   .Trigger("Go")
                   .State("Idle", 1.0f)
                   .Loop()
                   .State("Bleed", 1.0f)
                   .Transition("Idle", "Bleed")
                   .WhenTrigger("Go")
                   .Build()
                   .graph);
    scene.RunStart();
    a.SetTrigger("Go");
    plat::AnimSystem::Step(scene, 0.1f);
    ASSERT_EQ(a.GetCurrentStateName(), "Bleed");

    a.SetEnabled(false);
    plat::AnimSystem::Step(scene, 0.1f);
    a.SetEnabled(true);
    plat::AnimSystem::Step(scene, 0.1f);
    EXPECT_EQ(a.GetCurrentStateName(), "Bleed") << "a frozen animator keeps its state";

    // Go is not set again and no transition leads from Bleed back to Idle, so finding Idle below
    // can only mean a rewind.
    o.SetActive(false);
    plat::AnimSystem::Step(scene, 0.1f);
    o.SetActive(true);
    plat::AnimSystem::Step(scene, 0.1f);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle") << "shown again, it starts afresh";
}

}  // namespace
