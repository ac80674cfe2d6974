// Contacts and ray casts on a run-sized track: static boxes spread along 1,000 units of z
// and moving boxes that scroll towards the camera every frame.
#include "platform/core/collider.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr float kTrackLength = 1000;
// At this rate a mover crosses the whole track in 2,000 frames.
constexpr float kScrollPerFrame = 0.5f;

// The scene is built on ctx, so ctx must stay declared before it. moving holds plain pointers to
// transforms of objects created in the scene, so an entry has to leave the list when its object is
// destroyed.
struct Track {
    Track(int statics, int movers) {
        for (int i = 0; i < statics; ++i) {
            auto& o = scene.CreateObject("static");
            o.transform().SetPosition({Uniform(-15, 15), Uniform(0, 6), Uniform(0, kTrackLength)});
            auto& box = o.AddComponent<plat::BoxCollider>();
            box.SetSize({Uniform(1, 4), Uniform(1, 4), Uniform(1, 4)});
            box.isTrigger = i % 5 == 0;
        }
        for (int i = 0; i < movers; ++i) AddMover(i % 3 == 0);
        // This step takes in the freshly placed boxes before timing starts; the ray cast benchmark
        // has no other Step before its casts.
        world.Step(scene);
    }

    void AddMover(bool trigger) {
        auto& o = scene.CreateObject("mover");
        o.AddComponent<plat::Rigidbody>();
        o.transform().SetPosition({Uniform(-10, 10), Uniform(0, 3), Uniform(0, kTrackLength)});
        auto& box = o.AddComponent<plat::BoxCollider>();
        box.SetSize({Uniform(0.5f, 2), Uniform(0.5f, 2), Uniform(0.5f, 2)});
        box.isTrigger = trigger;
        // Appending keeps the list oldest first, which Churn relies on.
        moving.push_back(&o.transform());
    }

    // Shots and pick-ups come and go every frame: the oldest movers go, new ones come.
    void Churn(int count) {
        // count must not exceed moving.size(), as the index is unchecked. The destroyed movers'
        // pointers are erased before anything reads the list again, and as many new ones follow,
        // so the total stays the same. With 10 replaced, indices 0, 3, 6 and 9 become triggers.
        for (int i = 0; i < count; ++i)
            plat::Destroy(moving[static_cast<std::size_t>(i)]->gameObject());
        scene.RunDestroy();
        moving.erase(moving.begin(), moving.begin() + count);
        for (int i = 0; i < count; ++i) AddMover(i % 3 == 0);
    }

    float Uniform(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    }

    void Scroll() {
        for (plat::Transform* t : moving) {
            plat::Vec3 p = t->localPosition();
            p.z -= kScrollPerFrame;
            // Adding the length instead of setting z to it keeps the spacing between movers: 0.2
            // scrolls to -0.3 and comes back at 999.7.
            if (p.z < 0) p.z += kTrackLength;  // passed the camera: back to the far end
            t->SetLocalPosition(p);
        }
    }

    // One generator with a fixed seed feeds every draw, so adding or reordering Uniform calls
    // changes the layout being measured.
    std::mt19937 rng{7};
    plat::Context ctx;
    plat::Scene scene{"bench", ctx};
    plat::PhysicsWorld world;
    std::vector<plat::Transform*> moving;
};

void BM_PhysicsStep(benchmark::State& state) {
    Track track(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t contacts = 0;
    for (auto _ : state) {
        // Scrolling belongs to the benchmark, so it is kept out of the measured time.
        state.PauseTiming();
        track.Scroll();
        state.ResumeTiming();
        track.world.Step(track.scene);
        contacts += track.world.ContactCount();
    }
    state.counters["contacts"] =
        static_cast<double>(contacts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"static", "moving"})
    ->Args({2000, 300})
    ->Args({500, 300})
    ->Unit(benchmark::kMicrosecond);

// The same with a few colliders replaced every frame, so the sort cannot simply reuse
// last frame's order.
void BM_PhysicsStepWithChurn(benchmark::State& state) {
    Track track(2000, 300);
    for (auto _ : state) {
        state.PauseTiming();
        track.Scroll();
        track.Churn(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        track.world.Step(track.scene);
    }
}
BENCHMARK(BM_PhysicsStepWithChurn)->ArgName("replaced")->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_PhysicsRaycast(benchmark::State& state) {
    Track track(2000, 300);
    float aim = -0.3f;
    std::size_t hits = 0;
    for (auto _ : state) {
        // Sweeps the aim sideways in steps of 0.01 and jumps back to -0.3 once past 0.3, so
        // successive casts take different paths.
        aim = aim > 0.3f ? -0.3f : aim + 0.01f;
        auto hit = track.world.Raycast({0, 1.5f, 0}, {aim, 0, 1}, 200);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit rate"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace
