/*
 * Keeps files in memory in two versions, so that a simulated power cut can throw away what was
 * never synced. Every file operation except Unlock() first passes through Begin(), which counts it
 * and decides whether it fails, and then takes the mutex again to do its work. live_ is the
 * namespace callers see, durable_ the one a crash falls back to, and pending_ the ordered changes
 * since the last SyncDir(); each inode likewise pairs its current data with a synced copy.
 * Restart() combines these into the state found after the crash.
 */
#include "platform/prefs/memory_file_io.h"

namespace plat {
namespace {

std::error_code Err(std::errc e) { return std::make_error_code(e); }

}  // namespace

// Gate for the operations: a crash takes precedence over the read-only error, and both over the
// hook. Failed calls are counted too. The mutex is released on return and is not recursive, so
// callers must lock it themselves afterwards, not before.
std::error_code MemoryFileIO::Begin(Op op, const std::string& path, bool changes) {
    FaultHook hook;
    {
        std::lock_guard lock(mutex_);
        ++ops_;
        // Checked before counting down, so that exactly the promised number of calls get past the
        // crash: after CrashAfter(2) the counter goes 2, 1, 0 over two calls, and the third one
        // sets crashed_.
        if (crashIn_ && *crashIn_ == 0) {
            crashed_ = true;
            crashIn_.reset();
        } else if (crashIn_) {
            --*crashIn_;
        }
        if (crashed_) return Err(std::errc::io_error);
        if (readOnly_ && changes) return Err(std::errc::read_only_file_system);
        hook = hook_;
    }
    // Outside the lock: a hook may block while the test inspects the files.
    return hook ? hook(op, path) : std::error_code{};
}

std::error_code MemoryFileIO::ReadFile(const std::string& path, std::size_t maxBytes, std::string& out) {
    out.clear();
    if (auto ec = Begin(Op::Read, path, false)) return ec;
    std::lock_guard lock(mutex_);
    if (dirs_.count(path)) return Err(std::errc::is_a_directory);
    auto it = live_.find(path);
    if (it == live_.end()) return Err(std::errc::no_such_file_or_directory);
    // A file of exactly maxBytes is still accepted.
    if (it->second->data.size() > maxBytes) return Err(std::errc::file_too_large);
    out = it->second->data;
    return {};
}

std::error_code MemoryFileIO::OpenForWrite(const std::string& path, Handle& out) {
    if (auto ec = Begin(Op::Open, path, true)) return ec;
    std::lock_guard lock(mutex_);
    if (dirs_.count(path)) return Err(std::errc::is_a_directory);
    // For a new name this inserts a null pointer, which the else branch must fill before anything
    // else looks at the entry.
    auto& node = live_[path];
    if (node) {
        // Truncating touches only the current data. The synced copy keeps the old contents, so
        // Restart() with Loss::Revert brings them back if the file is never synced again.
        node->data.clear();
    } else {
        node = std::make_shared<Inode>();
        pending_.push_back({DirOp::Create, {}, path, node});
    }
    out = nextHandle_++;
    handles_[out] = node;
    return {};
}

std::error_code MemoryFileIO::Write(Handle file, std::string_view data) {
    if (auto ec = Begin(Op::Write, {}, true)) return ec;
    std::lock_guard lock(mutex_);
    auto it = handles_.find(file);
    if (it == handles_.end()) return Err(std::errc::bad_file_descriptor);
    it->second->data.append(data);
    return {};
}

std::error_code MemoryFileIO::Sync(Handle file) {
    if (auto ec = Begin(Op::Sync, {}, true)) return ec;
    std::lock_guard lock(mutex_);
    auto it = handles_.find(file);
    if (it == handles_.end()) return Err(std::errc::bad_file_descriptor);
    // Makes the contents durable but not the name: a newly created file is still lost on Restart()
    // if its Create is not among the kept changes.
    it->second->synced = it->second->data;
    return {};
}

std::error_code MemoryFileIO::Close(Handle file) {
    // A failed close still releases the descriptor, as on Linux.
    std::error_code ec = Begin(Op::Close, {}, false);
    std::lock_guard lock(mutex_);
    // The handle is erased whatever Begin() said, and an error from Begin() wins over the one for
    // an unknown handle.
    if (handles_.erase(file) == 0 && !ec) ec = Err(std::errc::bad_file_descriptor);
    return ec;
}

std::error_code MemoryFileIO::Rename(const std::string& from, const std::string& to) {
    if (auto ec = Begin(Op::Rename, from, true)) return ec;
    std::lock_guard lock(mutex_);
    auto it = live_.find(from);
    if (it == live_.end()) return Err(std::errc::no_such_file_or_directory);
    if (dirs_.count(to)) return Err(std::errc::is_a_directory);
    // The change holds its own reference to the inode, so the inode outlives the erase in Apply(),
    // which also invalidates `it`. It can then be replayed on another namespace in Restart().
    DirOp op{DirOp::Rename, from, to, it->second};
    Apply(live_, op);
    pending_.push_back(std::move(op));
    return {};
}

std::error_code MemoryFileIO::SyncDir(const std::string& dir) {
    if (auto ec = Begin(Op::SyncDir, dir, false)) return ec;
    std::lock_guard lock(mutex_);
    // Copies names and pointers, not contents: both maps share the inodes, so a later Write()
    // shows through either, and only `synced` tells which data is durable.
    durable_ = live_;
    pending_.clear();
    return {};
}

std::error_code MemoryFileIO::Remove(const std::string& path) {
    if (auto ec = Begin(Op::Remove, path, true)) return ec;
    std::lock_guard lock(mutex_);
    auto it = live_.find(path);
    if (it == live_.end()) return Err(std::errc::no_such_file_or_directory);
    DirOp op{DirOp::Remove, path, {}, it->second};
    Apply(live_, op);
    pending_.push_back(std::move(op));
    return {};
}

bool MemoryFileIO::Exists(const std::string& path) {
    if (Begin(Op::Exists, path, false)) return false;
    std::lock_guard lock(mutex_);
    return live_.count(path) || dirs_.count(path);
}

std::error_code MemoryFileIO::CreateDirs(const std::string& dir) {
    // Passed as no change, so that an existing directory succeeds even when read-only; the flag is
    // checked below, once something has to be created.
    if (auto ec = Begin(Op::CreateDirs, dir, false)) return ec;
    std::lock_guard lock(mutex_);
    if (dirs_.count(dir)) return {};
    if (readOnly_) return Err(std::errc::read_only_file_system);
    // Adds each parent, then the whole path: "/a/b" gives "/a", then "/a/b" when no slash is left.
    // The search starts at 1 so that a leading slash does not produce an empty name.
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        if (live_.count(part)) return Err(std::errc::not_a_directory);
        dirs_.insert(part);
        if (slash == std::string::npos) return {};
    }
}

std::error_code MemoryFileIO::CheckWritable(const std::string& dir) {
    if (auto ec = Begin(Op::CheckWritable, dir, false)) return ec;
    std::lock_guard lock(mutex_);
    if (!dirs_.count(dir)) return Err(std::errc::no_such_file_or_directory);
    if (readOnly_) return Err(std::errc::read_only_file_system);
    return {};
}

std::error_code MemoryFileIO::Lock(const std::string& path, Handle& out) {
    if (auto ec = Begin(Op::Lock, path, true)) return ec;
    std::lock_guard lock(mutex_);
    for (const auto& [handle, locked] : locks_)
        if (locked == path) return Err(std::errc::operation_would_block);
    // Locks and files draw from one counter, so a lock never has the same number as an open file.
    out = nextHandle_++;
    locks_[out] = path;
    return {};
}

void MemoryFileIO::Unlock(Handle lock) {
    std::lock_guard guard(mutex_);
    locks_.erase(lock);
}

// Used both for the immediate change to live_ and for the replay in Restart(), so the two cannot
// differ. Create and Rename replace whatever `to` named before.
void MemoryFileIO::Apply(Namespace& ns, const DirOp& op) {
    switch (op.kind) {
        case DirOp::Create: ns[op.to] = op.inode; break;
        case DirOp::Rename:
            ns.erase(op.from);
            ns[op.to] = op.inode;
            break;
        case DirOp::Remove: ns.erase(op.from); break;
    }
}

void MemoryFileIO::SetFaultHook(FaultHook hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

void MemoryFileIO::SetReadOnly(bool readOnly) {
    std::lock_guard lock(mutex_);
    readOnly_ = readOnly;
}

void MemoryFileIO::CrashAfter(std::size_t ops) {
    std::lock_guard lock(mutex_);
    crashIn_ = ops;
}

void MemoryFileIO::Restart(Loss loss, std::size_t keptDirOps) {
    std::lock_guard lock(mutex_);
    // Starts from the last synced namespace and replays the oldest pending changes first. With
    // three pending and keptDirOps 2, the third is lost; a larger number than there are keeps them
    // all.
    Namespace ns = durable_;
    for (std::size_t i = 0; i < keptDirOps && i < pending_.size(); ++i) Apply(ns, pending_[i]);
    for (auto& [path, node] : ns) {
        if (node->data == node->synced) continue;
        // Torn halves the whole current contents, not just the unsynced tail: 4 synced bytes with
        // 6 appended leave 5.
        node->data = loss == Loss::Revert ? node->synced : node->data.substr(0, node->data.size() / 2);
        // What survived is now what the disk holds, so a second crash without new writes changes
        // nothing more.
        node->synced = node->data;
    }
    live_ = ns;
    durable_ = std::move(ns);
    pending_.clear();
    // nextHandle_ is not reset, so a handle from before the crash cannot match a new one and is
    // refused as a bad descriptor.
    handles_.clear();
    locks_.clear();
    crashIn_.reset();
    crashed_ = false;
}

std::size_t MemoryFileIO::OpCount() const {
    std::lock_guard lock(mutex_);
    return ops_;
}

std::size_t MemoryFileIO::PendingDirOps() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

std::size_t MemoryFileIO::OpenHandles() const {
    std::lock_guard lock(mutex_);
    return handles_.size();
}

void MemoryFileIO::PutFile(const std::string& path, std::string data) {
    std::lock_guard lock(mutex_);
    auto node = std::make_shared<Inode>();
    node->data = std::move(data);
    node->synced = node->data;
    // One inode goes into both maps, so the file needs no pending Create. A handle opened earlier
    // on this path keeps writing to the old inode.
    live_[path] = node;
    durable_[path] = node;
    const auto slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        // Registers every parent directory: "/a/b/f" adds "/a" and "/a/b".
        for (std::size_t s = path.find('/', 1); s != std::string::npos && s <= slash; s = path.find('/', s + 1))
            dirs_.insert(path.substr(0, s));
    }
}

std::optional<std::string> MemoryFileIO::Contents(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = live_.find(path);
    if (it == live_.end()) return std::nullopt;
    return it->second->data;
}

std::vector<std::string> MemoryFileIO::Files() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [path, node] : live_) out.push_back(path);
    return out;
}

}  // namespace plat
