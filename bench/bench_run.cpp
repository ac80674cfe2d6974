// One frame of the run scene as the track fills: right after the start, and once sets
// have come and gone for a while.
#include "content/run_scene.h"
#include "content/scenes.h"
#include "platform/engine/engine.h"
#include "run/game_play.h"
#include "state/pref_keys.h"

#include <benchmark/benchmark.h>

namespace {

// The bot plays, so soldiers aim, lasers look and the track keeps coming; a run that ends
// is started again outside the timing, so every timed frame is a frame of a live run.
void BM_RunSceneFrame(benchmark::State& state) {
    plat::SceneRegistry registry;
    game::RegisterScenes(registry);
    plat::EngineOptions opt;
    opt.assetsDir = RV_ASSET_DIR;
    plat::Engine engine(registry, opt);
    engine.prefs().SetInt(game::keys::FirstTime, 1);
    engine.prefs().SetInt(game::keys::PresentGun, 5);
    engine.prefs().SetInt(game::keys::RetryMode, 1);  // the run itself, without the jump video
    engine.SetInputSource(game::MakeAutoplay(opt.seed));
    const auto warmUp = static_cast<std::uint64_t>(state.range(0));
    const auto start = [&] {
        engine.LoadSceneNow(game::kRunScene);
        engine.Run(warmUp);
    };
    start();
    int restarts = 0;
    for (auto _ : state) {
        engine.Step();
        const auto* gp = game::GamePlay::instance.Get();
        if (!gp || !gp->gameOngoing) {
            state.PauseTiming();
            start();
            ++restarts;
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = static_cast<double>(engine.scene()->objectCount());
    state.counters["restarts"] = restarts;
}
BENCHMARK(BM_RunSceneFrame)->Arg(10)->Arg(900)->Unit(benchmark::kMicrosecond);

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
