#pragma once
// The few file operations the preference store needs, behind an interface so tests
// can fail any single step or cut the power in the middle of a commit.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace plat {

class FileIO {
public:
    using Handle = int;

    virtual ~FileIO() = default;

    // Whole file into `out`. A file longer than `maxBytes` fails with EFBIG before
    // anything of that size is allocated.
    virtual std::error_code ReadFile(const std::string& path, std::size_t maxBytes, std::string& out) = 0;
    // Creates or truncates `path` for writing.
    virtual std::error_code OpenForWrite(const std::string& path, Handle& out) = 0;
    // Writes all of `data` (short writes are retried inside).
    virtual std::error_code Write(Handle file, std::string_view data) = 0;
    // Until this returns, written data may not survive a power cut.
    virtual std::error_code Sync(Handle file) = 0;
    virtual std::error_code Close(Handle file) = 0;
    // Atomically replaces `to`.
    virtual std::error_code Rename(const std::string& from, const std::string& to) = 0;
    // Makes creations and renames inside `dir` durable.
    virtual std::error_code SyncDir(const std::string& dir) = 0;
    virtual std::error_code Remove(const std::string& path) = 0;
    virtual bool Exists(const std::string& path) = 0;
    // Creates `dir` and its missing parents; fine if it already exists.
    virtual std::error_code CreateDirs(const std::string& dir) = 0;
    virtual std::error_code CheckWritable(const std::string& dir) = 0;
    // An exclusive lock on `path` (created if missing), held until Unlock() or until the
    // process ends, however it ends. Never waits: if someone else holds it, fails at once
    // with EWOULDBLOCK.
    virtual std::error_code Lock(const std::string& path, Handle& out) = 0;
    virtual void Unlock(Handle lock) = 0;
};

// The real file system.
std::shared_ptr<FileIO> MakePosixFileIO();

}  // namespace plat
