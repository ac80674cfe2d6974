#pragma once
// A file system in memory for tests: any call can be made to fail, and a power cut
// can be simulated at any point, losing what a real disk could lose.
//
// Loss model: file contents survive only up to their last Sync(); namespace changes
// (create, rename, remove) survive only up to the last SyncDir(), and of the ones
// after it an in-order prefix survives, as on a journaling file system. One flat
// namespace: SyncDir() makes every pending change durable whatever the directory.
#include "platform/prefs/file_io.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace plat {

class MemoryFileIO final : public FileIO {
public:
    enum class Op { Read, Open, Write, Sync, Close, Rename, SyncDir, Remove, Exists, CreateDirs, CheckWritable, Lock };
    // Called before every operation (on the calling thread); an error makes that call
    // fail without any effect. May block, to hold a writer thread in place.
    using FaultHook = std::function<std::error_code(Op op, const std::string& path)>;
    enum class Loss {
        Revert,  // unsynced data is gone: the file reads back as of its last Sync()
        Torn,    // unsynced data is cut: only the first half of what was written survives
    };

    std::error_code ReadFile(const std::string& path, std::size_t maxBytes, std::string& out) override;
    std::error_code OpenForWrite(const std::string& path, Handle& out) override;
    std::error_code Write(Handle file, std::string_view data) override;
    std::error_code Sync(Handle file) override;
    std::error_code Close(Handle file) override;
    std::error_code Rename(const std::string& from, const std::string& to) override;
    std::error_code SyncDir(const std::string& dir) override;
    std::error_code Remove(const std::string& path) override;
    bool Exists(const std::string& path) override;
    std::error_code CreateDirs(const std::string& dir) override;
    std::error_code CheckWritable(const std::string& dir) override;
    // Locks live beside the namespace (no file appears); Restart() drops them all, as a
    // crash would.
    std::error_code Lock(const std::string& path, Handle& out) override;
    void Unlock(Handle lock) override;

    void SetFaultHook(FaultHook hook);
    // Every change fails with EROFS, as on a read-only mount.
    void SetReadOnly(bool readOnly);
    // The next `ops` calls run normally; from then on the machine is "off": every call
    // fails with EIO and changes nothing until Restart().
    void CrashAfter(std::size_t ops);
    // Power comes back: applies the loss model, keeping `keptDirOps` of the pending
    // namespace changes, and closes every handle.
    void Restart(Loss loss, std::size_t keptDirOps);

    std::size_t OpCount() const;
    std::size_t PendingDirOps() const;
    std::size_t OpenHandles() const;

    // Direct access for test setup and checks; no hook, no counting, always durable.
    void PutFile(const std::string& path, std::string data);
    std::optional<std::string> Contents(const std::string& path) const;
    std::vector<std::string> Files() const;  // sorted

private:
    struct Inode {
        std::string data;
        std::string synced;
    };
    using Namespace = std::map<std::string, std::shared_ptr<Inode>>;
    struct DirOp {
        enum Kind { Create, Rename, Remove } kind;
        std::string from, to;
        std::shared_ptr<Inode> inode;
    };

    std::error_code Begin(Op op, const std::string& path, bool changes);
    static void Apply(Namespace& ns, const DirOp& op);

    mutable std::mutex mutex_;
    FaultHook hook_;
    bool readOnly_ = false;
    std::optional<std::size_t> crashIn_;
    bool crashed_ = false;
    std::size_t ops_ = 0;
    Namespace live_, durable_;
    std::vector<DirOp> pending_;
    std::set<std::string> dirs_;
    std::map<Handle, std::shared_ptr<Inode>> handles_;
    std::map<Handle, std::string> locks_;
    Handle nextHandle_ = 3;
};

}  // namespace plat
