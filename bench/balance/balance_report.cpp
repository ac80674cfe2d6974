/*
 * Writes the finished runs to a folder and has a Python script draw a page from it.
 * WriteReportData must succeed before DrawReport, because the script is given nothing but the
 * folder's path. DrawReport tries its interpreters in order through RunScript, which runs each as
 * a child process and waits for it. The exit status decides whether to stop or try the next one.
 */
#include "balance_report.h"

#include "platform/core/log.h"
#include "platform/data/json_text.h"

#include <fmt/format.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace balance {
namespace {

constexpr const char* kTag = "BalanceReport";
constexpr int kNoMatplotlib = 3;  // report.py's exit status when the import fails

namespace fs = std::filesystem;

// The text of a CSV cell; set names and causes hold no commas or quotes, but a cell stays
// a cell whatever it holds.
std::string Cell(const nlohmann::json& v) {
    // Strings go in without JSON quotes; numbers go in as their JSON text.
    std::string s = v.is_string() ? v.get<std::string>() : plat::JsonText(v);
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string quoted = "\"";
    // An inner quote is doubled, so a,"b" becomes "a,""b""".
    for (char c : s) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

bool WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows
    // in the check below.
    out.close();
    if (!out) {
        plat::log::Error(kTag, "cannot write {}", path.string());
        return false;
    }
    return true;
}

// The exit status of interpreter running the script, -1 when it could not be started.
int RunScript(const std::string& interpreter, const std::string& dir) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const std::string script = RV_REPORT_SCRIPT;
        std::vector<char*> args{const_cast<char*>(interpreter.c_str()), const_cast<char*>(script.c_str()),
                                const_cast<char*>(dir.c_str()), nullptr};
        // Looks on the PATH when the name has no slash, and returns only on failure.
        execvp(args[0], args.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent. 127 is what
        // RunScript turns into -1.
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

}  // namespace

bool WriteReportData(const std::string& dir, const nlohmann::json& report) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The second test catches a path that gave no error yet is no folder.
    if (ec || !fs::is_directory(dir)) {
        plat::log::Error(kTag, "cannot make the report folder {}: {}", dir, ec ? ec.message() : "not a folder");
        return false;
    }
    static constexpr const char* kColumns[] = {"gun", "seed", "distance", "kills", "wounds", "gold",
                                               "end", "set", "pool"};
    std::string csv;
    for (const char* c : kColumns) csv += (csv.empty() ? "" : ",") + std::string(c);
    csv += "\n";
    for (const auto& run : report["runs"]) {
        std::string row;
        // gun comes first and ToJson writes it as a number, so row is empty only before the first
        // cell, and later empty cells keep their commas.
        for (const char* c : kColumns) row += (row.empty() ? "" : ",") + Cell(run[c]);
        csv += row + "\n";
    }
    // If balance.json fails, runs.csv is not attempted.
    return WriteFile(fs::path(dir) / "balance.json", plat::JsonText(report, 1) + "\n") &&
           WriteFile(fs::path(dir) / "runs.csv", csv);
}

Drawn DrawReport(const std::string& dir) {
    std::vector<std::string> interpreters;
    // An empty RV_PYTHON counts as unset.
    if (const char* chosen = std::getenv("RV_PYTHON"); chosen && *chosen) interpreters.emplace_back(chosen);
    else interpreters = {"/usr/bin/python3", "python3"};
    for (const std::string& py : interpreters) {
        const int status = RunScript(py, dir);
        if (status == 0) return Drawn::kPage;
        // Only these two results move on to the next interpreter. Another failure is the script's
        // own, so it ends the search.
        if (status == -1 || status == kNoMatplotlib) continue;
        plat::log::Error(kTag, "{} {} failed (exit {}); the data is in {}", py, RV_REPORT_SCRIPT, status, dir);
        return Drawn::kFailed;
    }
    plat::log::Error(kTag,
                     "no python3 with matplotlib (scripts/setup.sh installs python3-matplotlib): {} holds "
                     "balance.json and runs.csv but no page",
                     dir);
    return Drawn::kNoPlotter;
}

}  // namespace balance
