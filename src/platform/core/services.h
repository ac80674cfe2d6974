#pragma once
// The services a component can reach through its scene's Context. Each has a local
// implementation in the engine; tests and the desktop front end swap in their own.
#include "platform/core/math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class GameObject;
class Collider;

// ---- time -----------------------------------------------------------------------------
inline constexpr int kSleepNever = -1;

// Frame time is 1 / target frame rate, times the time scale, in every mode, so a run
// replays identically headless and on the desktop.
class Time {
public:
    // Latched at the start of each frame: a time-scale change made during a frame takes
    // effect from the next one, so every component sees the same frame time.
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return 1.0f / static_cast<float>(EffectiveFrameRate()); }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    double time() const { return time_; }  // scaled seconds, at the start of this frame
    double unscaledTime() const { return unscaledTime_; }
    std::uint64_t frameCount() const { return frameCount_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int EffectiveFrameRate() const { return targetFrameRate_ > 0 ? targetFrameRate_ : 30; }
    int vSyncCount() const { return vSyncCount_; }
    void SetVSyncCount(int n) { vSyncCount_ = n; }
    int sleepTimeout() const { return sleepTimeout_; }
    void SetSleepTimeout(int t) { sleepTimeout_ = t; }

    // Engine only: starts a frame, latching the frame time and advancing the clocks.
    void BeginFrame() {
        deltaTime_ = unscaledDeltaTime() * timeScale_;
        time_ += static_cast<double>(deltaTime_);
        unscaledTime_ += static_cast<double>(unscaledDeltaTime());
        ++frameCount_;
    }

private:
    float timeScale_ = 1.0f;
    float deltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    std::uint64_t frameCount_ = 0;
    int targetFrameRate_ = 30;
    int vSyncCount_ = 1;
    int sleepTimeout_ = 0;
};

// ---- input and screen -----------------------------------------------------------------
// One primary press, positions in pixels from the bottom-left corner.
struct InputState {
    bool pressBegan = false;
    bool pressHeld = false;
    bool pressReleased = false;
    Vec2 position;
    Vec3 acceleration;  // device tilt; x steers
    bool backKeyDown = false;
    // The keyboard this frame, for the focused input field: typed UTF-8 text, erased
    // characters and the enter key.
    std::string typed;
    int backspaces = 0;
    bool submit = false;
};

class Input {
public:
    bool PressBegan() const { return state_.pressBegan; }
    bool PressHeld() const { return state_.pressHeld; }
    bool PressReleased() const { return state_.pressReleased; }
    Vec2 PressPosition() const { return state_.position; }
    Vec3 Acceleration() const { return state_.acceleration; }
    bool BackKeyDown() const { return state_.backKeyDown; }
    const std::string& Typed() const { return state_.typed; }
    int Backspaces() const { return state_.backspaces; }
    bool Submit() const { return state_.submit; }
    const InputState& state() const { return state_; }
    void Set(const InputState& s) { state_ = s; }  // engine only

private:
    InputState state_;
};

class Screen {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    bool fullScreen() const { return fullScreen_; }
    void SetResolution(int w, int h, bool fullScreen);
    void SetFullScreen(bool f) { fullScreen_ = f; }
    // The device size (front end or probe); the game's resolution choice starts from it.
    void SetDeviceSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    // Called with every change of resolution, for the front end.
    std::function<void(int, int, bool)> onResolutionChanged;

private:
    int width_ = 1280;
    int height_ = 720;
    bool fullScreen_ = false;
};

// ---- randomness and wall clock --------------------------------------------------------
// One seeded generator for every draw, so a seed replays a run. The ranges are computed
// here rather than by <random> distributions, whose results differ between libraries.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void Seed(std::uint64_t seed) { engine_.seed(seed); }
    int Range(int minInclusive, int maxExclusive);  // returns min when the range is empty
    float Range(float minInclusive, float maxInclusive);
    float Value();  // [0, 1]

private:
    std::uint64_t NextBits(int bits);
    std::mt19937_64 engine_;
};

struct DateTime {
    // The years Parse accepts: from the epoch to the last one with four digits.
    static constexpr int kMinYear = 1970, kMaxYear = 9999;
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
    // Seconds since 1970-01-01 00:00:00 of this calendar moment (no time zone involved).
    std::int64_t ToEpochSeconds() const;
    static DateTime FromEpochSeconds(std::int64_t s);
    // Exactly YYYY-MM-DDTHH:MM:SS (a space may stand for the T), a real calendar date in
    // kMinYear..kMaxYear; anything before, after or in between is refused.
    static std::optional<DateTime> Parse(std::string_view iso);
    std::string ToString() const;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;  // local date and time
};

// ---- application, network, vibration --------------------------------------------------
enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

class Application {
public:
    virtual ~Application() = default;
    virtual bool HasFocus() const = 0;
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
    virtual void OpenURL(std::string_view url) = 0;
    virtual Reachability NetworkReachability() const = 0;
};

class Vibration {
public:
    virtual ~Vibration() = default;
    virtual void Vibrate(int milliseconds) = 0;
};

// ---- rewarded-video ads and analytics -------------------------------------------------
enum class ShowResult { Failed, Skipped, Finished };
const char* ShowResultName(ShowResult r);

class AdService {
public:
    virtual ~AdService() = default;
    virtual void Initialize(std::string_view gameId) = 0;
    virtual bool IsReady(std::string_view placement) const = 0;
    // The callback arrives later, on the main thread, during a frame.
    virtual void Show(std::string_view placement, std::function<void(ShowResult)> onResult) = 0;
};

enum class ProgressionStatus { Start, Complete, Fail };
const char* ProgressionStatusName(ProgressionStatus s);

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void Initialize() = 0;
    virtual void Progression(ProgressionStatus status, std::string_view name,
                             std::optional<int> score = std::nullopt) = 0;
};

// ---- physics queries ------------------------------------------------------------------
struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    float distance = 0;
};

class PhysicsQuery {
public:
    virtual ~PhysicsQuery() = default;
    // The first collider the ray meets within maxDistance (triggers included).
    virtual std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance) = 0;
};

// ---- scene loading --------------------------------------------------------------------
// A background load: progress climbs to 0.9 while loading, isDone once the new scene is
// in place (the switch happens at the end of a frame).
class AsyncLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    const std::string& sceneName() const { return scene_; }
    // engine only
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
};

class SceneLoader {
public:
    virtual ~SceneLoader() = default;
    virtual bool HasScene(std::string_view name) const = 0;
    // Loads at the end of the current frame.
    virtual void LoadScene(std::string_view name) = 0;
    virtual std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name) = 0;
    // A load (direct or background) has been asked for and this scene is on its way out.
    virtual bool LoadPending() const { return false; }
};

// ---- settings -------------------------------------------------------------------------
// Configuration values (ad game id, web addresses, staff pass phrase ...): defaults from
// the shipped settings asset, overridden by the player's config file and environment.
class Settings {
public:
    virtual ~Settings() = default;
    virtual std::optional<std::string> Get(std::string_view key) const = 0;
    std::string GetOr(std::string_view key, std::string_view fallback) const {
        auto v = Get(key);
        return v ? *v : std::string(fallback);
    }
};

}  // namespace plat
