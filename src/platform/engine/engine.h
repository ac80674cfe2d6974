#pragma once
// The engine: owns the services and the current scene, and runs the frame. The frame's
// order lives in Engine::Step and nowhere else.
#include "platform/core/audio.h"
#include "platform/core/context.h"
#include "platform/core/event_log.h"
#include "platform/core/prefs_api.h"
#include "platform/core/render.h"
#include "platform/core/scene.h"
#include "platform/core/scheduler.h"
#include "platform/engine/local_services.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class PreferenceStore;
class PhysicsWorld;
class DirectoryTextAssets;

// Scene builders by name; a builder makes every object of its scene. The registry also
// carries the update order, so every engine made from it steps its scenes alike.
class SceneRegistry {
public:
    using Builder = std::function<void(Scene&)>;
    void Add(std::string name, Builder b) { builders_[std::move(name)] = std::move(b); }
    // Scenes built after this use the table; none (the default) is creation order.
    void SetUpdateOrder(std::shared_ptr<const UpdateOrder> order) { order_ = std::move(order); }
    const std::shared_ptr<const UpdateOrder>& updateOrder() const { return order_; }
    const Builder* Find(std::string_view name) const {
        auto it = builders_.find(name);
        return it == builders_.end() ? nullptr : &it->second;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (const auto& [k, v] : builders_) n.push_back(k);
        return n;
    }

private:
    std::map<std::string, Builder, std::less<>> builders_;
    std::shared_ptr<const UpdateOrder> order_;
};

// Where a frame's input comes from: a script, the autoplay bot, the desktop's devices.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Called at the start of every frame. `forcedTarget` may name the object a press
    // began on (scripts that press "on" an object); otherwise the engine picks it.
    virtual InputState Sample(class Engine& engine, GameObject*& forcedTarget) = 0;
};

struct EngineOptions {
    std::uint64_t seed = 1;
    std::optional<DateTime> clockStart;  // none: the machine's clock
    AdsMode ads = AdsMode::Ready;
    std::optional<std::filesystem::path> dataDir;  // none: keep everything in memory
    std::filesystem::path assetsDir;              // empty: the default asset folder
    int screenWidth = 1280;
    int screenHeight = 720;
    int asyncLoadFrames = 15;  // frames a background load takes before it is done
};

class Engine : public SceneLoader {
public:
    Engine(const SceneRegistry& scenes, EngineOptions options);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Context& ctx() { return ctx_; }
    Scene* scene() { return scene_.get(); }
    Time& time() { return time_; }
    Screen& screen() { return screen_; }
    EventLog& events() { return events_; }
    Prefs& prefs();
    PreferenceStore* store() { return store_.get(); }
    LocalApplication& app() { return *app_; }
    LocalAds& ads() { return *ads_; }
    LocalVibration& vibration() { return *vibration_; }
    DeviceSettings& device() { return device_; }
    SteppedClock* steppedClock() { return stepped_; }
    PhysicsWorld& physics() { return *physics_; }
    const EngineOptions& options() const { return options_; }
    const SceneRegistry& registry() const { return registry_; }

    void SetInputSource(std::unique_ptr<InputSource> source) { input_ = std::move(source); }
    void SetAudioOut(AudioOut* out) { ctx_.audio = out ? out : &nullAudio_; }
    // The desktop draws here, between the pre-render hooks and deferred destruction.
    std::function<void(Scene&)> renderHook;

    // Builds a scene now (outside a frame): start-up and tests.
    bool LoadSceneNow(std::string_view name);
    // One frame.
    void Step();
    void Run(std::uint64_t frames);

    // SceneLoader
    bool HasScene(std::string_view name) const override;
    void LoadScene(std::string_view name) override;
    std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name) override;
    bool LoadPending() const override { return asyncLoad_ != nullptr || !pendingScene_.empty(); }

    // The object under a screen point: interface elements first (topmost), then the
    // world through the main camera.
    GameObject* Pick(Vec2 screenPixels);
    Camera* MainCamera();
    // Where an object would be pressed: its interface rectangle's centre, or its world
    // position seen by the main camera.
    std::optional<Vec2> ScreenPointOf(GameObject& object);

private:
    class NullAudio : public AudioOut {
    public:
        void OneShot(const AudioSource&, const AudioClip&, float) override {}
        void Play(const AudioSource&) override {}
        void Stop(const AudioSource&) override {}
        void SetPaused(const AudioSource&, bool) override {}
        void Released(const AudioSource&) override {}
    };

    void SwitchScene(const std::string& name, const char* mode);
    void DispatchPress();
    void AdvanceMedia();

    const SceneRegistry& registry_;
    EngineOptions options_;
    Time time_;
    Input inputState_;
    Screen screen_;
    Random random_;
    Scheduler scheduler_;
    EventLog events_;
    NullAudio nullAudio_;
    DeviceSettings device_;
    std::unique_ptr<Clock> clock_;
    SteppedClock* stepped_ = nullptr;
    std::unique_ptr<LocalApplication> app_;
    std::unique_ptr<LocalVibration> vibration_;
    std::unique_ptr<LocalAds> ads_;
    std::unique_ptr<LocalAnalytics> analytics_;
    std::unique_ptr<LayeredSettings> settings_;
    std::unique_ptr<DirectoryTextAssets> assets_;
    std::unique_ptr<PreferenceStore> store_;
    std::unique_ptr<PhysicsWorld> physics_;
    Context ctx_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<InputSource> input_;
    int logSink_ = 0;

    std::string pendingScene_;
    const char* pendingMode_ = nullptr;
    std::shared_ptr<AsyncLoad> asyncLoad_;
    int asyncFrames_ = 0;

    Handle<GameObject> pressTarget_;
    std::vector<Handle<Component>> pressReceivers_;
    std::vector<GameObject*> pickWalk_;  // kept so that a press costs no allocation
    GameObject* forcedTarget_ = nullptr;
};

}  // namespace plat
