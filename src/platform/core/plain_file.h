#pragma once
// The one way the game reads a file whole: it must be a regular file (a FIFO, a device or
// a folder in its place is refused without blocking) and no larger than a cap, which is
// enforced on what is read, so a file that grows while it is read cannot run away either.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace plat {

struct PlainFile {
    std::string text;
    std::error_code error;   // empty when `text` is the whole file
    std::uint64_t size = 0;  // bytes found; past the cap, at least the cap + 1
    explicit operator bool() const { return !error; }
    bool missing() const { return error == std::errc::no_such_file_or_directory; }
};

PlainFile ReadPlainFile(const std::filesystem::path& path, std::size_t maxBytes);

// Why a read failed, to follow the file's name in a log line: "is a folder", "is not a
// regular file", "is 70 bytes, over the 64-byte limit", or the system's reason.
std::string PlainFileProblem(const PlainFile& file, std::size_t maxBytes);

}  // namespace plat
