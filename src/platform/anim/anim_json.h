#pragma once
// Animation graphs from JSON text (the format is written down in assets/anim/README.md).
#include "platform/anim/anim_graph.h"

#include <string>
#include <string_view>
#include <vector>

namespace plat {

class TextAssets;

// `fileName` labels every error: `Gun.json: key "states[1].length": ...`.
AnimGraphResult ParseAnimGraph(std::string_view text, std::string_view fileName);
// The text asset `name` ("anim/Gun"); errors are labelled with that name.
AnimGraphResult LoadAnimGraph(const TextAssets& assets, std::string_view name);

// Every fault of a graph file, one line each: what ParseAnimGraph refuses it for, and also
// what it lets pass (unknown keys, missing required keys). Empty for a good graph.
std::vector<std::string> AuditAnimGraph(std::string_view text, std::string_view fileName);
std::vector<std::string> AuditAnimGraph(const TextAssets& assets, std::string_view name);

}  // namespace plat
