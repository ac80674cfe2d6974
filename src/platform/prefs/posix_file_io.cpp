/*
 * Implements the file operations directly on POSIX calls, with the descriptor itself serving as
 * the handle. The object holds no state, so whoever receives a handle must give it back through
 * Close() or, for a lock, Unlock(). Failures come back as the errno of the failing call.
 */
#include "platform/prefs/file_io.h"

#include "platform/core/plain_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace plat {
namespace {

// Call it straight after the failing call, since any later system call may overwrite errno.
std::error_code LastError() { return {errno, std::generic_category()}; }

class PosixFileIO final : public FileIO {
public:
    std::error_code ReadFile(const std::string& path, std::size_t maxBytes, std::string& out) override {
        // The game's one checked read: a FIFO in the file's place cannot hang it.
        PlainFile file = ReadPlainFile(path, maxBytes);
        out = std::move(file.text);
        return file.error;
    }

    std::error_code OpenForWrite(const std::string& path, Handle& out) override {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return LastError();
        out = fd;
        return {};
    }

    std::error_code Write(Handle file, std::string_view data) override {
        while (!data.empty()) {
            // The kernel may take only part of the data: if it accepts 6 of 10 bytes, the loop
            // goes on with the remaining 4. An interrupted call wrote nothing and is simply
            // repeated.
            const ssize_t n = ::write(file, data.data(), data.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return LastError();
            }
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return {};
    }

    std::error_code Sync(Handle file) override {
        if (::fsync(file) != 0) return LastError();
        return {};
    }

    std::error_code Close(Handle file) override {
        // Never retry close on EINTR: the descriptor is gone either way on Linux.
        if (::close(file) != 0 && errno != EINTR) return LastError();
        return {};
    }

    std::error_code Rename(const std::string& from, const std::string& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
        return {};
    }

    std::error_code SyncDir(const std::string& dir) override {
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return LastError();
        std::error_code ec;
        // The error is saved before close(), which could change errno.
        if (::fsync(fd) != 0) ec = LastError();
        ::close(fd);
        return ec;
    }

    std::error_code Remove(const std::string& path) override {
        if (::unlink(path.c_str()) != 0) return LastError();
        return {};
    }

    bool Exists(const std::string& path) override {
        struct stat st {};
        // lstat does not follow links, so a dangling symlink still counts as a taken name.
        return ::lstat(path.c_str(), &st) == 0;
    }

    std::error_code CreateDirs(const std::string& dir) override {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) return ec;
        // Success must mean that a directory is there, so the result is checked rather than
        // inferred from the call above.
        if (!std::filesystem::is_directory(dir, ec)) return ec ? ec : std::make_error_code(std::errc::not_a_directory);
        return {};
    }

    std::error_code CheckWritable(const std::string& dir) override {
        // Creating or renaming entries in a directory needs search permission as well as write
        // permission.
        if (::access(dir.c_str(), W_OK | X_OK) != 0) return LastError();
        return {};
    }

    std::error_code Lock(const std::string& path, Handle& out) override {
        // O_CLOEXEC matters for the lock: a program started by the game would otherwise inherit
        // the descriptor and could keep the lock held after the game ends.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return LastError();
        // flock rather than fcntl locks: it belongs to this open file, so a second store
        // in the same process is refused too, and closing any other descriptor of the
        // file cannot drop it.
        int rc = 0;
        // LOCK_NB makes a held lock fail at once with EWOULDBLOCK; only an interrupted call is
        // tried again.
        while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (rc != 0) {
            const std::error_code ec = LastError();
            ::close(fd);
            return ec;
        }
        out = fd;
        return {};
    }

    // Closing the only descriptor of this open file releases the flock; the lock file itself stays
    // on disk.
    void Unlock(Handle lock) override { ::close(lock); }

};

}  // namespace

std::shared_ptr<FileIO> MakePosixFileIO() { return std::make_shared<PosixFileIO>(); }

}  // namespace plat
