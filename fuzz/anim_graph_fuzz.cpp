// Animation graphs (assets/anim/*.json) from the input. A graph the loader accepts is
// played for a second with every trigger fired and every bool flipped on the way, so a
// graph that loads but cannot be played safely is caught as well.
#include "fuzz_support.h"
#include "platform/anim/anim_json.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"

#include <memory>

namespace {

constexpr int kFrames = 45;

using Harness = fuzz::EmptyScene;

Harness* harness = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    harness = new Harness;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto loaded = plat::ParseAnimGraph(fuzz::AsText(data, size), "anim/Fuzz");
    if (!loaded.ok()) return 0;

    Harness& h = *harness;
    plat::Scene& scene = *h.engine->scene();
    plat::GameObject& o = scene.CreateObject("Animated");
    // Tracks name children by path; give the first level something to move.
    for (const auto& state : loaded.graph->states())
        for (const auto& track : state.tracks)
            if (!track.path.empty() && track.path.find('/') == std::string::npos && !o.FindChild(track.path))
                scene.CreateObject(track.path, &o);
    auto& animator = o.AddComponent<plat::Animator>();
    animator.SetGraph(loaded.graph);
    for (int frame = 0; frame < kFrames; ++frame) {
        const auto& params = loaded.graph->parameters();
        if (!params.empty()) {
            const auto& p = params[static_cast<std::size_t>(frame) % params.size()];
            if (p.type == plat::AnimParamType::Trigger) animator.SetTrigger(p.name);
            else animator.SetBool(p.name, !animator.GetBool(p.name));
        }
        h.engine->Step();
    }
    h.engine->LoadSceneNow(fuzz::EmptyScene::kName);
    h.engine->events().Clear();
    return 0;
}
