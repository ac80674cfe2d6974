#pragma once
// Local implementations of the outside services: they behave like the real ones at the
// interface, record what they were asked in the event log, and are steered by options
// (the probe's --ads, --clock) so that every outcome can be reproduced.
#include "platform/core/event_log.h"
#include "platform/core/services.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// What the local ad service does: a ready placement finishing, skipping or failing, no
// placement ready, or no network at all.
enum class AdsMode { Ready, Unready, Offline, Skip, Fail };
std::optional<AdsMode> ParseAdsMode(std::string_view s);
const char* AdsModeName(AdsMode m);

// Wall clock from the machine's local time zone.
class SystemClock : public Clock {
public:
    DateTime Now() const override;
};

// A fixed start that advances with the engine's unscaled time, so a seeded run sees
// the same dates frame by frame.
class SteppedClock : public Clock {
public:
    SteppedClock(DateTime start, const Time& time) : start_(start.ToEpochSeconds()), time_(time) {}
    DateTime Now() const override;
    void Jump(std::int64_t seconds) { offset_ += seconds; }  // tests: time passing while closed

private:
    std::int64_t start_;
    std::int64_t offset_ = 0;
    const Time& time_;
};

class LocalApplication : public Application {
public:
    LocalApplication(EventLog& events, Reachability net) : events_(events), net_(net) {}
    bool HasFocus() const override { return focus_; }
    void SetFocus(bool f) { focus_ = f; }
    void Quit() override;
    bool QuitRequested() const override { return quit_; }
    // Only web addresses are opened; anything else is refused with a log line.
    void OpenURL(std::string_view url) override;
    Reachability NetworkReachability() const override { return net_; }
    void SetReachability(Reachability r) { net_ = r; }
    // The desktop hands the address to the system's opener here.
    std::function<void(const std::string&)> opener;

private:
    EventLog& events_;
    Reachability net_;
    bool focus_ = true;
    bool quit_ = false;
};

class LocalVibration : public Vibration {
public:
    explicit LocalVibration(EventLog& events) : events_(events) {}
    void Vibrate(int milliseconds) override;
    std::function<void(int)> rumble;  // the desktop's gamepad, when there is one

private:
    EventLog& events_;
};

class LocalAds : public AdService {
public:
    // A shown video takes this many frames before its result arrives.
    static constexpr int kVideoFrames = 30;

    LocalAds(EventLog& events, AdsMode mode) : events_(events), mode_(mode) {}
    void Initialize(std::string_view gameId) override;
    bool IsReady(std::string_view placement) const override;
    void Show(std::string_view placement, std::function<void(ShowResult)> onResult) override;
    // Engine: delivers results that are due, on the main thread.
    void Tick();
    AdsMode mode() const { return mode_; }
    bool initialized() const { return initialized_; }

private:
    struct Pending {
        int framesLeft;
        std::string placement;
        ShowResult result;
        std::function<void(ShowResult)> callback;
    };
    EventLog& events_;
    AdsMode mode_;
    bool initialized_ = false;
    std::vector<Pending> pending_;
};

// Progression events as JSON lines appended to analytics.jsonl in the data directory.
// A line that would take the file past the cap first moves it to analytics.jsonl.1
// (replacing the one before), so the two never hold more than twice the cap.
class LocalAnalytics : public Analytics {
public:
    static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

    LocalAnalytics(EventLog& events, std::optional<std::filesystem::path> file, const Clock& clock,
                   std::uintmax_t maxFileBytes = kMaxFileBytes)
        : events_(events), file_(std::move(file)), clock_(clock), maxFileBytes_(maxFileBytes) {}
    void Initialize() override;
    void Progression(ProgressionStatus status, std::string_view name,
                     std::optional<int> score = std::nullopt) override;

private:
    bool MakeRoom(std::uintmax_t lineBytes);
    void StopWriting(const std::string& why);

    EventLog& events_;
    std::optional<std::filesystem::path> file_;
    const Clock& clock_;
    std::uintmax_t maxFileBytes_;
    bool warned_ = false;
};

// Settings: defaults from the shipped settings asset, then the player's settings file,
// then RAILVISOR_<KEY> environment variables (dots become underscores, upper case).
class LayeredSettings : public Settings {
public:
    void AddLayer(const std::map<std::string, std::string>& values);
    bool AddJsonLayer(const std::string& text, const std::string& source);
    std::optional<std::string> Get(std::string_view key) const override;

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace plat
