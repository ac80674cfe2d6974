// A physics step that meets more colliders than any before, with the scene's collider list
// already holding them, finds room in its working lists: none of them grows mid-frame.
#include "alloc_count.h"
#include "platform/core/collider.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(PhysicsStepAllocations, MoreActiveCollidersThanEverFitTheRoomAlreadyMade) {
    // One moving body whose parts all start switched off; parts of one body never pair, so
    // the contact lists stay empty and only the per-collider lists are tried. They stand apart,
    // so each is near only itself.
    struct Case {
        const char* what;
        int batch;  // parts switched on before each step
    };
    const Case cases[] = {
        {"one more part a step", 1},
        {"a few more a step", 3},
        {"many more at once", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::Context ctx;
        plat::Scene scene{"test", ctx};
        plat::PhysicsWorld world;
        plat::GameObject& body = scene.CreateObject("body");
        body.AddComponent<plat::Rigidbody>();
        std::vector<plat::BoxCollider*> parts;
        for (int i = 0; i < 120; ++i) {
            plat::GameObject& part = scene.CreateObject("part" + std::to_string(i), &body);
            part.transform().SetPosition({3.0f * static_cast<float>(i % 10), 0, 3.0f * static_cast<float>(i / 10)});
            auto& box = part.AddComponent<plat::BoxCollider>();
            box.SetEnabled(false);
            parts.push_back(&box);
        }
        parts.front()->SetEnabled(true);
        world.Step(scene);
        world.Step(scene);
        std::size_t on = 1;
        while (on < parts.size()) {
            for (int k = 0; k < c.batch && on < parts.size(); ++k) parts[on++]->SetEnabled(true);
            const std::uint64_t before = bench::AllocationCount();
            world.Step(scene);
            EXPECT_EQ(bench::AllocationCount() - before, 0u) << on << " parts on";
        }
        EXPECT_EQ(world.ContactCount(), 0u);
        world.SetScene(nullptr);
    }
}

}  // namespace
