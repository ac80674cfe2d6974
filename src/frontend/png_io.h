#pragma once
// PNG files of 8-bit RGBA pictures (row 0 at the top): screenshots out, and back in for
// the tools that check them.
#include <optional>
#include <string>

#include "frontend/media.h"

namespace fe {

bool WritePng(const std::string& path, const Image& image);
std::optional<Image> ReadPng(const std::string& path);

}  // namespace fe
