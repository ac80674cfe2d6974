// Start-up cost of the generated media: every picture (drawn before the first frame) and
// the sounds, the music loops being the expensive ones.
#include "frontend/media.h"
#include "frontend/mixer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void BM_AllPictures(benchmark::State& state) {
    const std::vector<std::string> names = fe::KnownPictures();
    for (auto _ : state)
        for (const std::string& n : names) benchmark::DoNotOptimize(fe::GeneratePicture(n));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_AllPictures)->Unit(benchmark::kMillisecond);

void BM_AllSoundEffects(benchmark::State& state) {
    std::vector<std::string> names;
    for (const std::string& n : fe::KnownSounds())
        if (n.rfind("music_", 0) != 0) names.push_back(n);
    for (auto _ : state)
        for (const std::string& n : names) benchmark::DoNotOptimize(fe::GenerateSound(n));
}
BENCHMARK(BM_AllSoundEffects)->Unit(benchmark::kMillisecond);

void BM_Music(benchmark::State& state, const char* name) {
    for (auto _ : state) benchmark::DoNotOptimize(fe::GenerateSound(name));
}
BENCHMARK_CAPTURE(BM_Music, run, "music_run")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Music, menu, "music_menu")->Unit(benchmark::kMillisecond);

// One audio callback's worth (512 frames, stereo) with a busy scene: music, a rotor loop
// and a burst of gunfire.
void BM_MixCallback(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    fe::Mixer mixer(48000);
    const auto shot = std::make_shared<const fe::PcmClip>(fe::ToPcm(fe::GenerateSound("gunshot_4")));
    const auto loop = std::make_shared<const fe::PcmClip>(fe::ToPcm(fe::GenerateSound("rotor")));
    for (int i = 0; i < voices; ++i) {
        const bool looping = i < 2;
        mixer.Apply({.op = looping ? fe::MixCommand::Op::Play : fe::MixCommand::Op::OneShot,
                     .source = {static_cast<std::uint32_t>(i + 1), 1}, .clip = looping ? loop : shot,
                     .volume = 0.5f, .pitch = 0.9f + 0.02f * static_cast<float>(i), .loop = true});
    }
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        mixer.Mix(out, 2);
        benchmark::DoNotOptimize(out.data());
        if (mixer.voiceCount() < voices)  // keep the shots coming
            for (int i = 2; i < voices; ++i)
                mixer.Apply({.op = fe::MixCommand::Op::OneShot, .source = {static_cast<std::uint32_t>(i + 1), 1}, .clip = shot, .volume = 0.5f});
    }
}
BENCHMARK(BM_MixCallback)->Arg(4)->Arg(16)->Arg(48);

}  // namespace
