// The track-set layouts (TrackSets.json) from the input, the train's graph as shipped.
// Layouts the loader accepts are copied into a running scene for one frame, so data that
// passes the checks but trips the builder or the sets' components is caught as well.
#include "content/track_sets.h"
#include "fuzz_support.h"
#include "platform/engine/engine.h"

#include <memory>

namespace {

struct Harness : fuzz::EmptyScene {
    fuzz::Assets assets{std::string(game::kTrackSetsAsset)};
};

Harness* harness = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    harness = new Harness;  // lives until exit: the engine outlasts every input
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = *harness;
    h.assets.SetInput(fuzz::AsText(data, size));
    const auto templates = game::BuildSetTemplates(h.assets);
    if (templates.empty()) return 0;
    for (const plat::Template& t : templates) h.engine->scene()->Instantiate(t);
    h.engine->Step();
    // A fresh scene and event log for the next input.
    h.engine->LoadSceneNow(fuzz::EmptyScene::kName);
    h.engine->events().Clear();
    return 0;
}
