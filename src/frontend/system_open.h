#pragma once
// Hands a web address to the desktop's opener (xdg-open) without a shell in between.
#include <string>

namespace fe {

// True when the opener was started; only http(s) addresses without spaces or control
// characters are passed on.
bool OpenInBrowser(const std::string& url);

}  // namespace fe
