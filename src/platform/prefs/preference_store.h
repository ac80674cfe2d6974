#pragma once
// The game's preferences: a typed map in memory, saved as one whole snapshot after
// every frame that changed something. Saving runs on a writer thread and survives a
// crash or power cut at any point: after a restart the store holds either all of a
// frame's writes or none of them, and never less than the last save reported durable.
//
// Use from one thread (the main thread). The writer thread only touches files; every
// log line and every status change happens on the calling thread, in Flush(), Poll()
// or WaitIdle().
#include "platform/core/prefs_api.h"
#include "platform/prefs/file_io.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace plat {

namespace prefs_file {
struct Decoded;
}

struct PreferenceStoreOptions {
    std::string dataDir = {};  // created if missing; empty means memory only
    bool memoryOnly = false;  // memory only on purpose (tests, tools): no warning
    std::string fileName = "prefs.dat";
    std::shared_ptr<FileIO> io = nullptr;  // null: the real file system
    // Commit inside Flush() instead of on the writer thread, for deterministic tests.
    bool synchronous = false;
};

struct PrefsStatus {
    bool persistent = false;  // false: this session keeps preferences in memory only
    std::uint64_t durableGeneration = 0;  // newest generation known to be safely on disk
    std::uint64_t submittedGeneration = 0;  // newest generation Flush() produced
    std::uint64_t failedCommits = 0;
    std::uint64_t coalescedCommits = 0;  // snapshots replaced by a newer one before being written
    std::string lastError;  // why the newest finished save failed; empty once one succeeds
};

class PreferenceStore final : public Prefs {
public:
    // Loads `<dataDir>/<fileName>`, falling back to its backup. Never throws for file
    // problems: whatever goes wrong, the store works (in memory at worst). Only one store
    // at a time saves into a directory; another one opened on it meanwhile reads the
    // files and keeps its changes in memory.
    explicit PreferenceStore(PreferenceStoreOptions options);
    // Saves what is unsaved (once more if the last save failed), then stops the writer.
    ~PreferenceStore() override;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // $XDG_DATA_HOME/railvisor, else $HOME/.local/share/railvisor, else "" (memory only).
    static std::string DefaultDataDir();
    // The same from explicit values (nullptr for unset).
    static std::string DefaultDataDir(const char* xdgDataHome, const char* home);

    int GetInt(std::string_view key, int fallback = 0) const override;
    float GetFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::map<std::string, PrefValue, std::less<>> Snapshot() const override;

    // Once per frame, at its end. If anything changed since the last call, hands a
    // snapshot to the writer (replacing one still waiting) and returns its generation;
    // otherwise returns 0. A failed save is not retried until something changes again.
    std::uint64_t Flush();
    // Picks up finished saves: updates Status() and logs failures. Flush() does this too.
    void Poll();
    // Blocks until every snapshot handed over is on disk or has failed, then Poll()s.
    void WaitIdle();
    const PrefsStatus& Status() const { return status_; }
    const std::string& FilePath() const { return mainPath_; }

private:
    struct Job {
        std::uint64_t generation;
        std::string image;
    };
    struct Outcome {
        std::uint64_t generation = 0;
        std::error_code error;
        std::string step;  // what was being done when it failed
        bool replaced = false;  // the new file is in place even though the save failed
    };
    struct Attempt;

    void Open();
    void TakeLock(const std::string& lockPath);
    Attempt TryLoad(const std::string& path);
    void Recover(Attempt& main, Attempt& backup);
    void KeepUnread(Attempt& main, Attempt& backup);
    void Adopt(prefs_file::Decoded& file);
    std::string SetAside(const std::string& path, bool& moved);
    void Put(std::string_view key, PrefValue value);
    Outcome Commit(std::uint64_t generation, std::string image) const;
    void Report(const Outcome& outcome);
    void WriterLoop();
    void StopWriter();

    PreferenceStoreOptions options_;
    std::shared_ptr<FileIO> io_;
    std::string mainPath_, backupPath_, tempPath_;
    std::map<std::string, PrefValue, std::less<>> values_;
    bool dirty_ = false;
    bool writable_ = false;
    std::optional<FileIO::Handle> lock_;  // this store owns the data directory while held
    std::uint64_t nextGeneration_ = 1;
    PrefsStatus status_;
    std::string loggedFailure_;  // the failure last logged, so a repeat stays quiet
    std::uint64_t failStreak_ = 0;

    std::mutex mutex_;  // guards pending_, busy_, finished_ and stop_
    std::condition_variable wake_, idle_;
    std::optional<Job> pending_;
    bool busy_ = false;
    std::vector<Outcome> finished_;
    bool stop_ = false;
    std::thread writer_;
};

}  // namespace plat
