// Reading a file whole: only a regular file, only up to its cap, and never waiting on
// whatever stands in the file's place.
#include "platform/core/plain_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

// Gives the tests a folder of their own with a random name under the system's temporary directory,
// and has plat::ReadPlainFile read what they put there under a 64-byte cap. SetUp makes the folder
// before a test body runs and TearDown removes it with its contents afterwards, so files, links
// and pipes do not carry over. A result is judged by its truth value and its text, and a refusal
// also by the wording PlainFileProblem gives it.
class PlainFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("rv-plain-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Taking the error code keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(PlainFileTest, ReadsARegularFileUpToItsCap) {
    // The unnamed stream is closed at the end of this statement, so the bytes are on file before
    // the read below.
    std::ofstream(dir / "fits", std::ios::binary) << std::string(64, 'x');
    std::ofstream(dir / "empty", std::ios::binary);
    fs::create_symlink(dir / "fits", dir / "link");
    for (const char* name : {"fits", "link"}) {
        const auto f = plat::ReadPlainFile(dir / name, 64);
        ASSERT_TRUE(f) << name << ": " << f.error.message();
        EXPECT_EQ(f.text, std::string(64, 'x'));
        EXPECT_EQ(f.size, 64u);
    }
    const auto empty = plat::ReadPlainFile(dir / "empty", 64);
    EXPECT_TRUE(empty);
    EXPECT_EQ(empty.text, "");
}

TEST_F(PlainFileTest, RefusesWhatIsNotAPlainFileInsideTheCap) {
    // One byte over the cap, next to the 64-byte file that is accepted, pins the limit as
    // inclusive.
    std::ofstream(dir / "big", std::ios::binary) << std::string(65, 'x');
    // A sparse file: a gigabyte on paper, nothing on the disk, refused before any read.
    { std::ofstream(dir / "huge", std::ios::binary); }
    fs::resize_file(dir / "huge", std::uintmax_t{1} << 30);
    fs::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero");

    struct Case {
        fs::path path;
        const char* problem;
    };
    const Case cases[] = {
        {dir / "big", "is 65 bytes, over the 64-byte limit"},
        {dir / "huge", "is 1073741824 bytes, over the 64-byte limit"},
        {dir / "folder", "is a folder"},
        {dir / "fifo", "is not a regular file"},  // nobody writes to it: must not wait
        {"/dev/zero", "is not a regular file"},
        {dir / "zero", "is not a regular file"},
        {dir / "missing", "No such file or directory"},
    };
    for (const auto& c : cases) {
        const auto f = plat::ReadPlainFile(c.path, 64);
        EXPECT_FALSE(f) << c.path;
        EXPECT_TRUE(f.text.empty()) << c.path;
        EXPECT_EQ(plat::PlainFileProblem(f, 64), c.problem) << c.path;
    }
    // A caller can tell an absent path from one that exists but is refused.
    EXPECT_TRUE(plat::ReadPlainFile(dir / "missing", 64).missing());
    EXPECT_FALSE(plat::ReadPlainFile(dir / "folder", 64).missing());
}

}  // namespace
