// `railvisor --hash-pass-phrase` as staff use it to make the pass setting: one line in,
// the hash alone out, the phrase never echoed, and a line that cannot be a phrase refused.
#include "rewards/pass_phrase.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the built game with --hash-pass-phrase as a shell would and checks its exit code, standard
// output and standard error separately. Each test has its own folder, where the input is written
// to a file and the errors are collected, while the output comes back through a pipe. A good line
// must give status 0 and a hash that accepts the phrase, and a bad one status 2 and a single line
// giving the reason.
struct Output {
    // Stays -1 when the command could not be started, and is set to -1 when it did not end by a
    // normal exit, so neither can pass for a real exit code.
    int status = -1;
    std::string out, err;
};

class HashPassPhraseCli : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        ASSERT_TRUE(fs::exists(RV_GAME_EXE)) << RV_GAME_EXE << " is missing: build the railvisor target first";
        // The process id and the test's name together keep the input and error files apart when
        // tests run side by side.
        dir = fs::temp_directory_path() /
              ("rv-pass-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Feeds `input` byte for byte on standard input; stdout and stderr come back apart.
    Output Run(const std::string& input) {
        // Binary mode keeps "\r\n" exactly as given. The temporary stream is closed at the end of
        // the statement, so the file is complete before the command reads it.
        std::ofstream(dir / "in", std::ios::binary) << input;
        const std::string cmd = std::string(RV_GAME_EXE) + " --hash-pass-phrase < " + (dir / "in").string() +
                                " 2> " + (dir / "err").string();
        Output o;
        // popen returns only standard output, which is why standard error is sent to a file and
        // read afterwards.
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return o;
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) o.out.append(buf, n);
        // Waits for the command to end, so the error file is finished when it is read below.
        int rc = pclose(p);
        o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        std::ostringstream err;
        // Inserting an empty file sets the stream's fail bit but leaves its text empty, which is
        // what a run without errors should give.
        err << std::ifstream(dir / "err").rdbuf();
        o.err = err.str();
        return o;
    }
};

TEST_F(HashPassPhraseCli, PrintsOnlyAHashOfTheFirstLine) {
    // The longest phrase allowed. With "\r\n" the input is 1026 bytes and must still pass, as the
    // line ending does not count towards the limit.
    const std::string longest(1024, 'q');
    struct Case {
        const char* name;
        std::string input, phrase;
    };
    const Case cases[] = {
        {"a line", "staff only, please\n", "staff only, please"},
        {"a Windows line ending", "staff only, please\r\n", "staff only, please"},
        {"no line ending", "staff only, please", "staff only, please"},
        {"only the first line", "first line\nsecond line\n", "first line"},
        {"spaces are part of it", "  padded  \n", "  padded  "},
        {"the longest line", longest + "\r\n", longest},
    };
    for (const auto& c : cases) {
        auto o = Run(c.input);
        ASSERT_EQ(o.status, 0) << c.name << "\n" << o.err;
        EXPECT_EQ(o.err, "") << c.name;
        ASSERT_FALSE(o.out.empty()) << c.name;
        EXPECT_EQ(o.out.rfind("$argon2id$", 0), 0u) << c.name << ": " << o.out;
        // The first newline has to be the last character, which rules out both a missing line end
        // and a second line.
        EXPECT_EQ(o.out.find('\n'), o.out.size() - 1) << c.name << ": one line, ended";
        EXPECT_EQ(o.out.find(c.phrase), std::string::npos) << c.name << ": the phrase was echoed";
        const std::string hash = o.out.substr(0, o.out.size() - 1);
        EXPECT_TRUE(game::PassPhraseMatches(hash, c.phrase)) << c.name;
        // Where the input has no line ending it equals the phrase, and this check would contradict
        // the one above.
        if (c.input != c.phrase) {
            EXPECT_FALSE(game::PassPhraseMatches(hash, c.input)) << c.name << ": the whole input was hashed";
        }
    }
}

TEST_F(HashPassPhraseCli, RefusesALineThatCannotBeAPhrase) {
    struct Case {
        const char* name;
        std::string input;
        const char* reason;
    };
    // A carriage return is dropped only directly before the line end. In the case with one in the
    // middle it counts, so 1024 + 1 + 1 = 1026 bytes is too long. An empty first line is refused
    // even when text follows it.
    const Case cases[] = {
        {"an empty line", "\n", "empty"},
        {"no input at all", "", "empty"},
        {"a bare carriage return", "\r\n", "empty"},
        {"an empty first line", "\nsecret below\n", "empty"},
        {"over 1024 bytes", std::string(1025, 'q') + "\n", "longer than 1024"},
        {"1024 bytes and more after a carriage return", std::string(1024, 'q') + "\rq\n", "longer than 1024"},
        {"a long stream without a line end", std::string(1 << 20, 'q'), "longer than 1024"},
    };
    for (const auto& c : cases) {
        auto o = Run(c.input);
        EXPECT_EQ(o.status, 2) << c.name;
        // Nothing may reach standard output on a refusal, or a script that saves it would store
        // the message as the hash.
        EXPECT_EQ(o.out, "") << c.name;
        EXPECT_NE(o.err.find(c.reason), std::string::npos) << c.name << "\n" << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << c.name << ": one line\n" << o.err;
    }
}

}  // namespace
