/*
 * Each frame's work time goes into a queue, trimmed as frames are added and rescanned for every
 * window figure, and into a list that keeps the whole run.
 */
#include "frontend/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>

namespace fe {

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Ranks count from 1: with 10 samples, p 99 gives ceil(9.9) = 10, so index 9; p 0 gives rank 0
    // and takes the smallest.
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(v.size()));
    const std::size_t i = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
    return v[std::min(i, v.size() - 1)];
}

FrameSummary Summarise(const std::vector<double>& s) {
    FrameSummary r;
    r.frames = s.size();
    if (s.empty()) return r;
    r.meanMs = std::accumulate(s.begin(), s.end(), 0.0) / static_cast<double>(s.size());
    r.p50Ms = Percentile(s, 50);
    r.p99Ms = Percentile(s, 99);
    r.worstMs = *std::max_element(s.begin(), s.end());
    return r;
}

void FrameStats::Add(double now, double workMs) {
    // Trimming stops at the first entry still in the window, so times must not run backwards.
    recent_.emplace_back(now, workMs);
    while (!recent_.empty() && recent_.front().first < now - window_) recent_.pop_front();
    all_.push_back(workMs);
}

double FrameStats::windowMeanMs() const {
    if (recent_.empty()) return 0;
    double sum = 0;
    for (const auto& [t, ms] : recent_) sum += ms;
    return sum / static_cast<double>(recent_.size());
}

double FrameStats::windowWorstMs() const {
    double worst = 0;
    for (const auto& [t, ms] : recent_) worst = std::max(worst, ms);
    return worst;
}

bool FrameStats::WriteFile(const std::string& path) const {
    // If opening fails, the writes do nothing and the result is false.
    std::ofstream out(path, std::ios::trunc);
    for (double ms : all_) out << ms << '\n';
    return static_cast<bool>(out);
}

}  // namespace fe
