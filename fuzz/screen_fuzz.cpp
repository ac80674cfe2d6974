// Screen files (assets/screens/*.json) from the input, loaded as --check-data loads them:
// into a scratch scene with the game's component registry and the shipped animation
// graphs, then looked up by the paths the run scene binds.
#include "content/graph_cache.h"
#include "content/screen_components.h"
#include "fuzz_support.h"

namespace {

constexpr const char* kName = "Fuzz";

fuzz::Assets* assets = nullptr;
const std::vector<std::string>* lookedUp = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    assets = new fuzz::Assets(std::string("screens/") + kName);
    lookedUp = &game::ScreensTheGameLoads().front().lookedUp;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    assets->SetInput(fuzz::AsText(data, size));
    game::GraphCache graphs(assets);
    (void)plat::CheckScreen(*assets, kName, game::ScreenEnvWith(graphs), *lookedUp);
    return 0;
}
