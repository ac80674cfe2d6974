// Balance runs: many seeded headless runs of the run scene with the autoplay bot, per
// gun, each until the hero's first death. Prints, per gun, the mean distance, kills,
// wounds and gold of a run and what ended it, so a designer can judge the tuning;
// --report DIR also writes the runs and a page of plots there.
//
//   railvisor_balance --runs 300 --guns 0,1,2,3,4,5 [--seed 1] [--max-frames 27000] [--json]
//                     [--report DIR]
//
// Each gun runs in its own process (the engine is single-threaded), all at once. A child
// writes a '.' down its pipe per finished run, then its results as one JSON line.
#include "balance_report.h"
#include "balance_runs.h"

#include "platform/core/log.h"
#include "platform/data/json_text.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Child {
    int gun;
    pid_t pid;
    int fd;
    std::string text;  // the JSON line, once the progress dots are past
    int done = 0;      // runs finished
    nlohmann::json result;
};

[[noreturn]] void RunChild(int fd, int gun, int runs, std::uint64_t seed, std::uint64_t maxFrames) {
    const auto start = std::chrono::steady_clock::now();
    const auto results = balance::RunGun(gun, runs, seed, maxFrames, [fd] {
        // A lost dot only makes the bar lag; the results line below is what counts.
        [[maybe_unused]] const ssize_t n = write(fd, ".", 1);
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    nlohmann::json out{{"summary", balance::Summarise(gun, results, seconds)}, {"runs", nlohmann::json::array()}};
    for (const auto& r : results) out["runs"].push_back(balance::ToJson(gun, r));
    const std::string line = plat::JsonText(out) + "\n";
    std::size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = write(fd, line.data() + sent, line.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(1);
        sent += static_cast<std::size_t>(n);
    }
    _exit(0);
}

// One line on stderr, redrawn in place, when stderr is a terminal; otherwise only the
// line per finished gun, so logs of scripted runs stay short.
class Progress {
public:
    Progress(int guns, int total) : guns_(guns), total_(total), bar_(isatty(STDERR_FILENO) != 0) {}
    void Update(int done) {
        done_ = done;
        if (!bar_) return;
        constexpr int kWidth = 40;
        const int filled = total_ ? kWidth * done / total_ : kWidth;
        fmt::print(stderr, "\r[{}{}] {}/{} runs", std::string(static_cast<std::size_t>(filled), '#'),
                   std::string(static_cast<std::size_t>(kWidth - filled), '.'), done, total_);
        std::fflush(stderr);
    }
    void GunDone(const std::string& line) { Say(fmt::format("{} ({} of {} guns done)", line, ++finished_, guns_)); }
    // A line of its own, above the bar.
    void Say(const std::string& line) {
        fmt::print(stderr, "{}{}\n", bar_ ? "\r\33[K" : "", line);
        Update(done_);
    }
    void End() {
        if (bar_) fmt::print(stderr, "\r\33[K");
    }

private:
    int guns_, total_, finished_ = 0, done_ = 0;
    bool bar_;
};

// Reads every child's pipe as it fills, so the progress moves and no child blocks on a
// full pipe, until all have closed theirs.
void Collect(std::vector<Child>& children, Progress& progress) {
    std::vector<pollfd> fds;
    for (const Child& c : children) fds.push_back({c.fd, POLLIN, 0});
    int open = static_cast<int>(children.size()), done = 0;
    progress.Update(0);
    while (open > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            std::perror("poll");
            return;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Child& c = children[i];
            char buf[4096];
            const ssize_t n = read(c.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                std::size_t k = 0;
                if (c.text.empty())
                    for (; k < static_cast<std::size_t>(n) && buf[k] == '.'; ++k) ++c.done, ++done;
                c.text.append(buf + k, static_cast<std::size_t>(n) - k);
                if (k) progress.Update(done);
                continue;
            }
            close(c.fd);
            fds[i].fd = -1;
            --open;
            int status = 0;
            waitpid(c.pid, &status, 0);
            auto j = nlohmann::json::parse(c.text, nullptr, false);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || j.is_discarded() || !j.contains("summary")) {
                progress.Say(fmt::format("gun {}: the balance runs failed", c.gun));
                continue;
            }
            c.result = std::move(j);
            const auto& s = c.result["summary"];
            progress.GunDone(fmt::format("gun {}: {} runs in {:.1f} s, mean distance {:.0f}", c.gun,
                                         s["runs"].get<int>(), s["seconds"].get<double>(),
                                         s["distance"].get<double>()));
        }
    }
    progress.End();
}

void PrintTable(const std::vector<Child>& children, bool json) {
    if (!json)
        fmt::print("{:>3} {:>5} {:>9} {:>8} {:>6} {:>6} {:>6} {:>7} {:>7} {:>7} {:>8}  {}\n", "gun", "runs", "distance",
                   "best", "kills", "wounds", "gold", "crash", "gunman", "cop", "survived", "deadliest sets");
    for (const Child& c : children) {
        if (c.result.is_null()) continue;
        const auto& j = c.result["summary"];
        if (json) {
            fmt::print("{}\n", plat::JsonText(j));
            continue;
        }
        const auto& e = j["ends"];
        std::string worst;
        for (const auto& w : j["deadliestSets"]) worst += (worst.empty() ? "" : ", ") + w.get<std::string>();
        fmt::print("{:>3} {:>5} {:>9.0f} {:>8} {:>6.1f} {:>6.2f} {:>6.1f} {:>6.0f}% {:>6.0f}% {:>6.0f}% {:>7.0f}%  {}\n",
                   j["gun"].get<int>(), j["runs"].get<int>(), j["distance"].get<double>(), j["bestDistance"].get<int>(),
                   j["kills"].get<double>(), j["wounds"].get<double>(), j["gold"].get<double>(),
                   100 * e["crash"].get<double>(), 100 * e["gunman"].get<double>(), 100 * e["cop"].get<double>(),
                   100 * e["survived"].get<double>(), worst);
    }
    std::fflush(stdout);
}

// The data files and the page; false when the report could not be written or drawn.
bool Report(const std::string& dir, const std::vector<Child>& children, int runs, std::uint64_t seed,
            std::uint64_t maxFrames) {
    nlohmann::json report{{"settings", {{"runs", runs}, {"seed", seed}, {"maxFrames", maxFrames}}},
                          {"guns", nlohmann::json::array()},
                          {"runs", nlohmann::json::array()}};
    for (const Child& c : children) {
        if (c.result.is_null()) continue;
        report["guns"].push_back(c.result["summary"]);
        for (const auto& r : c.result["runs"]) report["runs"].push_back(r);
    }
    if (!balance::WriteReportData(dir, report)) return false;
    switch (balance::DrawReport(dir)) {
        case balance::Drawn::kPage:
            fmt::print(stderr, "report: {}/index.html\n", dir);
            return true;
        case balance::Drawn::kNoPlotter:
            return true;  // the data files are the report; DrawReport said why there is no page
        case balance::Drawn::kFailed:
            return false;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Balance runs of the run scene with the autoplay bot"};
    int runs = 300;
    std::vector<int> guns{0, 1, 2, 3, 4, 5};
    std::uint64_t seed = 1, maxFrames = 27000;
    bool json = false;
    std::string reportDir;
    cli.add_option("--runs", runs, "runs per gun")->check(CLI::Range(1, 100000));
    cli.add_option("--guns", guns, "gun indices, 0 to 5")->delimiter(',')->check(CLI::Range(0, 5));
    cli.add_option("--seed", seed, "seed of the first run; run i uses seed + i");
    cli.add_option("--max-frames", maxFrames, "a run still alive after this many frames counts as survived");
    cli.add_flag("--json", json, "one JSON line per gun instead of a table");
    cli.add_option("--report", reportDir,
                   "also write the runs (balance.json, runs.csv) and a page of plots (index.html) into this folder");
    CLI11_PARSE(cli, argc, argv);
    plat::log::SetConsoleLevel(plat::log::Level::Error);

    std::vector<Child> children;
    for (int gun : guns) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::perror("pipe");
            return 1;
        }
        std::fflush(nullptr);  // nothing buffered may be written twice
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 1;
        }
        if (pid == 0) {
            close(fds[0]);
            for (const Child& c : children) close(c.fd);
            RunChild(fds[1], gun, runs, seed, maxFrames);
        }
        close(fds[1]);
        children.push_back({gun, pid, fds[0], {}, 0, {}});
    }

    Progress progress(static_cast<int>(children.size()), runs * static_cast<int>(children.size()));
    Collect(children, progress);
    PrintTable(children, json);
    int failed = 0;
    for (const Child& c : children) failed += c.result.is_null() ? 1 : 0;
    if (!reportDir.empty() && !Report(reportDir, children, runs, seed, maxFrames)) return 1;
    return failed ? 1 : 0;
}
