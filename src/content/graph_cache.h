#pragma once
// Animation graphs by asset name, each parsed once per scene build and shared by every
// object that plays it.
#include "platform/anim/anim_graph.h"
#include "platform/core/assets_api.h"

#include <map>
#include <memory>
#include <string>

namespace game {

class GraphCache {
public:
    explicit GraphCache(const plat::TextAssets* assets) : assets_(assets) {}
    // Null (with one log line) when the graph cannot be loaded; the animator then stays idle.
    std::shared_ptr<const plat::AnimGraph> Get(const std::string& name);

private:
    const plat::TextAssets* assets_;
    std::map<std::string, std::shared_ptr<const plat::AnimGraph>> graphs_;
};

}  // namespace game
