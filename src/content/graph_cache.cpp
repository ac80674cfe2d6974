/*
 * Loads each animation graph the first time its name is asked for, then hands out the same shared
 * graph.
 */
#include "content/graph_cache.h"

#include "platform/anim/anim_json.h"
#include "platform/core/log.h"

namespace game {

std::shared_ptr<const plat::AnimGraph> GraphCache::Get(const std::string& name) {
    if (auto it = graphs_.find(name); it != graphs_.end()) return it->second;
    std::shared_ptr<const plat::AnimGraph> graph;
    if (!assets_) {
        plat::log::Error("content", "no assets to load the animation graph \"{}\" from", name);
    } else if (auto loaded = plat::LoadAnimGraph(*assets_, "anim/" + name); loaded.ok()) {
        graph = loaded.graph;
    } else {
        plat::log::Error("content", "{}", loaded.error);
    }
    // A failed load is stored too, as null, so later requests for that name neither retry nor log
    // again.
    graphs_[name] = graph;
    return graph;
}

}  // namespace game
