#include "platform/prefs/preference_store.h"

#include "platform/core/log.h"
#include "platform/prefs/prefs_file.h"

#include <bit>
#include <cstdlib>

namespace plat {
namespace {

constexpr const char* kTag = "prefs";
// Probing for a free set-aside name gives up here rather than looping forever.
constexpr int kMaxSetAsideNames = 10000;
// Held by the game that owns the data directory; the file itself stays behind, empty.
constexpr const char* kLockFileName = "lock";

bool SameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    // Bitwise, so that NaN == NaN (no pointless save) and -0 != 0 (a real change).
    if (const auto* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsMissing(std::error_code ec) { return ec == std::errc::no_such_file_or_directory; }

}  // namespace

struct PreferenceStore::Attempt {
    enum { Missing, Good, Bad, Unreadable } state = Missing;
    std::string why;
    prefs_file::Decoded file;
};

PreferenceStore::PreferenceStore(PreferenceStoreOptions options)
    : options_(std::move(options)), io_(options_.io ? options_.io : MakePosixFileIO()) {
    Open();
    if (writable_ && !options_.synchronous) writer_ = std::thread([this] { WriterLoop(); });
}

PreferenceStore::~PreferenceStore() {
    WaitIdle();
    // The shutdown save is the one retry a failed save gets without a new change.
    if (writable_ && (dirty_ || status_.submittedGeneration > status_.durableGeneration)) {
        dirty_ = true;
        Flush();
        WaitIdle();
    }
    StopWriter();
    if (lock_) io_->Unlock(*lock_);
}

std::string PreferenceStore::DefaultDataDir() {
    return DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::string PreferenceStore::DefaultDataDir(const char* xdgDataHome, const char* home) {
    auto under = [](std::string base, const char* rest) {
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        return base + rest;
    };
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdgDataHome && xdgDataHome[0] == '/') return under(xdgDataHome, "/railvisor");
    if (home && home[0] != '\0') return under(home, "/.local/share/railvisor");
    return {};
}

void PreferenceStore::Open() {
    const std::string& dir = options_.dataDir;
    if (options_.memoryOnly) return;
    if (dir.empty()) {
        log::Warn(kTag, "no data directory; preferences will not be saved this session");
        return;
    }
    const std::string slashed = dir.back() == '/' ? dir : dir + '/';
    mainPath_ = slashed + options_.fileName;
    backupPath_ = mainPath_ + ".bak";
    tempPath_ = mainPath_ + ".tmp";

    if (auto ec = io_->CreateDirs(dir)) {
        log::Warn(kTag, "cannot create data directory {} ({}); preferences will not be saved this session", dir,
                  ec.message());
        return;
    }
    const std::error_code notWritable = io_->CheckWritable(dir);
    writable_ = !notWritable;
    if (notWritable) {
        log::Warn(kTag, "data directory {} is not writable ({}); preferences will not be saved this session", dir,
                  notWritable.message());
    } else {
        // Before anything is read or moved: a second game must not set aside a file the
        // first one is in the middle of replacing.
        TakeLock(slashed + kLockFileName);
    }

    Attempt main = TryLoad(mainPath_);
    if (main.state == Attempt::Good) {
        Adopt(main.file);
        log::Debug(kTag, "loaded {} (generation {}, {} keys)", mainPath_, main.file.generation, values_.size());
    } else {
        Attempt backup = TryLoad(backupPath_);
        if (main.state == Attempt::Unreadable || backup.state == Attempt::Unreadable) KeepUnread(main, backup);
        else Recover(main, backup);
    }
    status_.persistent = writable_;
}

void PreferenceStore::TakeLock(const std::string& lockPath) {
    FileIO::Handle handle{};
    const std::error_code ec = io_->Lock(lockPath, handle);
    if (!ec) {
        lock_ = handle;
        return;
    }
    if (ec == std::errc::operation_would_block || ec == std::errc::resource_unavailable_try_again) {
        writable_ = false;
        log::Warn(kTag,
                  "data directory {} is in use by another running game; its preferences are loaded but will not be "
                  "saved this session",
                  options_.dataDir);
        return;
    }
    // A file system without locks should not cost the player their saves.
    log::Warn(kTag, "cannot lock data directory {} ({}); saving anyway, but a second game started on it would not be "
              "noticed", options_.dataDir, ec.message());
}

// The main file is damaged or missing and nothing failed to read: the backup stands in,
// and damaged files are moved aside so the next save cannot overwrite them.
void PreferenceStore::Recover(Attempt& main, Attempt& backup) {
    bool keptEveryBadFile = true;
    // Everything about this load goes into one line, so the log tells the whole story.
    std::string line;
    bool lost = false;
    if (main.state == Attempt::Bad) {
        bool moved = false;
        line = fmt::format("{} is damaged ({}); {}", mainPath_, main.why, SetAside(mainPath_, moved));
        keptEveryBadFile = moved;
    } else if (backup.state != Attempt::Missing) {
        line = fmt::format("{} is missing (a save was interrupted)", mainPath_);
    }
    const std::string backupName = BaseName(backupPath_);
    if (backup.state == Attempt::Good) {
        Adopt(backup.file);
        line += fmt::format("; loaded the backup {} (generation {}) instead", backupName, backup.file.generation);
    } else if (backup.state == Attempt::Bad) {
        bool moved = false;
        line += fmt::format("; the backup {} is damaged{} ({}); {}; starting with empty preferences", backupName,
                            main.state == Attempt::Bad ? " too" : "", backup.why, SetAside(backupPath_, moved));
        keptEveryBadFile = keptEveryBadFile && moved;
        lost = true;
    } else if (main.state == Attempt::Bad) {
        line += "; there is no backup, starting with empty preferences";
        lost = true;
    }
    if (writable_ && !keptEveryBadFile) {
        // Saving would overwrite the damaged file we could not move, which may still
        // hold the player's settings.
        writable_ = false;
        line += "; not saving this session so that the damaged file is kept";
    }
    if (lost) log::Error(kTag, "{}", line);
    else if (!line.empty()) log::Warn(kTag, "{}", line);
}

// A read failed (permissions, I/O error, too many open files): the file may be perfectly
// good, so nothing is moved and nothing saved over it; the backup, if it reads, stands in
// for this session only.
void PreferenceStore::KeepUnread(Attempt& main, Attempt& backup) {
    const bool wasWritable = writable_;
    writable_ = false;
    const std::string backupName = BaseName(backupPath_);
    auto describe = [](const Attempt& a) {
        switch (a.state) {
            case Attempt::Unreadable: return fmt::format("cannot be read ({})", a.why);
            case Attempt::Bad: return fmt::format("is damaged ({})", a.why);
            case Attempt::Missing: return std::string("is missing");
            case Attempt::Good: break;
        }
        return std::string("loads");
    };
    std::string line = fmt::format("{} {}; ", mainPath_, describe(main));
    if (backup.state == Attempt::Good) {
        Adopt(backup.file);
        line += fmt::format("loaded the backup {} (generation {}) for this session", backupName, backup.file.generation);
    } else {
        line += fmt::format("the backup {} {}; starting with empty preferences", backupName, describe(backup));
    }
    line += "; the files are left as they are";
    // When the directory is not writable or in use, that has been said already.
    if (wasWritable) line += " and preferences will not be saved this session";
    log::Error(kTag, "{}", line);
}

void PreferenceStore::Adopt(prefs_file::Decoded& file) {
    values_ = std::move(file.map);
    nextGeneration_ = file.generation + 1;
    status_.durableGeneration = file.generation;
}

PreferenceStore::Attempt PreferenceStore::TryLoad(const std::string& path) {
    Attempt a;
    std::string bytes;
    if (auto ec = io_->ReadFile(path, prefs_file::kMaxFileBytes, bytes)) {
        if (IsMissing(ec)) return a;
        // Too big is a property of the contents (no save is ever that big); any other
        // error says nothing about them.
        if (ec == std::errc::file_too_large) {
            a.state = Attempt::Bad;
            a.why = fmt::format("larger than the {} bytes accepted", prefs_file::kMaxFileBytes);
        } else {
            a.state = Attempt::Unreadable;
            a.why = ec.message();
        }
        return a;
    }
    a.file = prefs_file::Decode(bytes);
    a.state = a.file.ok ? Attempt::Good : Attempt::Bad;
    a.why = a.file.error;
    return a;
}

std::string PreferenceStore::SetAside(const std::string& path, bool& moved) {
    moved = false;
    if (!writable_) return "left it in place";
    for (int n = 1; n <= kMaxSetAsideNames; ++n) {
        const std::string aside = fmt::format("{}.bad-{}", path, n);
        if (io_->Exists(aside)) continue;
        if (auto ec = io_->Rename(path, aside)) return fmt::format("could not move it aside ({})", ec.message());
        moved = true;
        return fmt::format("moved it to {}", BaseName(aside));
    }
    return "could not move it aside (no free name)";
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    const float* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

void PreferenceStore::SetInt(std::string_view key, int value) { Put(key, value); }

void PreferenceStore::SetFloat(std::string_view key, float value) { Put(key, value); }

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Compare before copying: menus tend to write the same string every frame.
        if (const auto* s = std::get_if<std::string>(&it->second); s && *s == value) return;
        it->second = std::string(value);
    } else {
        values_.emplace(std::string(key), std::string(value));
    }
    dirty_ = true;
}

void PreferenceStore::Put(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Writing what is already there is not a change and costs no save.
        if (SameValue(it->second, value)) return;
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    dirty_ = true;
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

std::map<std::string, PrefValue, std::less<>> PreferenceStore::Snapshot() const { return values_; }

std::uint64_t PreferenceStore::Flush() {
    Poll();
    if (!dirty_) return 0;
    dirty_ = false;
    if (!writable_) return 0;

    std::string image = prefs_file::EncodeUnsealed(values_);
    const std::uint64_t generation = nextGeneration_++;
    status_.submittedGeneration = generation;
    if (image.size() > prefs_file::kMaxFileBytes) {
        // It could be written, but never read back: refuse now and keep the old file.
        Report({generation, std::make_error_code(std::errc::file_too_large),
                fmt::format("encoding ({} bytes, limit {})", image.size(), prefs_file::kMaxFileBytes)});
        return 0;
    }
    if (options_.synchronous) {
        Report(Commit(generation, std::move(image)));
        return generation;
    }
    {
        std::lock_guard lock(mutex_);
        // Each snapshot is the whole state, so dropping a waiting one loses nothing.
        if (pending_) ++status_.coalescedCommits;
        pending_ = Job{generation, std::move(image)};
    }
    wake_.notify_one();
    return generation;
}

void PreferenceStore::Poll() {
    if (!writer_.joinable()) return;
    std::vector<Outcome> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(finished_);
    }
    for (const Outcome& o : done) Report(o);
}

void PreferenceStore::WaitIdle() {
    if (writer_.joinable()) {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !pending_ && !busy_; });
    }
    Poll();
}

PreferenceStore::Outcome PreferenceStore::Commit(std::uint64_t generation, std::string image) const {
    prefs_file::SealHeader(image, generation);
    FileIO& io = *io_;
    const std::string tempName = BaseName(tempPath_), mainName = BaseName(mainPath_);
    auto fail = [&](std::string step, std::error_code ec) {
        // Best effort: a stale temp file is harmless, the next save truncates it.
        io.Remove(tempPath_);
        return Outcome{generation, ec, std::move(step)};
    };

    FileIO::Handle file{};
    if (auto ec = io.OpenForWrite(tempPath_, file)) return Outcome{generation, ec, "creating " + tempName};
    if (auto ec = io.Write(file, image)) {
        io.Close(file);
        return fail("writing " + tempName, ec);
    }
    if (auto ec = io.Sync(file)) {
        io.Close(file);
        return fail("flushing " + tempName + " to disk", ec);
    }
    if (auto ec = io.Close(file)) return fail("closing " + tempName, ec);

    // The previous generation becomes the backup. No main file is fine: first save,
    // or the last session stopped between the two renames and the backup is current.
    const std::error_code backedUp = io.Rename(mainPath_, backupPath_);
    if (backedUp && !IsMissing(backedUp)) return fail("renaming " + mainName + " to " + BaseName(backupPath_), backedUp);
    if (auto ec = io.Rename(tempPath_, mainPath_)) {
        if (!backedUp) io.Rename(backupPath_, mainPath_);  // put the old file back where the game looks first
        return fail("renaming " + tempName + " to " + mainName, ec);
    }
    if (auto ec = io.SyncDir(options_.dataDir))
        return Outcome{generation, ec, "syncing the data directory", true};
    return Outcome{generation, {}, {}};
}

void PreferenceStore::Report(const Outcome& o) {
    if (!o.error) {
        if (o.generation > status_.durableGeneration) status_.durableGeneration = o.generation;
        if (failStreak_ > 0)
            log::Info(kTag, "saved {} again (generation {}) after {} failed save{}", mainPath_, o.generation,
                      failStreak_, failStreak_ == 1 ? "" : "s");
        failStreak_ = 0;
        loggedFailure_.clear();
        status_.lastError.clear();
        return;
    }
    ++status_.failedCommits;
    ++failStreak_;
    status_.lastError = fmt::format("{} failed: {}", o.step, o.error.message());
    // A full disk fails every save the same way; one line per kind of failure is enough.
    if (status_.lastError == loggedFailure_) return;
    loggedFailure_ = status_.lastError;
    log::Error(kTag, "could not save {} (generation {}): {}; {}; will save again on the next change", mainPath_,
               o.generation, status_.lastError,
               o.replaced ? "the new file is in place but may not survive a power cut"
                          : "the file on disk is unchanged");
}

void PreferenceStore::WriterLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return pending_ || stop_; });
            // Stopping still writes what was handed over.
            if (!pending_) return;
            job = std::move(*pending_);
            pending_.reset();
            busy_ = true;
        }
        Outcome outcome = Commit(job.generation, std::move(job.image));
        {
            std::lock_guard lock(mutex_);
            finished_.push_back(std::move(outcome));
            busy_ = false;
        }
        idle_.notify_all();
    }
}

void PreferenceStore::StopWriter() {
    if (!writer_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    writer_.join();
    std::vector<Outcome> done;
    done.swap(finished_);
    for (const Outcome& o : done) Report(o);
}

}  // namespace plat
