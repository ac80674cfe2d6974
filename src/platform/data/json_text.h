#pragma once
// JSON text out of values that may hold bytes from outside. nlohmann's dump throws on a
// string that is not UTF-8; everything the game writes as JSON goes through here instead.
#include <nlohmann/json.hpp>

#include <string>

namespace plat {

// Like json::dump, with each byte that is not part of valid UTF-8 written as U+FFFD.
std::string JsonText(const nlohmann::json& value, int indent = -1);

// Repairs every string and object key in place (see utf8::Repair), so the value can be
// dumped or compared by anyone. A repaired key that meets an existing one gets another
// U+FFFD until it is unique.
void RepairUtf8(nlohmann::json& value);

}  // namespace plat
