#pragma once
// PNG files of 8-bit RGBA pictures (row 0 at the top): screenshots out, and back in for
// the tools that check them.
#include "frontend/media.h"

#include <optional>
#include <string>

namespace fe {

bool WritePng(const std::string& path, const Image& image);
std::optional<Image> ReadPng(const std::string& path);

}  // namespace fe
