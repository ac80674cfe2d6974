// One frame of the run scene as the track fills: right after the start, and once sets
// have come and gone for a while.
#include "content/run_scene.h"
#include "content/scenes.h"
#include "platform/engine/engine.h"
#include "run/game_play.h"
#include "state/pref_keys.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RunSceneFrame(benchmark::State& state) {
    plat::SceneRegistry registry;
    game::RegisterScenes(registry);
    plat::EngineOptions opt;
    opt.assetsDir = RV_ASSET_DIR;
    plat::Engine engine(registry, opt);
    engine.prefs().SetInt(game::keys::FirstTime, 1);
    engine.LoadSceneNow(game::kRunScene);
    engine.Run(static_cast<std::uint64_t>(state.range(0)));
    for (auto _ : state) engine.Step();
    state.counters["objects"] = static_cast<double>(engine.scene()->objectCount());
    if (auto* gp = game::GamePlay::instance.Get()) state.counters["sets_laid"] = gp->SetsCount + 1;
}
BENCHMARK(BM_RunSceneFrame)->Arg(10)->Arg(900)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_RunSceneStartUp(benchmark::State& state) {
    plat::SceneRegistry registry;
    game::RegisterScenes(registry);
    plat::EngineOptions opt;
    opt.assetsDir = RV_ASSET_DIR;
    plat::Engine engine(registry, opt);
    for (auto _ : state) {
        engine.LoadSceneNow(game::kRunScene);
        engine.Step();
    }
}
BENCHMARK(BM_RunSceneStartUp)->Unit(benchmark::kMicrosecond);

}  // namespace
