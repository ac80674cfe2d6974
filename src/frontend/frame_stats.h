#pragma once
// Frame work times (input, the game's step, drawing and the swap; not the wait for the
// next frame): a rolling window for the overlay and the whole run for --frame-stats.
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace fe {

struct FrameSummary {
    std::size_t frames = 0;
    double meanMs = 0, p50Ms = 0, p99Ms = 0, worstMs = 0;
};

// Nearest-rank percentile (p in 0..100) of unsorted samples; 0 for none.
double Percentile(std::vector<double> samples, double p);
FrameSummary Summarise(const std::vector<double>& samplesMs);

class FrameStats {
public:
    explicit FrameStats(double windowSeconds = 1.0) : window_(windowSeconds) {}
    // One frame that took `workMs` and ended at `nowSeconds` (a steady clock).
    void Add(double nowSeconds, double workMs);
    double windowMeanMs() const;
    double windowWorstMs() const;
    const std::vector<double>& all() const { return all_; }
    // One time per line in milliseconds, then nothing else, so tools can read it.
    bool WriteFile(const std::string& path) const;

private:
    double window_;
    std::deque<std::pair<double, double>> recent_;  // (end time, work ms)
    std::vector<double> all_;
};

}  // namespace fe
