/*
 * Maps asset names to files under a root folder, reads their text up to a size limit, and chooses
 * that root folder. LoadText asks PathFor, which asks IsValidAssetName first, so a refused name
 * never reaches the file system. A failed load is logged and comes back as nullopt.
 */
#include "platform/data/text_assets.h"

#include "platform/core/log.h"
#include "platform/core/plain_file.h"

#include <cstdlib>
#include <system_error>

namespace plat {
namespace {

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-' || c == '/';
}

// On Linux /proc/self/exe links to the running binary. On failure the path is empty, which
// ChooseAssetRoot takes as unknown.
std::filesystem::path ExecutableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

bool IsDirectory(const std::filesystem::path& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_directory(p, ec);
}

}  // namespace

bool IsValidAssetName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (!IsNameChar(c)) return false;
    }
    // Split on '/': a leading '/', "//" or a trailing '/' shows up as an empty component.
    std::size_t start = 0;
    // "anim/Soldier" gives "anim", then "Soldier" with no '/' after it, and passes. For "anim/"
    // start ends up equal to the size, where substr still returns an empty part and does not
    // throw.
    while (true) {
        std::size_t end = name.find('/', start);
        std::string_view part = name.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part.front() == '.') return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

DirectoryTextAssets::DirectoryTextAssets(std::filesystem::path root, std::size_t maxBytes)
    : root_(std::move(root)), maxBytes_(maxBytes) {}

std::optional<std::filesystem::path> DirectoryTextAssets::PathFor(std::string_view name) const {
    if (!IsValidAssetName(name)) return std::nullopt;
    // operator/ would drop root_ if the right side were absolute, so this relies on the check
    // above having refused a leading '/'.
    std::filesystem::path file = root_ / std::filesystem::path(std::string(name));
    if (!file.has_extension()) file += ".json";
    return file;
}

std::optional<std::string> DirectoryTextAssets::LoadText(std::string_view name) const {
    auto file = PathFor(name);
    if (!file) {
        log::Error("data", "text asset \"{}\": invalid name (allowed: A-Z a-z 0-9 _ . - and '/' "
                           "between parts, no part starting with '.')", name);
        return std::nullopt;
    }
    PlainFile read = ReadPlainFile(*file, maxBytes_);
    if (read.missing() || read.error == std::errc::is_a_directory) {
        log::Error("data", "text asset \"{}\": no file at {}", name, file->string());
        return std::nullopt;
    }
    if (!read) {
        log::Error("data", "text asset \"{}\": {} {}", name, file->string(), PlainFileProblem(read, maxBytes_));
        return std::nullopt;
    }
    // The move is spelled out because a member of a local is not moved implicitly on return.
    return std::move(read.text);
}

std::filesystem::path ChooseAssetRoot(const char* envValue, const std::filesystem::path& exeDir,
                                      const std::filesystem::path& compiledFallback) {
    // An empty variable counts as unset. A set one wins even when it is not a folder, so a
    // mistyped path shows up as failed loads and is not hidden by other assets.
    if (envValue && *envValue) {
        std::filesystem::path fromEnv(envValue);
        if (!IsDirectory(fromEnv)) {
            log::Warn("data", "RAILVISOR_ASSETS={} is not a folder; using it anyway", envValue);
        }
        return fromEnv;
    }
    if (!exeDir.empty() && IsDirectory(exeDir / "assets")) return exeDir / "assets";
    if (!exeDir.empty()) {
        // For an exeDir of /opt/game/bin this is /opt/game/share/railvisor/assets.
        const std::filesystem::path installed = exeDir.parent_path() / "share" / "railvisor" / "assets";
        if (IsDirectory(installed)) return installed;
    }
    return compiledFallback;
}

std::filesystem::path DefaultAssetRoot(const std::filesystem::path& compiledFallback) {
    return ChooseAssetRoot(std::getenv("RAILVISOR_ASSETS"), ExecutableDir(), compiledFallback);
}

}  // namespace plat
