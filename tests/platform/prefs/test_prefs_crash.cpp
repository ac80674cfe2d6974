// Power cuts and kills in the middle of a save.
#include "platform/prefs/memory_file_io.h"
#include "platform/prefs/preference_store.h"

#include "prefs_test_util.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <random>

namespace {

using plat::MemoryFileIO;
using plat::PreferenceStore;
using Loss = MemoryFileIO::Loss;
using prefs_test::SameMap;
using Map = std::map<std::string, plat::PrefValue, std::less<>>;

const std::string kDir = "/save";

// The file system is shared, so it outlives each store, and a later store opens whatever an
// earlier one left behind.
plat::PreferenceStoreOptions InMemory(std::shared_ptr<MemoryFileIO> fs) {
    return {.dataDir = kDir, .io = std::move(fs), .synchronous = true};
}

// The crash test is only as good as the loss model; check it really loses things.
TEST(PrefsPowerCut, TheTestFileSystemLosesWhatWasNotSynced) {
    MemoryFileIO fs;
    ASSERT_FALSE(fs.CreateDirs(kDir));
    // A file placed with PutFile counts as already durable: it outlives the restart below with its
    // contents, though it was never synced.
    fs.PutFile(kDir + "/old", "old");
    plat::FileIO::Handle h{};
    ASSERT_FALSE(fs.OpenForWrite(kDir + "/new", h));
    ASSERT_FALSE(fs.Write(h, "unsynced"));
    ASSERT_FALSE(fs.Rename(kDir + "/old", kDir + "/moved"));
    // Directory changes are kept in the order they were made. Two are waiting here, so keeping 1
    // leaves /new in place but empty, and puts /old back under its old name.
    fs.Restart(Loss::Revert, 1);  // the create survives, the rename does not
    EXPECT_EQ(fs.Contents(kDir + "/new"), "");
    EXPECT_EQ(fs.Contents(kDir + "/old"), "old");
    EXPECT_FALSE(fs.Contents(kDir + "/moved"));
    EXPECT_EQ(fs.OpenHandles(), 0u);

    ASSERT_FALSE(fs.OpenForWrite(kDir + "/new", h));
    ASSERT_FALSE(fs.Write(h, "12345678"));
    // A torn loss keeps half of the unsynced bytes, 4 of 8 here. No directory change is kept, yet
    // /new is still there, because the first restart had already settled its creation.
    fs.Restart(Loss::Torn, 0);
    EXPECT_EQ(fs.Contents(kDir + "/new"), "1234");
}

// Generation 2 is {x 2, y 2, z 1} with generation 1 as its backup. The frame under
// test sets x and y to 3 and deletes z, and the power fails somewhere in its save.
std::shared_ptr<MemoryFileIO> SavedTwice() {
    // Neither block calls Flush. Each relies on the store's destructor to save at the closing
    // brace, which gives one generation per block.
    auto fs = std::make_shared<MemoryFileIO>();
    {
        PreferenceStore s(InMemory(fs));
        s.SetInt("x", 1);
        s.SetInt("y", 1);
        s.SetInt("z", 1);
    }
    {
        // Sets no z: the value 1 comes from loading the first save and is carried into the second.
        PreferenceStore s(InMemory(fs));
        s.SetInt("x", 2);
        s.SetInt("y", 2);
    }
    return fs;
}

// Changes every key the old save holds, so any mix of old and new, such as {x 3, y 2, z 1}, equals
// neither expected map.
void TheFrame(PreferenceStore& s) {
    s.SetInt("x", 3);
    s.SetInt("y", 3);
    s.DeleteKey("z");
}

// For maps of ints only: std::get throws if a value holds another type.
std::string Describe(const Map& m) {
    std::string out;
    for (const auto& [k, v] : m) out += k + "=" + std::to_string(std::get<int>(v)) + " ";
    return out;
}

// A dry run counts the file operations of one save. Then the save is repeated with the power cut
// after each count, under both kinds of loss and with every possible number of directory changes
// kept.
TEST(PrefsPowerCut, AtEveryStepOfASaveAFrameIsAllOrNothingAndTheLastSaveSurvives) {
    const Map before = {{"x", 2}, {"y", 2}, {"z", 1}};
    const Map after = {{"x", 3}, {"y", 3}};

    std::size_t steps = 0;
    {
        auto fs = SavedTwice();
        PreferenceStore s(InMemory(fs));
        TheFrame(s);
        // Counted from here so that the operations of opening the store are left out. CrashAfter
        // below is armed at the same point, which makes the two counts line up.
        const auto ops = fs->OpCount();
        s.Flush();
        steps = fs->OpCount() - ops;
    }
    ASSERT_GE(steps, 5u) << "write, sync, two renames and a directory sync at the least";

    // cutAfter == steps is a cut just after the save returned: nothing may be lost then.
    for (std::size_t cutAfter = 0; cutAfter <= steps; ++cutAfter) {
        for (Loss loss : {Loss::Revert, Loss::Torn}) {
            // How many directory changes are waiting is known only after the cut, hence a
            // do-while. With 2 pending, the body runs with 0, 1 and 2 kept; with none pending, it
            // runs once.
            std::size_t kept = 0, pending = 0;
            do {
                SCOPED_TRACE(testing::Message() << "power cut after " << cutAfter << " of " << steps << " steps, "
                                                << (loss == Loss::Revert ? "unsynced data lost" : "unsynced data torn")
                                                << ", " << kept << " directory changes kept");
                // Each combination needs a fresh file system, since the cut and the checks both
                // change it.
                auto fs = SavedTwice();
                {
                    PreferenceStore s(InMemory(fs));
                    TheFrame(s);
                    fs->CrashAfter(cutAfter);
                    // The result is ignored because most of these saves are meant to fail. The
                    // store is destroyed before the restart, so it cannot write to the recovered
                    // files.
                    s.Flush();
                }
                // Has to be read before Restart, which settles the waiting changes.
                pending = fs->PendingDirOps();
                fs->Restart(loss, kept);

                // Set up before the store reopens, so that messages logged while loading are
                // caught too.
                plat::log::Capture capture;
                PreferenceStore reopened(InMemory(fs));
                const Map got = reopened.Snapshot();
                const bool isBefore = SameMap(before, got), isAfter = SameMap(after, got);
                EXPECT_TRUE(isBefore || isAfter) << "loaded " << Describe(got);
                // Holds for every loss and every number kept, so a save that returned may not
                // depend on anything still unsynced.
                if (cutAfter == steps) {
                    EXPECT_TRUE(isAfter) << "loaded " << Describe(got);
                }
                EXPECT_EQ(capture.Count("error [prefs]"), 0) << capture.text();
                for (const auto& path : fs->Files())
                    EXPECT_EQ(path.find(".bad-"), std::string::npos) << "a torn file became current: " << path;

                // 9 differs from both 2 and 3, so there is a real change to save whichever frame
                // survived.
                reopened.SetInt("x", 9);
                reopened.SetInt("y", 9);
                EXPECT_NE(reopened.Flush(), 0u);
                EXPECT_TRUE(reopened.Status().lastError.empty()) << reopened.Status().lastError;
                // A new store has to read the value from the file system, not from the memory of
                // the one that set it.
                EXPECT_EQ(PreferenceStore(InMemory(fs)).GetInt("x"), 9) << "saving works again after the cut";
            } while (++kept <= pending);
        }
    }
}

// The names of this process's threads; a fork copies only the calling one.
std::vector<std::string> Threads() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        // The kernel ends the name in comm with a newline, which is stripped before the name joins
        // the thread id.
        std::string name = prefs_test::ReadBytes(entry.path() / "comm");
        while (!name.empty() && name.back() == '\n') name.pop_back();
        names.push_back(entry.path().filename().string() + ":" + name);
    }
    return names;
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

// Runs frames that write a and b together and reports, through `fd`, each value it
// knows to be durable. Never returns: the parent kills it.
[[noreturn]] void WriterChild(const std::string& dir, int fd) {
    ::alarm(20);  // in case the parent dies first
    plat::log::SetConsoleLevel(plat::log::Level::Error);
    PreferenceStore store({.dataDir = dir});
    // Carries on from what the last round left on disk, so the numbers keep rising from one child
    // to the next.
    int n = store.GetInt("a");
    // Saves handed over but not yet known to be durable, oldest first, each with the value it
    // wrote.
    std::deque<std::pair<std::uint64_t, int>> inFlight;
    for (;;) {
        ++n;
        store.SetInt("a", n);
        store.SetInt("b", n);
        if (const auto generation = store.Flush()) inFlight.emplace_back(generation, n);
        int durable = -1;
        // One durable generation covers all earlier ones, so only the newest value is reported.
        // With (5, 50), (6, 51) and (7, 52) waiting and generation 6 durable, 51 is sent and (7,
        // 52) stays.
        while (!inFlight.empty() && inFlight.front().first <= store.Status().durableGeneration) {
            durable = inFlight.front().second;
            inFlight.pop_front();
        }
        // A write this small to a pipe is atomic, so a kill cannot leave half a number. _exit
        // skips the exit handlers copied from the parent, and the parent's WIFSIGNALED check then
        // fails.
        if (durable >= 0 && ::write(fd, &durable, sizeof durable) != sizeof durable) ::_exit(3);
        ::usleep(200);
    }
}

TEST(PrefsRealCrash, SigkillAtRandomMomentsNeverTearsAFrameOrLosesADurableSave) {
    // Checked before any fork: a lock held by another thread would stay locked for good in the
    // child.
    const auto threads = Threads();
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer keeps a helper thread of its own and handles fork itself.
    ASSERT_LE(threads.size(), 2u) << "fork needs a single-threaded parent, found " << Join(threads);
#else
    ASSERT_EQ(threads.size(), 1u) << "fork needs a single-threaded parent, found " << Join(threads);
#endif
    prefs_test::TempDir dir;
    // A fixed seed repeats the delays, but where in a save each kill lands still depends on
    // scheduling.
    const unsigned seed = 0x5EED'2024;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> killAfterUs(0, 40'000);
    int last = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", round " << round);
        // The parent must close its own write end, or the read loop below would wait forever
        // instead of reaching end of file.
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            WriterChild(dir.path(), pipeFds[1]);
        }
        ::close(pipeFds[1]);
        ::usleep(static_cast<useconds_t>(killAfterUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Once the child is reaped, nothing else writes to the directory or the pipe, so the
        // checks see a settled state.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer died on its own: " << status;

        // Everything the child reported is still in the pipe.
        int reported = last, n = 0;
        while (::read(pipeFds[0], &n, sizeof n) == sizeof n) reported = std::max(reported, n);
        ::close(pipeFds[0]);

        PreferenceStore check({.dataDir = dir.path(), .synchronous = true});
        const int a = check.GetInt("a"), b = check.GetInt("b");
        EXPECT_EQ(a, b) << "a frame was torn";
        // The file may be ahead of the report: the kill can land after a save is durable but
        // before its number is sent. Reporting 41 and finding 42 is fine; finding 40 is not.
        EXPECT_GE(a, reported) << "a save reported durable was lost";
        EXPECT_GE(a, last);
        last = a;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().string().find(".bad-"), std::string::npos) << entry.path();
    }
    // Guards against every kill landing before the first save, when all the checks above would
    // pass on zeros.
    EXPECT_GT(last, 0) << "no save ever completed, so nothing was tested";
}

}  // namespace
