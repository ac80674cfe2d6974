/*
 * Reads a regular file into memory under a size cap and turns a failure into words for a log line.
 * ReadPlainFile opens the path and owns the descriptor, while ReadAll checks and reads through it
 * and reports by error code. PlainFileProblem later picks its wording from that code and the
 * recorded size.
 */
#include "platform/core/plain_file.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// Not a system errno, so a read failing with EINVAL is not mistaken for it.
const std::error_category& PlainFileCategory() {
    struct Category final : std::error_category {
        const char* name() const noexcept override { return "plain file"; }
        std::string message(int) const override { return "not a regular file"; }
    };
    // Error codes compare equal only when they refer to the same category object, so each
    // NotRegular() must share this one instance.
    static const Category category;
    return category;
}

std::error_code NotRegular() { return {1, PlainFileCategory()}; }

// Checks the open descriptor, not the path, so the file examined is the one read even if the path
// is replaced meanwhile.
std::error_code ReadAll(int fd, std::size_t maxBytes, PlainFile& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return LastError();
    if (S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(st.st_mode)) return NotRegular();
    // Stored before the cap is tested, because the too-large message quotes it.
    out.size = static_cast<std::uint64_t>(st.st_size);
    if (out.size > maxBytes) return std::make_error_code(std::errc::file_too_large);
    out.text.reserve(static_cast<std::size_t>(out.size));
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        if (n == 0) break;
        // The size from fstat may be stale. With a cap of 64, 60 bytes held and 10 more read, this
        // stops with size 70 and appends nothing.
        if (out.text.size() + static_cast<std::size_t>(n) > maxBytes) {
            out.size = out.text.size() + static_cast<std::size_t>(n);
            return std::make_error_code(std::errc::file_too_large);
        }
        out.text.append(buf, static_cast<std::size_t>(n));
    }
    out.size = out.text.size();
    return {};
}

}  // namespace

PlainFile ReadPlainFile(const std::filesystem::path& path, std::size_t maxBytes) {
    PlainFile file;
    // O_NONBLOCK: opening a FIFO that nobody writes to would otherwise wait forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        file.error = LastError();
        return file;
    }
    file.error = ReadAll(fd, maxBytes, file);
    ::close(fd);
    // A read that fails midway leaves partial text, dropped here so that text is never a fragment
    // beside an error.
    if (file.error) file.text.clear();
    return file;
}

std::string PlainFileProblem(const PlainFile& file, std::size_t maxBytes) {
    if (file.error == std::errc::is_a_directory) return "is a folder";
    if (file.error == NotRegular()) return "is not a regular file";
    if (file.error == std::errc::file_too_large)
        return fmt::format("is {} bytes, over the {}-byte limit", file.size, maxBytes);
    return file.error.message();
}

}  // namespace plat
