/*
 * Tests a key-value preference store that saves itself as one file with a generation number and
 * keeps the previous save as a backup. Setters change memory, Flush hands over a snapshot to be
 * written, and the destructor saves what is still unsaved, so the tests play sessions by opening
 * one store after another on the same files. Some use an in-memory file system whose hook can fail
 * a chosen operation, others temporary directories. A log capture, created before the store where
 * loading itself is expected to log, checks that a problem is reported once and in which words.
 */
#include "platform/prefs/preference_store.h"

#include "platform/prefs/memory_file_io.h"
#include "platform/prefs/prefs_file.h"
#include "prefs_test_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <functional>
#include <latch>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using plat::MemoryFileIO;
using plat::PreferenceStore;
using plat::PrefValue;
using Op = MemoryFileIO::Op;
using prefs_test::ProblemLines;
using prefs_test::ReadBytes;
using prefs_test::SameMap;
using prefs_test::TempDir;
using prefs_test::WriteBytes;
using ::testing::HasSubstr;

const std::string kDir = "/save";
const std::string kMain = kDir + "/prefs.dat";
const std::string kBackup = kMain + ".bak";
const std::string kTemp = kMain + ".tmp";

// Sharing one MemoryFileIO between stores is what lets a later store see an earlier one's files.
// With synchronous true the tests read files and status straight after Flush; otherwise they call
// WaitIdle before looking at the result.
plat::PreferenceStoreOptions InMemory(std::shared_ptr<MemoryFileIO> fs, bool synchronous = true) {
    return {.dataDir = kDir, .io = std::move(fs), .synchronous = synchronous};
}

void Set(plat::Prefs& prefs, std::string_view key, const PrefValue& value) {
    if (const int* i = std::get_if<int>(&value)) prefs.SetInt(key, *i);
    else if (const float* f = std::get_if<float>(&value)) prefs.SetFloat(key, *f);
    else prefs.SetString(key, std::get<std::string>(value));
}

// Two sessions, so prefs.dat holds generation 2 (v = w = 2) and the backup generation 1.
std::shared_ptr<MemoryFileIO> TwoGenerations() {
    // Nothing is flushed here: each store saves as it is destroyed at the end of its pass, and the
    // second save turns the first into the backup. v and w get the same number so that a mix of
    // two generations would show.
    auto fs = std::make_shared<MemoryFileIO>();
    for (int v : {1, 2}) {
        PreferenceStore s(InMemory(fs));
        s.SetInt("v", v);
        s.SetInt("w", v);
    }
    return fs;
}

// Builds a hook that fails one kind of operation and lets the others through. An empty path
// matches any file; for a rename the path is the source, so kMain picks the step that makes the
// backup and kTemp the final one. The arguments are captured by value because the hook outlives
// this call.
std::function<std::error_code(Op, const std::string&)> Fail(Op which, std::errc error, std::string path = {}) {
    return [=](Op op, const std::string& p) -> std::error_code {
        if (op == which && (path.empty() || p == path)) return std::make_error_code(error);
        return {};
    };
}

// ---- values ----

TEST(PreferenceStoreValues, ReadsGiveTheStoredValueOnlyForItsOwnType) {
    // stored is empty for a key that was never set. The other fields are what the three getters
    // return with the fallbacks 7, 2.5 and "fb": a stored int 42 gives 42 as int but the fallbacks
    // as float and string, with no conversion.
    struct Case {
        const char* what;
        std::optional<PrefValue> stored;
        int asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {"missing", std::nullopt, 7, 2.5f, "fb"},
        {"int", 42, 42, 2.5f, "fb"},
        {"zero is a value, not missing", 0, 0, 2.5f, "fb"},
        {"float", 1.25f, 7, 1.25f, "fb"},
        {"string", std::string("x"), 7, 2.5f, "x"},
        {"empty string is a value", std::string(), 7, 2.5f, ""},
    };
    for (const Case& c : cases) {
        PreferenceStore store(InMemory(std::make_shared<MemoryFileIO>()));
        if (c.stored) Set(store, "k", *c.stored);
        EXPECT_EQ(store.HasKey("k"), c.stored.has_value()) << c.what;
        EXPECT_EQ(store.GetInt("k", 7), c.asInt) << c.what;
        EXPECT_EQ(store.GetFloat("k", 2.5f), c.asFloat) << c.what;
        EXPECT_EQ(store.GetString("k", "fb"), c.asString) << c.what;
    }
    PreferenceStore store(InMemory(std::make_shared<MemoryFileIO>()));
    EXPECT_EQ(store.GetInt("none"), 0);
    EXPECT_EQ(store.GetFloat("none"), 0.0f);
    EXPECT_EQ(store.GetString("none"), "");
}

// A key holds one value of one type: after the string replaces the int, GetInt finds no int and
// returns its fallback -1.
TEST(PreferenceStoreValues, WritesReplaceAcrossTypesAndDeletesRemove) {
    PreferenceStore store(InMemory(std::make_shared<MemoryFileIO>()));
    store.SetInt("k", 1);
    store.SetString("k", "now a string");
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k"), "now a string");

    store.SetFloat("b", 2.0f);
    store.SetInt("a", 1);
    store.DeleteKey("k");
    store.DeleteKey("never there");
    EXPECT_FALSE(store.HasKey("k"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : store.Snapshot()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.Snapshot().empty());
}

// A frame that changes nothing must cost no disk write; a real change must never be missed.
TEST(PreferenceStoreValues, OnlyRealChangesMakeAFlushSave) {
    // NaN is unequal to itself and -0 equals +0, so a plain float comparison would save an
    // unchanged NaN again and miss the change of sign. The table needs a comparison by bits.
    const float nan = std::bit_cast<float>(0x7FC00000u);
    struct Case {
        const char* what;
        std::function<void(PreferenceStore&)> change;
        bool saves;
    };
    const Case cases[] = {
        {"same int", [](auto& s) { s.SetInt("i", 1); }, false},
        {"same NaN", [&](auto& s) { s.SetFloat("f", nan); }, false},
        {"same string", [](auto& s) { s.SetString("s", "abc"); }, false},
        {"delete a missing key", [](auto& s) { s.DeleteKey("none"); }, false},
        {"+0 to -0", [](auto& s) { s.SetFloat("z", -0.0f); }, true},
        {"int 1 to float 1", [](auto& s) { s.SetFloat("i", 1.0f); }, true},
        {"string to empty", [](auto& s) { s.SetString("s", ""); }, true},
        {"new key", [](auto& s) { s.SetInt("new", 0); }, true},
        {"delete a key", [](auto& s) { s.DeleteKey("s"); }, true},
        {"delete all", [](auto& s) { s.DeleteAll(); }, true},
    };
    for (const Case& c : cases) {
        PreferenceStore store(InMemory(std::make_shared<MemoryFileIO>()));
        store.SetInt("i", 1);
        store.SetFloat("f", nan);
        store.SetFloat("z", 0.0f);
        store.SetString("s", "abc");
        // Clears the changes made by the setup, so the next Flush answers for c.change alone.
        // Flush returns 0 when it has nothing to save.
        ASSERT_NE(store.Flush(), 0u);
        c.change(store);
        EXPECT_EQ(store.Flush() != 0, c.saves) << c.what;
    }
    PreferenceStore empty(InMemory(std::make_shared<MemoryFileIO>()));
    empty.DeleteAll();
    EXPECT_EQ(empty.Flush(), 0u);
}

// ---- real files ----

TEST(PreferenceStoreFiles, RoundTripsThroughARealDirectoryAndKeepsThePreviousSaveAsBackup) {
    using std::string_literals::operator""s;
    TempDir tmp;
    const std::string dir = tmp.path() + "/not/yet/there";
    // The s suffix makes strings that know their length, so "a\0b"s keeps three characters where a
    // plain literal would stop at the nul. The odd keys check that keys are stored as data and not
    // read as paths or syntax.
    const plat::prefs_file::Map values = {
        {"int.min", INT_MIN},
        {"minus one", -1},
        {"tenth", 0.1f},
        {"neg zero", -0.0f},
        {"inf", std::numeric_limits<float>::infinity()},
        {"max", std::numeric_limits<float>::max()},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
        {"empty", ""s},
        {"unicode", "ünïcødé ✓ 🎯"s},
        {"escapes", "line\nbreak \"quoted\" \\ tab\t"s},
        {"nul", "a\0b"s},
        {"", "empty key"s},
        {"../not/a/path", 1},
        {"=;#[] {}", 2},
        {"ключ", 3},
    };
    std::uint64_t first = 0;
    {
        PreferenceStore store({.dataDir = dir});
        for (const auto& [key, value] : values) Set(store, key, value);
        // Flush just hands the snapshot over here, so WaitIdle must come before the status is
        // read.
        first = store.Flush();
        store.WaitIdle();
        EXPECT_EQ(store.Status().durableGeneration, first);
        EXPECT_TRUE(store.Status().lastError.empty());
        EXPECT_EQ(store.FilePath(), dir + "/prefs.dat");
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/prefs.dat.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/prefs.dat.bak")) << "the first save has nothing to back up";
    {
        PreferenceStore store({.dataDir = dir, .synchronous = true});
        EXPECT_TRUE(SameMap(values, store.Snapshot()));
        store.SetInt("added", 1);  // saved by the destructor
    }
    PreferenceStore store({.dataDir = dir, .synchronous = true});
    EXPECT_EQ(store.GetInt("added"), 1);
    // Saving "added" moved the first file to the backup unchanged, so it must decode to the first
    // generation and the full map. Decoding it directly shows the backup itself, where a store
    // would load the main file.
    const auto backup = plat::prefs_file::Decode(ReadBytes(dir + "/prefs.dat.bak"));
    ASSERT_TRUE(backup.ok) << backup.error;
    EXPECT_EQ(backup.generation, first);
    EXPECT_TRUE(SameMap(values, backup.map));
}

TEST(PreferenceStoreFiles, DefaultDataDirFollowsXdgThenHome) {
    // Null stands for an unset variable. XDG wins only as an absolute path: an empty or relative
    // value falls through to the home directory. A trailing slash is not doubled, and with no home
    // either the answer is an empty string.
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/railvisor"},
        {"/x/data/", "/home/p", "/x/data/railvisor"},
        {"", "/home/p", "/home/p/.local/share/railvisor"},
        {nullptr, "/home/p", "/home/p/.local/share/railvisor"},
        {"relative/data", "/home/p", "/home/p/.local/share/railvisor"},
        {nullptr, "", ""},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreferenceStore::DefaultDataDir(c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
}

// prefs.dat holds generation 2 (v = w = 2), prefs.dat.bak generation 1.
void SaveTwoGenerations(const std::string& dir) {
    for (int v : {1, 2}) {
        PreferenceStore s({.dataDir = dir, .synchronous = true});
        s.SetInt("v", v);
        s.SetInt("w", v);
    }
}

TEST(PreferenceStoreFiles, DamagedMainFileIsSetAsideAndTheBackupLoaded) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // cut never lengthens the file, and flip clamps its offset to the last byte, which is how
    // SIZE_MAX reaches the last value. Flipping one bit with 0x10 is certain to change the byte;
    // flip needs a string that is not empty.
    auto cut = [](std::size_t n) { return [n](std::string& s) { s.resize(std::min(n, s.size())); }; };
    auto flip = [](std::size_t at) { return [at](std::string& s) { s[std::min(at, s.size() - 1)] ^= 0x10; }; };
    // The offsets walk through the 24-byte header and then into the records, so a single flipped
    // bit has to be noticed in header and body alike.
    const Case cases[] = {
        {"empty", cut(0)},
        {"cut in the header", cut(10)},
        {"header only", cut(24)},
        {"last byte missing", [](std::string& s) { s.pop_back(); }},
        {"flip in magic", flip(0)},
        {"flip in version", flip(5)},
        {"flip in generation", flip(9)},
        {"flip in length", flip(17)},
        {"flip in checksum", flip(21)},
        {"flip in record count", flip(24)},
        {"flip in a key", flip(30)},
        {"flip in the last value", flip(SIZE_MAX)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        SaveTwoGenerations(dir.path());
        std::string bytes = ReadBytes(dir / "prefs.dat");
        c.damage(bytes);
        WriteBytes(dir / "prefs.dat", bytes);

        plat::log::Capture capture;
        PreferenceStore store({.dataDir = dir.path(), .synchronous = true});
        EXPECT_EQ(store.GetInt("v"), 1);
        EXPECT_EQ(store.GetInt("w"), 1);
        EXPECT_EQ(ReadBytes(dir / "prefs.dat.bad-1"), bytes) << "the damaged file is kept as it was";
        EXPECT_EQ(ProblemLines(capture), 1) << capture.text();
        EXPECT_TRUE(capture.Contains(dir / "prefs.dat is damaged")) << capture.text();
        EXPECT_TRUE(capture.Contains("moved it to prefs.dat.bad-1; loaded the backup prefs.dat.bak (generation 1)"))
            << capture.text();

        store.SetInt("v", 5);
        EXPECT_NE(store.Flush(), 0u);
        EXPECT_TRUE(store.Status().lastError.empty());
        // Recovery must leave a store that can still save. This reader opens while store still
        // holds the directory, so it would log a warning of its own; the problem lines are counted
        // above, before it exists.
        EXPECT_EQ(PreferenceStore({.dataDir = dir.path(), .synchronous = true}).GetInt("v"), 5);
    }
}

TEST(PreferenceStoreFiles, EachDamagedFileGetsItsOwnName) {
    TempDir dir;
    SaveTwoGenerations(dir.path());
    // The first store moves this file aside and, having no changes, writes nothing, so prefs.dat
    // is missing when the second garbage is put there. The second store finds bad-1 taken and has
    // to use bad-2.
    WriteBytes(dir / "prefs.dat", "first garbage");
    { PreferenceStore s({.dataDir = dir.path(), .synchronous = true}); }
    WriteBytes(dir / "prefs.dat", "second garbage");
    plat::log::Capture capture;
    PreferenceStore store({.dataDir = dir.path(), .synchronous = true});
    EXPECT_EQ(store.GetInt("v"), 1);
    EXPECT_EQ(ReadBytes(dir / "prefs.dat.bad-1"), "first garbage");
    EXPECT_EQ(ReadBytes(dir / "prefs.dat.bad-2"), "second garbage");
    EXPECT_TRUE(capture.Contains("bad-2")) << capture.text();
}

TEST(PreferenceStoreFiles, BothFilesDamagedStartsEmptyAndKeepsBoth) {
    TempDir dir;
    SaveTwoGenerations(dir.path());
    WriteBytes(dir / "prefs.dat", "garbage");
    // An empty backup counts as damaged, not as missing, so it too is set aside under a name of
    // its own. Two bad files still give a single log line, now an error since nothing could be
    // loaded.
    WriteBytes(dir / "prefs.dat.bak", "");
    plat::log::Capture capture;
    PreferenceStore store({.dataDir = dir.path(), .synchronous = true});
    EXPECT_TRUE(store.Snapshot().empty());
    EXPECT_EQ(ReadBytes(dir / "prefs.dat.bad-1"), "garbage");
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.dat.bak.bad-1"));
    EXPECT_EQ(ProblemLines(capture), 1) << capture.text();
    EXPECT_TRUE(capture.Contains("error [prefs]")) << capture.text();
    EXPECT_TRUE(capture.Contains("starting with empty preferences")) << capture.text();
}

TEST(PreferenceStoreFiles, MissingMainFileLoadsTheBackup) {
    TempDir dir;
    SaveTwoGenerations(dir.path());
    // This is the state a save leaves when it stops between its two renames: prefs.dat has become
    // the backup and the new file has not taken its place.
    std::filesystem::remove(dir / "prefs.dat");
    plat::log::Capture capture;
    PreferenceStore store({.dataDir = dir.path(), .synchronous = true});
    EXPECT_EQ(store.GetInt("v"), 1);
    EXPECT_EQ(ProblemLines(capture), 1) << capture.text();
    EXPECT_TRUE(capture.Contains("prefs.dat is missing")) << capture.text();
    EXPECT_TRUE(capture.Contains("loaded the backup")) << capture.text();
}

TEST(PreferenceStoreFiles, OversizedFileIsRefusedUnreadAndKept) {
    TempDir dir;
    SaveTwoGenerations(dir.path());
    // One byte over the limit, so the size alone must rule it out. The file is moved aside at its
    // full length, which the size check on bad-1 confirms.
    const std::string huge(plat::prefs_file::kMaxFileBytes + 1, '\x5a');
    WriteBytes(dir / "prefs.dat", huge);
    plat::log::Capture capture;
    PreferenceStore store({.dataDir = dir.path(), .synchronous = true});
    EXPECT_EQ(store.GetInt("v"), 1);
    EXPECT_EQ(std::filesystem::file_size(dir / "prefs.dat.bad-1"), huge.size());
    EXPECT_TRUE(capture.Contains("larger than")) << capture.text();
}

TEST(PreferenceStoreFiles, TooMuchToSaveFailsTheSaveAndKeepsTheOldFile) {
    TempDir dir;
    SaveTwoGenerations(dir.path());
    const std::string before = ReadBytes(dir / "prefs.dat");
    plat::log::Capture capture;
    PreferenceStore store({.dataDir = dir.path(), .synchronous = true});
    // The value alone takes up the full limit, so with header and key the file would be too big.
    // Flush returns 0 for this, while a save that fails in the file system still returns a
    // generation.
    store.SetString("huge", std::string(plat::prefs_file::kMaxFileBytes, 'x'));
    EXPECT_EQ(store.Flush(), 0u);
    EXPECT_THAT(store.Status().lastError, HasSubstr("limit"));
    EXPECT_EQ(ReadBytes(dir / "prefs.dat"), before);
    EXPECT_EQ(capture.Count("error [prefs]"), 1) << capture.text();
    store.DeleteKey("huge");
    EXPECT_NE(store.Flush(), 0u);
    EXPECT_TRUE(store.Status().lastError.empty());
}

// ---- failed saves ----

TEST(PreferenceStoreFailures, AFailedStepKeepsTheOldFileIsReportedOnceAndWaitsForTheNextChange) {
    struct Case {
        const char* what;
        Op op;
        std::string path;
        std::errc error;
        const char* step;
        bool backupKept;
    };
    // The cases follow the order of a save: create the temporary file, write, flush and close it,
    // rename prefs.dat to the backup, then rename the temporary file to prefs.dat.
    const Case cases[] = {
        {"cannot create", Op::Open, kTemp, std::errc::permission_denied, "creating prefs.dat.tmp", true},
        {"disk full", Op::Write, "", std::errc::no_space_on_device, "writing prefs.dat.tmp", true},
        {"fsync fails", Op::Sync, "", std::errc::io_error, "flushing prefs.dat.tmp", true},
        {"close fails", Op::Close, "", std::errc::io_error, "closing prefs.dat.tmp", true},
        {"backup rename fails", Op::Rename, kMain, std::errc::device_or_resource_busy,
         "renaming prefs.dat to prefs.dat.bak", true},
        // The previous backup was already replaced by the main file, which is put back.
        {"final rename fails", Op::Rename, kTemp, std::errc::io_error, "renaming prefs.dat.tmp to prefs.dat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto fs = TwoGenerations();
        const auto mainBefore = fs->Contents(kMain), backupBefore = fs->Contents(kBackup);
        plat::log::Capture capture;
        PreferenceStore store(InMemory(fs));
        fs->SetFaultHook(Fail(c.op, c.error, c.path));
        store.SetInt("v", 3);
        store.SetInt("w", 3);
        // A generation comes back although the save fails: Flush reports that a snapshot was
        // taken, and whether it reached the disk shows in Status, where durableGeneration stays at
        // 2.
        EXPECT_NE(store.Flush(), 0u);

        EXPECT_EQ(store.Status().failedCommits, 1u);
        EXPECT_THAT(store.Status().lastError, HasSubstr(c.step));
        EXPECT_EQ(store.Status().durableGeneration, 2u);
        EXPECT_EQ(capture.Count("error [prefs]"), 1) << capture.text();
        EXPECT_EQ(ProblemLines(capture), 1) << capture.text();
        EXPECT_TRUE(capture.Contains(kMain)) << capture.text();
        EXPECT_EQ(fs->Contents(kMain), mainBefore);
        if (c.backupKept) {
            EXPECT_EQ(fs->Contents(kBackup), backupBefore);
        }
        EXPECT_FALSE(fs->Contents(kTemp)) << "the temp file is cleaned up";
        EXPECT_EQ(fs->OpenHandles(), 0u);
        EXPECT_EQ(store.GetInt("v"), 3) << "memory keeps the change";

        // The failed change no longer counts as new, so a second Flush must not touch the file
        // system at all. Otherwise a full disk would be tried again at each Flush.
        const auto ops = fs->OpCount();
        EXPECT_EQ(store.Flush(), 0u);
        EXPECT_EQ(fs->OpCount(), ops) << "no blind retry";

        fs->SetFaultHook({});
        store.SetInt("v", 4);
        store.SetInt("w", 4);
        EXPECT_NE(store.Flush(), 0u);
        EXPECT_TRUE(store.Status().lastError.empty());
        EXPECT_TRUE(capture.Contains("after 1 failed save")) << capture.text();
        PreferenceStore reread(InMemory(fs));
        EXPECT_EQ(reread.GetInt("v"), 4);
        EXPECT_EQ(reread.GetInt("w"), 4);
    }
}

TEST(PreferenceStoreFailures, DirectorySyncFailureIsReportedButTheNewFileStays) {
    auto fs = TwoGenerations();
    plat::log::Capture capture;
    PreferenceStore store(InMemory(fs));
    // The directory is synced after the final rename, so this failure leaves the new file in
    // place: prefs.dat decodes to the new generation while durableGeneration still says 2. Nothing
    // is rolled back.
    fs->SetFaultHook(Fail(Op::SyncDir, std::errc::io_error));
    store.SetInt("v", 3);
    const auto generation = store.Flush();
    EXPECT_EQ(store.Status().failedCommits, 1u);
    EXPECT_EQ(store.Status().durableGeneration, 2u) << "not durable until the directory is synced";
    EXPECT_TRUE(capture.Contains("may not survive a power cut")) << capture.text();
    const auto onDisk = plat::prefs_file::Decode(*fs->Contents(kMain));
    EXPECT_EQ(onDisk.generation, generation);
}

TEST(PreferenceStoreFailures, TheSameFailureOverAndOverIsLoggedOnce) {
    auto fs = TwoGenerations();
    plat::log::Capture capture;
    PreferenceStore store(InMemory(fs));
    fs->SetFaultHook(Fail(Op::Write, std::errc::no_space_on_device));
    // The value differs on each pass because a Flush without a change would not attempt a save.
    // Five saves fail, yet the repeated error is logged once.
    for (int v = 10; v < 15; ++v) {
        store.SetInt("v", v);
        store.Flush();
    }
    EXPECT_EQ(store.Status().failedCommits, 5u);
    EXPECT_EQ(capture.Count("error [prefs]"), 1) << capture.text();

    // A failure in another step is logged again, and the count runs on: 5 failed writes and 1
    // failed sync make the 6 reported after recovery.
    fs->SetFaultHook(Fail(Op::Sync, std::errc::io_error));
    store.SetInt("v", 20);
    store.Flush();
    EXPECT_EQ(capture.Count("error [prefs]"), 2) << "a different failure is news";

    fs->SetFaultHook({});
    store.SetInt("v", 21);
    store.Flush();
    EXPECT_TRUE(capture.Contains("after 6 failed saves")) << capture.text();
}

TEST(PreferenceStoreFailures, ShutdownSavesWhatIsNotYetOnDiskAndNothingElse) {
    auto fs = TwoGenerations();
    {
        PreferenceStore store(InMemory(fs));
        fs->SetFaultHook(Fail(Op::Write, std::errc::no_space_on_device));
        store.SetInt("v", 3);
        store.Flush();
        ASSERT_EQ(store.Status().failedCommits, 1u);
        // The fault must be gone before the block ends, since the destructor makes the retry.
        fs->SetFaultHook({});
    }
    EXPECT_EQ(PreferenceStore(InMemory(fs)).GetInt("v"), 3) << "the failed frame is retried once at shutdown";

    // The count is taken inside the lambda before its store is destroyed and compared after, so an
    // equal number means the destructor added no file operation.
    const auto ops = [&] {
        PreferenceStore store(InMemory(fs));
        store.SetInt("v", 4);
        store.Flush();
        return fs->OpCount();
    }();
    EXPECT_EQ(fs->OpCount(), ops) << "nothing unsaved, nothing written at shutdown";
}

TEST(PreferenceStoreFailures, WriterThreadResultsAreLoggedOnTheCallingThread) {
    auto fs = TwoGenerations();
    fs->SetFaultHook(Fail(Op::Write, std::errc::no_space_on_device));
    std::mutex mutex;
    std::vector<std::thread::id> loggedFrom;
    const int sink = plat::log::AddSink([&](plat::log::Level, std::string_view tag, std::string_view) {
        std::lock_guard lock(mutex);
        if (tag == "prefs") loggedFrom.push_back(std::this_thread::get_id());
    });
    {
        PreferenceStore store(InMemory(fs, /*synchronous=*/false));
        store.SetInt("v", 3);
        store.Flush();
        store.WaitIdle();
        EXPECT_EQ(store.Status().failedCommits, 1u);
        EXPECT_THAT(store.Status().lastError, HasSubstr("No space left"));
    }
    // The sink refers to the locals above, so it is removed before they go. The list is then
    // asserted to be non-empty, or the loop would pass without testing anything.
    plat::log::RemoveSink(sink);
    ASSERT_FALSE(loggedFrom.empty());
    for (const auto& id : loggedFrom) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(PreferenceStoreFailures, ANewerSnapshotReplacesOneStillWaiting) {
    auto fs = std::make_shared<MemoryFileIO>();
    // writing tells the test that the writer thread has reached its first write, and release holds
    // it there.
    std::latch writing(1), release(1);
    std::atomic<int> writes{0};
    fs->SetFaultHook([&](Op op, const std::string&) -> std::error_code {
        if (op == Op::Write && writes++ == 0) {
            writing.count_down();
            release.wait();
        }
        return {};
    });
    PreferenceStore store(InMemory(fs, /*synchronous=*/false));
    store.SetInt("v", 1);
    const auto g1 = store.Flush();
    // Without this wait the second snapshot could replace the first before the writer picked it
    // up, and the counts below would vary from run to run.
    writing.wait();
    store.SetInt("v", 2);
    const auto g2 = store.Flush();
    store.SetInt("v", 3);
    // Generation g2 is still waiting behind the blocked write, so g3 takes its place: one commit
    // coalesced, two writes in the end.
    const auto g3 = store.Flush();
    EXPECT_LT(g1, g2);
    EXPECT_LT(g2, g3);
    EXPECT_EQ(store.Status().coalescedCommits, 1u);
    // Must come before WaitIdle, which would otherwise wait on a writer that is itself held at the
    // latch.
    release.count_down();
    store.WaitIdle();

    EXPECT_EQ(writes.load(), 2) << "the first snapshot and the newest; the middle one was replaced";
    EXPECT_EQ(store.Status().durableGeneration, g3);
    const auto onDisk = plat::prefs_file::Decode(*fs->Contents(kMain));
    EXPECT_EQ(onDisk.generation, g3);
    EXPECT_EQ(std::get<int>(onDisk.map.at("v")), 3);
}

// ---- nowhere to save ----

TEST(PreferenceStoreNoDisk, WorksInMemoryWithOneWarning) {
    TempDir tmp;
    WriteBytes(tmp / "a-file", "x");
    auto readOnly = TwoGenerations();
    readOnly->SetReadOnly(true);
    const auto filesBefore = readOnly->Files();
    struct Case {
        const char* what;
        plat::PreferenceStoreOptions options;
        int savedV;
        const char* says;
    };
    const Case cases[] = {
        {"directory cannot be created", {.dataDir = tmp / "a-file/railvisor"}, 0, "cannot create data directory"},
        {"no data directory", {}, 0, "no data directory"},
        {"read-only directory with a save in it", InMemory(readOnly), 2, "is not writable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::log::Capture capture;
        {
            PreferenceStore store(c.options);
            EXPECT_FALSE(store.Status().persistent);
            EXPECT_EQ(store.GetInt("v"), c.savedV);
            // Ten changes and flushes, then the shutdown, and still one warning: the lines are
            // counted after the store has closed.
            for (int v = 10; v < 20; ++v) {
                store.SetInt("v", v);
                EXPECT_EQ(store.Flush(), 0u);
            }
            EXPECT_EQ(store.GetInt("v"), 19);
            store.WaitIdle();
        }
        EXPECT_EQ(ProblemLines(capture), 1) << capture.text();
        EXPECT_TRUE(capture.Contains(c.says)) << capture.text();
    }
    EXPECT_EQ(readOnly->Files(), filesBefore);
    EXPECT_EQ(PreferenceStore(InMemory(readOnly)).GetInt("v"), 2);
}

TEST(PreferenceStoreNoDisk, ADamagedFileThatCannotBeMovedIsNeverOverwritten) {
    auto fs = TwoGenerations();
    fs->PutFile(kMain, "garbage");
    // Moving the damaged file aside is itself a rename of prefs.dat, so it fails at load. The
    // store must then give up saving, because a save would put a new file in its place.
    fs->SetFaultHook(Fail(Op::Rename, std::errc::device_or_resource_busy, kMain));
    plat::log::Capture capture;
    {
        PreferenceStore store(InMemory(fs));
        EXPECT_EQ(store.GetInt("v"), 1) << "the backup still loads";
        EXPECT_FALSE(store.Status().persistent);
        store.SetInt("v", 9);
        EXPECT_EQ(store.Flush(), 0u);
    }
    EXPECT_EQ(fs->Contents(kMain), "garbage");
    EXPECT_EQ(ProblemLines(capture), 1) << capture.text();
    EXPECT_TRUE(capture.Contains("could not move it aside")) << capture.text();
    EXPECT_TRUE(capture.Contains("not saving this session")) << capture.text();
}

}  // namespace

// ---- files that cannot be read ----

// A read that fails says nothing about what the file holds: it may be the player's whole
// progress. It is never moved aside, and never saved over this session.
TEST(PreferenceStoreUnreadable, AFileThatCannotBeReadIsKeptAndNeverSavedOver) {
    struct Case {
        const char* what;
        std::function<void(MemoryFileIO&)> prepare;
        std::vector<std::string> unreadable;
        std::errc error;
        int loadedV;  // what this session starts with
        int nextV;    // what a later session without the fault loads
    };
    const auto asIs = [](MemoryFileIO&) {};
    // With the main file unreadable the session starts from the backup, generation 1, and a later
    // one finds generation 2 again. With the backup unreadable and no usable main file it starts
    // with nothing, yet generation 1 is still there afterwards. In the last case even the damaged
    // main file stays where it is, unlike when the backup can be read.
    const Case cases[] = {
        {"too many open files", asIs, {kMain}, std::errc::too_many_files_open, 1, 2},
        {"permission denied", asIs, {kMain}, std::errc::permission_denied, 1, 2},
        {"I/O error", asIs, {kMain}, std::errc::io_error, 1, 2},
        {"a directory in its place", asIs, {kMain}, std::errc::is_a_directory, 1, 2},
        {"neither file can be read", asIs, {kMain, kBackup}, std::errc::too_many_files_open, 0, 2},
        {"interrupted save, backup unreadable", [](MemoryFileIO& fs) { fs.Remove(kMain); }, {kBackup},
         std::errc::io_error, 0, 1},
        {"damaged main file, backup unreadable", [](MemoryFileIO& fs) { fs.PutFile(kMain, "garbage"); },
         {kBackup}, std::errc::permission_denied, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto fs = TwoGenerations();
        c.prepare(*fs);
        std::map<std::string, std::optional<std::string>> before;
        for (const auto& path : fs->Files()) before[path] = fs->Contents(path);

        // Fails reads of the listed files alone. Writes and renames would succeed, so unchanged
        // files show that the store did not make any.
        fs->SetFaultHook([&](Op op, const std::string& path) -> std::error_code {
            const bool listed = std::find(c.unreadable.begin(), c.unreadable.end(), path) != c.unreadable.end();
            return op == Op::Read && listed ? std::make_error_code(c.error) : std::error_code{};
        });
        plat::log::Capture capture;
        {
            PreferenceStore store(InMemory(fs));
            EXPECT_FALSE(store.Status().persistent);
            EXPECT_EQ(store.GetInt("v"), c.loadedV);
            for (int v = 10; v < 13; ++v) {
                store.SetInt("v", v);
                EXPECT_EQ(store.Flush(), 0u);
            }
            EXPECT_EQ(store.GetInt("v"), 12) << "the session plays on in memory";
        }
        EXPECT_EQ(ProblemLines(capture), 1) << capture.text();
        EXPECT_TRUE(capture.Contains(std::make_error_code(c.error).message())) << capture.text();
        EXPECT_TRUE(capture.Contains("will not be saved this session")) << capture.text();

        // Compared after the store has closed, so a save at shutdown would show up as well.
        std::map<std::string, std::optional<std::string>> after;
        for (const auto& path : fs->Files()) after[path] = fs->Contents(path);
        EXPECT_EQ(after, before) << "no file was moved, removed or written";

        fs->SetFaultHook({});
        EXPECT_EQ(PreferenceStore(InMemory(fs)).GetInt("v"), c.nextV) << "the kept file loads once it can be read";
    }
}

// ---- one data directory, two games ----

// The second game plays on with the saved progress but never writes: two writers would
// race on the same temporary file and tear each other's saves.
TEST(PreferenceStoreShared, ASecondStoreOnTheSameDirectoryReadsButNeverWrites) {
    TempDir tmp;
    struct Case {
        const char* what;
        std::function<plat::PreferenceStoreOptions()> options;
        std::function<std::optional<std::string>()> mainFile;
    };
    auto fs = TwoGenerations();
    const Case cases[] = {
        {"memory file system", [&] { return InMemory(fs); }, [&] { return fs->Contents(kMain); }},
        {"real directory", [&] { return plat::PreferenceStoreOptions{.dataDir = tmp.path(), .synchronous = true}; },
         [&]() -> std::optional<std::string> { return ReadBytes(tmp / "prefs.dat"); }},
    };
    SaveTwoGenerations(tmp.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            PreferenceStore first(c.options());
            ASSERT_TRUE(first.Status().persistent);
            // Started after the first store opened, so the one problem line belongs to the second.
            plat::log::Capture capture;
            {
                PreferenceStore second(c.options());
                EXPECT_FALSE(second.Status().persistent);
                EXPECT_EQ(second.GetInt("v"), 2) << "the second game still sees the saved progress";
                const auto onDisk = c.mainFile();
                second.SetInt("v", 50);
                EXPECT_EQ(second.Flush(), 0u);
                EXPECT_EQ(c.mainFile(), onDisk);
            }
            EXPECT_EQ(ProblemLines(capture), 1) << capture.text();
            EXPECT_TRUE(capture.Contains("in use by another")) << capture.text();
            EXPECT_TRUE(capture.Contains("will not be saved this session")) << capture.text();

            // Checked after the second store has closed: its closing must not release the first
            // one's hold on the directory.
            first.SetInt("v", 3);
            EXPECT_NE(first.Flush(), 0u) << "the first game keeps saving";
            EXPECT_TRUE(first.Status().lastError.empty()) << first.Status().lastError;
        }
        PreferenceStore next(c.options());
        EXPECT_TRUE(next.Status().persistent) << "the directory is free once the first game closes";
        EXPECT_EQ(next.GetInt("v"), 3);
    }
}

TEST(PreferenceStoreShared, TwoProcessesOnOneDirectoryLeaveTheFirstOnesSaves) {
    TempDir dir;
    SaveTwoGenerations(dir.path());
    // ready carries the child's report to the parent, and go carries the parent's signal to finish
    // back, so the two stores are certain to be open at the same time.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    // Forked while no store is open: fork copies only the calling thread, so a store opened
    // earlier would lack its writer thread in the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it neither runs gtest's remaining work nor destroys its
    // copy of TempDir, which would delete the directory under the parent. _exit also skips the
    // store's destructor, hence the inner block that closes it first.
    if (child == 0) {
        ::alarm(20);  // in case the parent dies first
        plat::log::SetConsoleLevel(plat::log::Level::Error);
        {
            PreferenceStore store({.dataDir = dir.path()});
            store.SetInt("v", 7);
            store.Flush();
            store.WaitIdle();
            const char ok = store.Status().persistent ? 'y' : 'n';
            if (::write(ready[1], &ok, 1) != 1) ::_exit(3);
            char c = 0;
            if (::read(go[0], &c, 1) != 1) ::_exit(4);
            store.SetInt("v", 8);  // saved as the store closes
        }
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    {
        plat::log::Capture capture;
        PreferenceStore second({.dataDir = dir.path()});
        EXPECT_FALSE(second.Status().persistent);
        EXPECT_EQ(second.GetInt("v"), 7);
        second.SetInt("v", 60);
        EXPECT_EQ(second.Flush(), 0u);
        second.WaitIdle();
        EXPECT_TRUE(capture.Contains("in use by another")) << capture.text();
    }
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    int status = 0;
    // Waiting for the child to end makes sure that its last save is written and the directory is
    // free before the next store opens.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);

    PreferenceStore next({.dataDir = dir.path(), .synchronous = true});
    EXPECT_TRUE(next.Status().persistent);
    EXPECT_EQ(next.GetInt("v"), 8) << "the first game's last save is what is on disk";
}

TEST(PreferenceStoreShared, ADirectoryThatCannotBeLockedIsStillSavedTo) {
    auto fs = TwoGenerations();
    // A lock that cannot be taken because locking fails is not the same as one held by another
    // game: the store warns once and goes on saving, so a file system without locks does not cost
    // the player progress.
    fs->SetFaultHook(Fail(Op::Lock, std::errc::no_lock_available));
    plat::log::Capture capture;
    {
        PreferenceStore store(InMemory(fs));
        EXPECT_TRUE(store.Status().persistent);
        store.SetInt("v", 3);
        EXPECT_NE(store.Flush(), 0u);
    }
    EXPECT_EQ(ProblemLines(capture), 1) << capture.text();
    EXPECT_TRUE(capture.Contains("cannot lock data directory")) << capture.text();
    fs->SetFaultHook({});
    EXPECT_EQ(PreferenceStore(InMemory(fs)).GetInt("v"), 3);
}
