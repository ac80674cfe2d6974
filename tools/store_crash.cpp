// Crash consistency of the preference store, for testers: how often does a kill or a
// power cut, with file errors on top, leave a store that is not the last durable save
// or a newer one?
//
//   railvisor_store_crash [--cuts 200] [--faults 500] [--seed 1] [--max-wait-ms 30]
//                         [--fault-rate 0.05] [--dir DIR]
//
// Kill cuts: a child process saves frame after frame into a real directory through a
// file interface that fails writes, syncs and renames now and then; it is killed with
// SIGKILL at a random moment and the store is reopened. Fault rounds: sessions on the
// in-memory file system, one of them failing one operation (reads included) with a
// random error and often losing power, then reopened. Each round that breaks a rule is
// printed, and the totals go to the last lines; the exit code is 1 if any round did.
#include "platform/core/log.h"
#include "platform/prefs/memory_file_io.h"
#include "platform/prefs/preference_store.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Map = std::map<std::string, plat::PrefValue, std::less<>>;
using Op = plat::MemoryFileIO::Op;

const std::errc kErrors[] = {std::errc::io_error,         std::errc::no_space_on_device,
                             std::errc::permission_denied, std::errc::too_many_files_open,
                             std::errc::read_only_file_system, std::errc::device_or_resource_busy,
                             std::errc::interrupted};

template <class T, std::size_t N>
const T& Pick(std::mt19937_64& rng, const T (&items)[N]) {
    return items[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)];
}

bool SameBits(const plat::PrefValue& a, const plat::PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

bool SameMap(const Map& a, const Map& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !SameBits(i->second, j->second)) return false;
    return true;
}

// The frame every writer writes: all keys tell the same n, so a torn frame shows.
void WriteFrame(plat::Prefs& prefs, int n) {
    prefs.SetInt("a", n);
    prefs.SetInt("b", n);
    prefs.SetFloat("f", static_cast<float>(n) * 0.5f);
    // A size that changes from frame to frame, so a cut can land anywhere in a file.
    prefs.SetString("s", std::string(static_cast<std::size_t>(n * 37 % 3000), static_cast<char>('a' + n % 26)));
}

std::string FrameProblem(const plat::Prefs& prefs) {
    const int n = prefs.GetInt("a");
    if (n == 0 && prefs.Snapshot().empty()) return {};
    plat::PreferenceStore model({.memoryOnly = true});
    WriteFrame(model, n);
    return SameMap(model.Snapshot(), prefs.Snapshot()) ? std::string{} : fmt::format("frame {} is torn", n);
}

// ---- kill cuts ------------------------------------------------------------------------

// One message to the parent; a pipe write this small is never split.
void Report(int fd, char kind, int value) {
    char msg[1 + sizeof value];
    msg[0] = kind;
    std::memcpy(msg + 1, &value, sizeof value);
    if (::write(fd, msg, sizeof msg) != static_cast<ssize_t>(sizeof msg)) ::_exit(3);
}

// The real file system, failing the operations that change files now and then.
class FlakyFileIO final : public plat::FileIO {
public:
    FlakyFileIO(std::uint64_t seed, double rate, int reportFd)
        : real_(plat::MakePosixFileIO()), rng_(seed), rate_(rate), reportFd_(reportFd) {}

    std::error_code ReadFile(const std::string& p, std::size_t max, std::string& out) override {
        return real_->ReadFile(p, max, out);
    }
    std::error_code OpenForWrite(const std::string& p, Handle& out) override {
        if (auto ec = Fault()) return ec;
        return real_->OpenForWrite(p, out);
    }
    std::error_code Write(Handle f, std::string_view data) override {
        if (auto ec = Fault()) return ec;
        return real_->Write(f, data);
    }
    std::error_code Sync(Handle f) override {
        if (auto ec = Fault()) return ec;
        return real_->Sync(f);
    }
    std::error_code Close(Handle f) override {
        const auto ec = real_->Close(f);  // a failed close still closes
        if (auto injected = Fault()) return injected;
        return ec;
    }
    std::error_code Rename(const std::string& from, const std::string& to) override {
        if (auto ec = Fault()) return ec;
        return real_->Rename(from, to);
    }
    std::error_code SyncDir(const std::string& dir) override {
        if (auto ec = Fault()) return ec;
        return real_->SyncDir(dir);
    }
    std::error_code Remove(const std::string& p) override {
        if (auto ec = Fault()) return ec;
        return real_->Remove(p);
    }
    bool Exists(const std::string& p) override { return real_->Exists(p); }
    std::error_code CreateDirs(const std::string& dir) override { return real_->CreateDirs(dir); }
    std::error_code CheckWritable(const std::string& dir) override { return real_->CheckWritable(dir); }
    std::error_code Lock(const std::string& p, Handle& out) override { return real_->Lock(p, out); }
    void Unlock(Handle lock) override { real_->Unlock(lock); }

private:
    // Runs on the store's writer thread only.
    std::error_code Fault() {
        if (std::uniform_real_distribution<double>(0, 1)(rng_) >= rate_) return {};
        Report(reportFd_, 'F', 0);
        return std::make_error_code(Pick(rng_, kErrors));
    }

    std::shared_ptr<plat::FileIO> real_;
    std::mt19937_64 rng_;
    double rate_;
    int reportFd_;
};

// Saves frame after frame until killed. Tells the parent each frame it is about to
// hand over ('S'), each one it knows to be durable ('D'), each injected
// error ('F'), and whether it could not save at all ('M').
[[noreturn]] void Saver(const std::string& dir, std::uint64_t seed, double faultRate, int fd) {
    ::alarm(30);  // in case the parent dies first
    std::mt19937_64 rng(seed);
    plat::PreferenceStore store({.dataDir = dir, .io = std::make_shared<FlakyFileIO>(seed ^ 0xF417, faultRate, fd)});
    if (!store.Status().persistent) Report(fd, 'M', 0);
    int n = store.GetInt("a");
    std::vector<std::pair<std::uint64_t, int>> inFlight;
    for (;;) {
        WriteFrame(store, ++n);
        Report(fd, 'S', n);
        if (const auto generation = store.Flush()) inFlight.emplace_back(generation, n);
        std::size_t done = 0;
        while (done < inFlight.size() && inFlight[done].first <= store.Status().durableGeneration) ++done;
        if (done > 0) Report(fd, 'D', inFlight[done - 1].second);
        inFlight.erase(inFlight.begin(), inFlight.begin() + static_cast<std::ptrdiff_t>(done));
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 300)(rng)));
    }
}

struct Totals {
    int rounds = 0, violations = 0;
    long faults = 0, durable = 0, powerCuts = 0;
};

void Violation(Totals& t, const std::string& round, const std::vector<std::string>& problems) {
    if (problems.empty()) return;
    ++t.violations;
    std::string all;
    for (const auto& p : problems) all += (all.empty() ? "" : "; ") + p;
    fmt::print("VIOLATION {}: {}\n", round, all);
}

Totals KillCuts(const std::string& dir, int cuts, std::uint64_t seed, int maxWaitMs, double faultRate) {
    Totals t;
    std::mt19937_64 rng(seed);
    int previous = 0, lastDurable = 0;
    for (int round = 0; round < cuts; ++round) {
        int fds[2];
        if (::pipe(fds) != 0) {
            fmt::print("pipe failed\n");
            std::exit(2);
        }
        const std::uint64_t childSeed = rng();
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child < 0) {
            fmt::print("fork failed\n");
            std::exit(2);
        }
        if (child == 0) {
            ::close(fds[0]);
            Saver(dir, childSeed, faultRate, fds[1]);
        }
        ::close(fds[1]);
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, maxWaitMs * 1000)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        int submitted = previous;
        bool memoryOnly = false;
        char msg[1 + sizeof(int)];
        while (::read(fds[0], msg, sizeof msg) == static_cast<ssize_t>(sizeof msg)) {
            int value = 0;
            std::memcpy(&value, msg + 1, sizeof value);
            if (msg[0] == 'S') submitted = std::max(submitted, value);
            if (msg[0] == 'D') {
                lastDurable = std::max(lastDurable, value);
                ++t.durable;
            }
            if (msg[0] == 'F') ++t.faults;
            if (msg[0] == 'M') memoryOnly = true;
        }
        ::close(fds[0]);

        std::vector<std::string> problems;
        if (memoryOnly) problems.push_back("the saving process could not save at all");
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
            problems.push_back(fmt::format("the saving process ended on its own (status {})", status));
        plat::log::Capture capture;
        {
            plat::PreferenceStore check({.dataDir = dir, .synchronous = true});
            const int a = check.GetInt("a");
            if (auto torn = FrameProblem(check); !torn.empty()) problems.push_back(torn);
            if (a < lastDurable) problems.push_back(fmt::format("loaded frame {}, but {} was durable", a, lastDurable));
            if (a < previous) problems.push_back(fmt::format("loaded frame {}, older than the {} loaded before", a, previous));
            if (a > submitted) problems.push_back(fmt::format("loaded frame {}, never written", a));
            if (!check.Status().persistent) problems.push_back("the store would not save after the cut");
            previous = a;
        }
        if (capture.Count("error [prefs]") > 0) problems.push_back("the store reported a loss: " + capture.text());
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().filename().string().find(".bad-") != std::string::npos)
                problems.push_back("a file was set aside: " + entry.path().filename().string());
        ++t.rounds;
        Violation(t, fmt::format("kill cut {}", round), problems);
    }
    return t;
}

// ---- fault rounds on the memory file system -------------------------------------------

const std::string kDir = "/save";

class FaultRound {
public:
    FaultRound(std::uint64_t seed) : rng_(seed), fs_(std::make_shared<plat::MemoryFileIO>()) {}

    std::vector<std::string> Run(Totals& t) {
        std::vector<std::string> problems;
        const int earlier = Uniform(0, 3);
        for (int s = 0; s < earlier; ++s) Session(Uniform(1, 4));

        // The session under test: one operation, its k-th call, fails with a random error;
        // half the time the power goes too.
        const Op ops[] = {Op::Read, Op::Open, Op::Write, Op::Sync, Op::Close, Op::Rename, Op::SyncDir, Op::Remove,
                          Op::CheckWritable, Op::Lock};
        const Op failing = Pick(rng_, ops);
        const int nth = Uniform(0, 3);
        const std::errc error = Pick(rng_, kErrors);
        int calls = 0;
        fs_->SetFaultHook([&](Op op, const std::string&) -> std::error_code {
            if (op != failing || calls++ != nth) return {};
            ++t.faults;
            return std::make_error_code(error);
        });
        const bool powerCut = Uniform(0, 1) == 1;
        if (powerCut) ++t.powerCuts;
        const auto filesBefore = Files();
        const bool persistent = Session(Uniform(1, 4), powerCut ? std::optional<int>(Uniform(0, 40)) : std::nullopt);
        fs_->SetFaultHook({});
        if (powerCut) {
            const auto loss = Uniform(0, 1) ? plat::MemoryFileIO::Loss::Torn : plat::MemoryFileIO::Loss::Revert;
            fs_->Restart(loss, static_cast<std::size_t>(Uniform(0, static_cast<int>(fs_->PendingDirOps()))));
        } else if (!persistent && Files() != filesBefore) {
            problems.push_back("a session that could not save changed the files");
        }

        plat::log::Capture capture;
        plat::PreferenceStore check({.dataDir = kDir, .io = fs_, .synchronous = true});
        const std::uint64_t generation = check.Status().durableGeneration;
        if (generation < durable_)
            problems.push_back(fmt::format("loaded generation {}, but {} was durable", generation, durable_));
        const auto it = snapshots_.find(generation);
        if (generation > 0 && (it == snapshots_.end() || !SameMap(it->second, check.Snapshot())))
            problems.push_back(fmt::format("generation {} does not hold what was saved as it", generation));
        if (auto torn = FrameProblem(check); !torn.empty()) problems.push_back(torn);
        if (!check.Status().persistent) problems.push_back("the store would not save after the round");
        if (capture.Count("error [prefs]") > 0) problems.push_back("the store reported a loss: " + capture.text());
        for (const auto& path : fs_->Files())
            if (path.find(".bad-") != std::string::npos) problems.push_back("a file was set aside: " + path);
        return problems;
    }

private:
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    std::map<std::string, std::optional<std::string>> Files() const {
        std::map<std::string, std::optional<std::string>> out;
        for (const auto& path : fs_->Files()) out[path] = fs_->Contents(path);
        return out;
    }

    // Some frames of saving; returns whether the session could save at all.
    bool Session(int frames, std::optional<int> crashAfterOps = std::nullopt) {
        plat::PreferenceStore store({.dataDir = kDir, .io = fs_, .synchronous = true});
        if (crashAfterOps) fs_->CrashAfter(static_cast<std::size_t>(*crashAfterOps));
        for (int f = 0; f < frames; ++f) {
            WriteFrame(store, ++n_);
            if (const auto g = store.Flush()) snapshots_[g] = store.Snapshot();
            durable_ = std::max(durable_, store.Status().durableGeneration);
        }
        const auto& st = store.Status();
        // The store saves once more as it closes when the last save failed.
        if (st.persistent && st.submittedGeneration > st.durableGeneration)
            snapshots_[st.submittedGeneration + 1] = store.Snapshot();
        return st.persistent;
    }

    std::mt19937_64 rng_;
    std::shared_ptr<plat::MemoryFileIO> fs_;
    int n_ = 0;
    std::uint64_t durable_ = 0;
    std::map<std::uint64_t, Map> snapshots_;
};

Totals FaultRounds(int rounds, std::uint64_t seed) {
    Totals t;
    std::mt19937_64 rng(seed ^ 0xFA17);
    for (int round = 0; round < rounds; ++round) {
        FaultRound r(rng());
        Violation(t, fmt::format("fault round {}", round), r.Run(t));
        ++t.rounds;
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Kill -9 cuts, power cuts and file errors against the preference store"};
    int cuts = 200, faults = 500, maxWaitMs = 30;
    std::uint64_t seed = 1;
    double faultRate = 0.05;
    std::string dir;
    app.add_option("--cuts", cuts, "kill -9 cuts of a saving process")->check(CLI::NonNegativeNumber);
    app.add_option("--faults", faults, "rounds of injected file errors and power cuts")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", seed, "seed of every random choice");
    app.add_option("--max-wait-ms", maxWaitMs, "longest a saving process runs before the kill")
        ->check(CLI::PositiveNumber);
    app.add_option("--fault-rate", faultRate, "share of the saving process's file operations that fail")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--dir", dir, "directory for the kill cuts (default: a new one, removed afterwards)");
    CLI11_PARSE(app, argc, argv);

    // The store's own log lines are expected by the thousand here; what matters is in the
    // VIOLATION lines and the totals on standard output.
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) ::dup2(devNull, STDERR_FILENO);
    bool removeDir = false;
    if (dir.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/rv-store-crash-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            fmt::print("cannot make a temporary directory\n");
            return 2;
        }
        dir = pattern;
        removeDir = true;
    }

    const Totals kill = KillCuts(dir, cuts, seed, maxWaitMs, faultRate);
    fmt::print("kill -9 cuts: {} ({} durable saves reported before the cuts, {} file errors injected in the saving process); "
               "violations: {} of {}\n",
               kill.rounds, kill.durable, kill.faults, kill.violations, kill.rounds);
    const Totals mem = FaultRounds(faults, seed);
    fmt::print("fault rounds: {} ({} file errors injected, {} with a power cut); violations: {} of {}\n", mem.rounds,
               mem.faults, mem.powerCuts, mem.violations, mem.rounds);
    if (removeDir) std::filesystem::remove_all(dir);
    return kill.violations + mem.violations > 0 ? 1 : 0;
}
