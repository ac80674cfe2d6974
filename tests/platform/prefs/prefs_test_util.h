#pragma once
// Shared helpers for the preference store tests.
#include "platform/core/log.h"
#include "platform/core/prefs_api.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace prefs_test {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/rv-prefs-XXXXXX";
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Value equality that tells NaNs and signed zeros apart, as a save must.
inline bool SameBits(const plat::PrefValue& a, const plat::PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

template <class Map>
::testing::AssertionResult SameMap(const Map& expected, const Map& actual) {
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "expected " << expected.size() << " keys, got " << actual.size();
    for (auto e = expected.begin(), a = actual.begin(); e != expected.end(); ++e, ++a) {
        if (e->first != a->first) return ::testing::AssertionFailure() << "key '" << a->first << "' where '" << e->first << "' was expected";
        if (!SameBits(e->second, a->second)) return ::testing::AssertionFailure() << "value of '" << e->first << "' differs";
    }
    return ::testing::AssertionSuccess();
}

// Warnings and errors from the store; debug and info lines are not problems.
inline int ProblemLines(const plat::log::Capture& capture) {
    return capture.Count("warn [prefs]") + capture.Count("error [prefs]");
}

}  // namespace prefs_test
