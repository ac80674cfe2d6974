#include "frontend/system_open.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "platform/core/log.h"

namespace fe {

bool OpenInBrowser(const std::string& url) {
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    const bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x21 || c == 0x7f; });
    if (!web || !clean) return false;
    // Forked twice, so the opener is nobody's child here and leaves no zombie behind
    // however long the browser runs.
    const pid_t child = fork();
    if (child < 0) {
        plat::log::Warn("desktop", "cannot start xdg-open for {}", url);
        return false;
    }
    if (child == 0) {
        if (fork() == 0) {
            char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            execvp("xdg-open", argv);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return true;
}

}  // namespace fe
