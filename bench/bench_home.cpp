// One frame of the home screen with its countdown ticking and its bar refreshing, and
// the cost of building the scene from its screen file.
#include "content/home_scene.h"
#include "content/scenes.h"
#include "platform/engine/engine.h"
#include "state/pref_keys.h"

#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<plat::Engine> HomeEngine(plat::SceneRegistry& registry) {
    game::RegisterScenes(registry);
    plat::EngineOptions opt;
    opt.assetsDir = RV_ASSET_DIR;
    opt.clockStart = plat::DateTime::Parse("2019-07-18T10:00:00");
    auto engine = std::make_unique<plat::Engine>(registry, opt);
    engine->prefs().SetInt(game::keys::FirstTime, 1);
    engine->prefs().SetInt(game::keys::Energy, 13);  // the countdown shows and ticks
    return engine;
}

void BM_HomeScreenFrame(benchmark::State& state) {
    plat::SceneRegistry registry;
    auto engine = HomeEngine(registry);
    engine->LoadSceneNow(game::kHomeScene);
    engine->Run(60);
    for (auto _ : state) engine->Step();
    state.counters["objects"] = static_cast<double>(engine->scene()->objectCount());
}
BENCHMARK(BM_HomeScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_HomeScreenStartUp(benchmark::State& state) {
    plat::SceneRegistry registry;
    auto engine = HomeEngine(registry);
    for (auto _ : state) {
        engine->LoadSceneNow(game::kHomeScene);
        engine->Step();
    }
}
BENCHMARK(BM_HomeScreenStartUp)->Unit(benchmark::kMicrosecond);

}  // namespace
