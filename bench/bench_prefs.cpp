// Preference store: what a frame pays on the main thread, and how long until a change
// is on disk.
#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class BenchDir {
public:
    BenchDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/rv-prefs-bench-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// About what the game keeps: mostly counters and settings, a few names.
void FillRealistic(plat::PreferenceStore& store) {
    for (int i = 0; i < 60; ++i) store.SetInt("stats.level_" + std::to_string(i) + ".best_score", i * 1000);
    for (int i = 0; i < 5; ++i) store.SetFloat("settings.volume_" + std::to_string(i), 0.1f * static_cast<float>(i));
    for (int i = 0; i < 5; ++i) store.SetString("profile.name_" + std::to_string(i), "Player Name Of Twenty");
}

// One changed key then the end-of-frame Flush(); the writer runs meanwhile and most
// snapshots replace a waiting one, as when the game changes something every frame.
void BM_PrefsFlushMainThread(benchmark::State& state) {
    plat::log::SetConsoleLevel(plat::log::Level::Error);
    BenchDir dir;
    plat::PreferenceStore store({.dataDir = dir.path()});
    FillRealistic(store);
    store.Flush();
    store.WaitIdle();
    int n = 0;
    for (auto _ : state) {
        store.SetInt("stats.frames", ++n);
        benchmark::DoNotOptimize(store.Flush());
    }
    store.WaitIdle();
    state.counters["keys"] = static_cast<double>(store.Snapshot().size());
    state.counters["coalesced"] = static_cast<double>(store.Status().coalescedCommits);
}
BENCHMARK(BM_PrefsFlushMainThread)->Unit(benchmark::kMicrosecond);

// A change until it is durable: Flush() plus WaitIdle(), two fsyncs and two renames.
void BM_PrefsTimeToDurable(benchmark::State& state) {
    plat::log::SetConsoleLevel(plat::log::Level::Error);
    BenchDir dir;
    plat::PreferenceStore store({.dataDir = dir.path()});
    FillRealistic(store);
    store.Flush();
    store.WaitIdle();
    int n = 0;
    for (auto _ : state) {
        store.SetInt("stats.frames", ++n);
        store.Flush();
        store.WaitIdle();
    }
    if (!store.Status().lastError.empty()) state.SkipWithError(store.Status().lastError.c_str());
}
BENCHMARK(BM_PrefsTimeToDurable)->Unit(benchmark::kMicrosecond);

}  // namespace
