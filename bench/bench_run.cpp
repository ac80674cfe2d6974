// One frame of the run scene as the track fills: right after the start, once sets have
// come and gone for a while, and late in a long life with the track full. Next to it the
// same counts of the same work as direct calls over flat arrays (the floor), so every run
// shows how far the frame is above it.
#include "alloc_count.h"
#include "content/run_scene.h"
#include "content/scenes.h"
#include "platform/anim/animator.h"
#include "platform/core/collider.h"
#include "platform/core/pool.h"
#include "platform/engine/engine.h"
#include "run/game_play.h"
#include "run_floor.h"
#include "state/pref_keys.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// This thread's processor time: the frame and the floor are compared in it, so that a
// busy machine taking the processor away now and then does not tilt the ratio.
double ThreadMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// The bot, timed: its cost is the game's test rig, not the frame's.
class TimedInput : public plat::InputSource {
public:
    explicit TimedInput(std::unique_ptr<plat::InputSource> inner) : inner_(std::move(inner)) {}
    plat::InputState Sample(plat::Engine& engine, plat::GameObject*& forced) override {
        const auto t0 = Clock::now();
        plat::InputState s = inner_->Sample(engine, forced);
        spent += Clock::now() - t0;
        return s;
    }
    Clock::duration spent{};

private:
    std::unique_ptr<plat::InputSource> inner_;
};

// Counts the ray casts the game asks for, passing them on.
class CountedCasts : public plat::PhysicsQuery {
public:
    explicit CountedCasts(plat::PhysicsQuery& inner) : inner_(inner) {}
    std::optional<plat::RaycastHit> Raycast(plat::Vec3 o, plat::Vec3 d,
                                            float maxDistance) override {
        ++count;
        return inner_.Raycast(o, d, maxDistance);
    }
    int count = 0;

private:
    plat::PhysicsQuery& inner_;
};

bool HasBody(const plat::GameObject& object) {
    for (const plat::GameObject* o = &object; o; o = o->parent())
        if (o->GetComponent<plat::Rigidbody>()) return true;
    return false;
}

// What the scene holds now, in the floor's terms, and what a few frames cast.
void Census(plat::Engine& engine, benchmark::State& state) {
    plat::Scene& scene = *engine.scene();
    int updated = 0, animators = 0, colliders = 0, moving = 0;
    // Every started, active component, with an update of its own or not.
    scene.ForEachObject([&](const plat::GameObject& o) {
        for (const auto& c : o.components()) updated += c->started() && c->isActiveAndEnabled();
    });
    for (const plat::Animator* a : scene.Registry<plat::Animator>())
        animators += a->started() && a->isActiveAndEnabled();
    for (const plat::Collider* c : scene.Registry<plat::Collider>()) {
        if (!c->isActiveAndEnabled()) continue;
        ++colliders;
        moving += HasBody(c->gameObject());
    }
    constexpr int kFrames = 45;
    CountedCasts counted(*engine.ctx().physics);
    plat::PhysicsQuery* real = engine.ctx().physics;
    engine.ctx().physics = &counted;
    engine.Run(kFrames);
    engine.ctx().physics = real;
    state.counters["updated"] = updated;
    state.counters["animators"] = animators;
    state.counters["colliders"] = colliders;
    state.counters["moving"] = moving;
    state.counters["casts"] = static_cast<double>(counted.count) / kFrames;
}

// The floor's cost a frame, measured in the same process right after the real frames.
double FloorMicroseconds() {
    constexpr int kFrames = 3000;
    bench::RunFloor floor;
    for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(floor.Frame(1.0f / 45));
    const double t0 = ThreadMicroseconds();
    for (int i = 0; i < kFrames; ++i) benchmark::DoNotOptimize(floor.Frame(1.0f / 45));
    return (ThreadMicroseconds() - t0) / kFrames;
}

// Arguments: frames of warm-up before timing, and the seed. The bot
// plays, so soldiers aim, lasers look and the track keeps coming; a run that ends is
// started again outside the timing, so every timed frame is a frame of a live run.
// Counters: the mean frame in processor time and the bot's share of it, the floor and the
// frame without the bot over the floor, heap allocations per frame (mean, the median frame,
// the mean of frames between set spawns, and a set spawn's over its two frames), a set
// spawn's time over its two frames (mean and worst), live frames a second, and the census.
void BM_RunSceneFrame(benchmark::State& state) {
    plat::SceneRegistry registry;
    game::RegisterScenes(registry);
    plat::EngineOptions opt;
    opt.assetsDir = RV_ASSET_DIR;
    opt.seed = static_cast<std::uint64_t>(state.range(1));
    opt.clockStart = plat::DateTime{2019, 7, 18, 10, 0, 0};
    plat::Engine engine(registry, opt);
    engine.prefs().SetInt(game::keys::FirstTime, 1);
    engine.prefs().SetInt(game::keys::PresentGun, 5);
    engine.prefs().SetInt(game::keys::RetryMode, 1);  // the run itself, without the jump video
    auto input = std::make_unique<TimedInput>(game::MakeAutoplay(opt.seed));
    TimedInput& bot = *input;
    engine.SetInputSource(std::move(input));
    const auto warmUp = static_cast<std::uint64_t>(state.range(0));
    const auto start = [&] {
        engine.LoadSceneNow(game::kRunScene);
        engine.Run(warmUp);
    };
    start();
    bot.spent = {};
    int restarts = 0;
    std::vector<std::uint32_t> allocs;
    allocs.reserve(static_cast<std::size_t>(
        std::min<benchmark::IterationCount>(state.max_iterations, 1 << 22)));
    // Frames that lay a set, and the frame after, which starts its components, are counted
    // apart: a set spawn's cost is not a frame's.
    std::uint64_t spawnAllocs = 0, quietAllocs = 0, spawns = 0, quietFrames = 0;
    bool spawnedLast = false;
    // A set spawn's time over the same two frames, on the steady clock: one cheap reading
    // a frame, where the processor-time clock would cost a system call.
    double spawnUs = 0, spawnWorstUs = 0, thisSpawnUs = 0;
    double restarting = 0;
    // The object pool's refills are heap allocations and counted above; these tell how
    // many came in the timed frames and where the pool stood at the end.
    const std::size_t slabsBefore = plat::ObjectPool().stats().slabs;
    const double began = ThreadMicroseconds();
    auto stepEnded = Clock::now();
    for (auto _ : state) {
        const auto* before = game::GamePlay::instance.Get();
        const int setsBefore = before ? before->SetsCount : 0;
        const std::uint64_t allocsBefore = bench::AllocationCount();
        engine.Step();
        const std::uint64_t made = bench::AllocationCount() - allocsBefore;
        if (allocs.size() < allocs.capacity()) allocs.push_back(static_cast<std::uint32_t>(made));
        const auto* gp = game::GamePlay::instance.Get();
        const bool spawned = !gp || gp != before || gp->SetsCount != setsBefore;
        const auto now = Clock::now();
        const double stepUs = Microseconds(now - stepEnded);
        stepEnded = now;
        if (spawned || spawnedLast) {
            spawnAllocs += made;
            spawns += spawned;
            if (spawned) thisSpawnUs = 0;
            thisSpawnUs += stepUs;
            spawnUs += stepUs;
            spawnWorstUs = std::max(spawnWorstUs, thisSpawnUs);
        } else {
            quietAllocs += made;
            ++quietFrames;
        }
        spawnedLast = spawned;
        if (!gp || !gp->gameOngoing) {
            state.PauseTiming();
            const double r0 = ThreadMicroseconds();
            const auto botBefore = bot.spent;
            start();
            bot.spent = botBefore;
            ++restarts;
            restarting += ThreadMicroseconds() - r0;
            state.ResumeTiming();
            stepEnded = Clock::now();
        }
    }
    const double frames = static_cast<double>(state.iterations());
    const double frameUs = (ThreadMicroseconds() - began - restarting) / frames;
    const double botUs = Microseconds(bot.spent) / frames;
    const double floorUs = FloorMicroseconds();
    double total = 0;
    for (std::uint32_t a : allocs) total += a;
    std::nth_element(allocs.begin(),
                     allocs.begin() + static_cast<std::ptrdiff_t>(allocs.size() / 2), allocs.end());
    state.counters["frame_us"] = frameUs;
    state.counters["bot_us"] = botUs;
    state.counters["floor_us"] = floorUs;
    state.counters["x_floor"] = (frameUs - botUs) / floorUs;
    state.counters["allocs_per_frame"] =
        allocs.empty() ? 0 : total / static_cast<double>(allocs.size());
    state.counters["allocs_median"] = allocs.empty() ? 0 : allocs[allocs.size() / 2];
    state.counters["allocs_between_spawns"] =
        quietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0;
    state.counters["allocs_per_spawn"] =
        spawns ? static_cast<double>(spawnAllocs) / static_cast<double>(spawns) : 0;
    state.counters["spawn_us"] = spawns ? spawnUs / static_cast<double>(spawns) : 0;
    state.counters["spawn_worst_us"] = spawnWorstUs;
    state.counters["frames_per_s"] = 1e6 / frameUs;
    const plat::BlockPool::Stats pool = plat::ObjectPool().stats();
    state.counters["pool_refills"] = static_cast<double>(pool.slabs - slabsBefore);
    state.counters["pool_slabs"] = static_cast<double>(pool.slabs);
    state.counters["pool_blocks_in_use"] = static_cast<double>(pool.blocksInUse);
    state.counters["restarts"] = restarts;
    state.counters["objects"] = static_cast<double>(engine.scene()->objectCount());
    Census(engine, state);
}
// Early in a life and once sets have come and gone, as many frames as the library wants.
BENCHMARK(BM_RunSceneFrame)
    ->ArgNames({"warmup", "seed"})
    ->Args({10, 1})
    ->Args({900, 1})
    ->Unit(benchmark::kMicrosecond);
// Frames 4000-6000 of a life that lasts past them (seed 25 lives to about frame 6250):
// the track full, late in a long life.
BENCHMARK(BM_RunSceneFrame)
    ->ArgNames({"warmup", "seed"})
    ->Args({4000, 25})
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);
// A ten-minute headless bot run from the first frame, for frames a second.
BENCHMARK(BM_RunSceneFrame)
    ->ArgNames({"warmup", "seed"})
    ->Args({0, 7})
    ->Iterations(27000)
    ->Unit(benchmark::kMicrosecond);

void BM_RunSceneFloor(benchmark::State& state) {
    bench::RunFloor floor;
    for (auto _ : state) benchmark::DoNotOptimize(floor.Frame(1.0f / 45));
}
BENCHMARK(BM_RunSceneFloor)->Unit(benchmark::kMicrosecond);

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
