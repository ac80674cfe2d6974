// Cost of one frame of the engine loop: empty, a crowded scene, and a scene full of
// moving colliders, as the run scene is when the track has filled.
#include "platform/core/collider.h"
#include "platform/core/render.h"
#include "platform/engine/engine.h"

#include <benchmark/benchmark.h>

namespace {

// Moves its object toward negative z, scaled by the frame's time.
class Drift : public plat::Component {
public:
    float speed = 1.0f;
    void Update() override { transform().Translate({0, 0, -speed * ctx().time->deltaTime()}); }
};

// Sends an object that has passed z = -50 back by 1000, so -50.5 becomes 949.5. Without it the
// movers would leave the static boxes behind and later frames would have less to collide.
class Wrap : public plat::Component {
public:
    void Update() override {
        auto p = transform().position();
        if (p.z < -50) transform().SetPosition({p.x, p.y, p.z + 1000});
    }
};

// Builds the scene through a registry entry, as the engine loads scenes by name, and times Step
// alone.
void RunFrames(benchmark::State& state, const plat::SceneRegistry::Builder& build) {
    plat::SceneRegistry registry;
    registry.Add("Bench", build);
    plat::EngineOptions opt;
    opt.assetsDir = RV_ASSET_DIR;
    plat::Engine engine(registry, opt);
    engine.LoadSceneNow("Bench");
    engine.time().SetTargetFrameRate(45);
    // One step outside the timing keeps first-frame work out of the result.
    engine.Step();
    for (auto _ : state) engine.Step();
    state.counters["objects"] = static_cast<double>(engine.scene()->objectCount());
}

// The baseline: what a step costs with nothing built into the scene.
void BM_FrameEmptyScene(benchmark::State& state) {
    RunFrames(state, [](plat::Scene&) {});
}
BENCHMARK(BM_FrameEmptyScene)->Unit(benchmark::kMicrosecond);

void BM_Frame2000Objects(benchmark::State& state) {
    RunFrames(state, [](plat::Scene& s) {
        // 20 roots with 99 children each make 2000 objects.
        for (int set = 0; set < 20; ++set) {
            auto& root = s.CreateObject("Set" + std::to_string(set));
            root.transform().SetPosition({0, 0, static_cast<float>(set * 100)});
            for (int i = 0; i < 99; ++i) {
                auto& o = root.CreateChild("Prop" + std::to_string(i));
                o.transform().SetLocalPosition({static_cast<float>(i % 10) * 4 - 20, 0, static_cast<float>(i)});
                o.AddComponent<plat::MeshRenderer>();
                // 33 of each 99 props drift, 660 in all, so most transforms stay still.
                if (i % 3 == 0) o.AddComponent<Drift>();
            }
        }
    });
}
BENCHMARK(BM_Frame2000Objects)->Unit(benchmark::kMicrosecond);

void BM_Frame300MovingColliders(benchmark::State& state) {
    RunFrames(state, [](plat::Scene& s) {
        for (int i = 0; i < 300; ++i) {
            auto& o = s.CreateObject("Mover" + std::to_string(i));
            // x runs from -24 to 20 in steps of 4, so the columns at -12 and 12 line up with the
            // two rows of static boxes.
            o.transform().SetPosition({static_cast<float>(i % 12) * 4 - 24, 17.5f, static_cast<float>(i) * 3.3f});
            o.AddComponent<plat::Rigidbody>();
            o.AddComponent<plat::BoxCollider>().isTrigger = (i % 2) == 0;
            o.AddComponent<Drift>().speed = 30.0f;
            o.AddComponent<Wrap>();
        }
        // With the 300 movers this makes 2000 objects again. The boxes alternate sides and reach z
        // = 1699 * 0.6, about 1019, which covers the stretch the movers loop over.
        for (int i = 0; i < 1700; ++i) {
            auto& o = s.CreateObject("Static" + std::to_string(i));
            o.transform().SetPosition({(i % 2 ? 12.0f : -12.0f), 10, static_cast<float>(i) * 0.6f});
            o.AddComponent<plat::BoxCollider>().SetSize({4, 20, 0.5f});
            o.SetTag("Buildings");
        }
    });
}
BENCHMARK(BM_Frame300MovingColliders)->Unit(benchmark::kMicrosecond);

}  // namespace
