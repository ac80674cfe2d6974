#pragma once
// Animation graphs from JSON text (the format is written down in assets/anim/README.md).
#include "platform/anim/anim_graph.h"

#include <string_view>

namespace plat {

class TextAssets;

// `fileName` labels every error: `Gun.json: key "states[1].length": ...`.
AnimGraphResult ParseAnimGraph(std::string_view text, std::string_view fileName);
// The text asset `name` ("anim/Gun"); errors are labelled with that name.
AnimGraphResult LoadAnimGraph(const TextAssets& assets, std::string_view name);

}  // namespace plat
