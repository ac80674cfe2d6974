#pragma once
// Text from outside (flags, file names, scripts, the store, the environment) may hold any
// bytes; whatever writes it as JSON or cuts it to a length goes through these.
#include <cstddef>
#include <string>
#include <string_view>

namespace plat::utf8 {

bool IsValid(std::string_view text);

// Each byte that does not belong to a well-formed sequence becomes U+FFFD.
std::string Repair(std::string_view text);

// The longest prefix of at most `maxBytes` that does not end inside a multi-byte sequence.
std::size_t CutPoint(std::string_view text, std::size_t maxBytes);

}  // namespace plat::utf8
