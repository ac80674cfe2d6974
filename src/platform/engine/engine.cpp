#include "platform/engine/engine.h"

#include "platform/anim/anim_system.h"
#include "platform/core/collider.h"
#include "platform/core/log.h"
#include "platform/core/render.h"
#include "platform/core/ui.h"
#include "platform/core/video.h"
#include "platform/data/text_assets.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"

#include <cmath>
#include <cstdlib>

namespace plat {

namespace {

std::filesystem::path ConfigDir() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::filesystem::path(x) / "railvisor";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / ".config" / "railvisor";
    return {};
}

}  // namespace

Engine::Engine(const SceneRegistry& scenes, EngineOptions options)
    : registry_(scenes), options_(std::move(options)), random_(options_.seed) {
    log::Flush();  // a new session's lines are not folded into the last one's
    logSink_ = log::AddSink([this](log::Level level, std::string_view tag, std::string_view msg) {
        if (level == log::Level::Debug) return;
        events_.Add("log", {{"level", log::LevelName(level)}, {"tag", tag}, {"message", msg}});
    });
    screen_.SetDeviceSize(options_.screenWidth, options_.screenHeight);

    if (options_.clockStart) {
        auto c = std::make_unique<SteppedClock>(*options_.clockStart, time_);
        stepped_ = c.get();
        clock_ = std::move(c);
    } else {
        clock_ = std::make_unique<SystemClock>();
    }
    Reachability net = options_.ads == AdsMode::Offline ? Reachability::NotReachable
                                                        : Reachability::ViaLocalArea;
    app_ = std::make_unique<LocalApplication>(events_, net);
    vibration_ = std::make_unique<LocalVibration>(events_);
    ads_ = std::make_unique<LocalAds>(events_, options_.ads);

    std::filesystem::path assetRoot =
        options_.assetsDir.empty() ? DefaultAssetRoot(RV_ASSET_DIR) : options_.assetsDir;
    assets_ = std::make_unique<DirectoryTextAssets>(assetRoot);

    settings_ = std::make_unique<LayeredSettings>();
    if (auto text = assets_->LoadText("settings")) settings_->AddJsonLayer(*text, "assets/settings.json");
    if (auto dir = ConfigDir(); !dir.empty()) {
        std::error_code ec;
        auto file = dir / "settings.json";
        if (std::filesystem::exists(file, ec)) {
            DirectoryTextAssets userAssets(dir);
            if (auto text = userAssets.LoadText("settings.json"))
                settings_->AddJsonLayer(*text, file.string());
        }
    }

    std::optional<std::filesystem::path> analyticsFile;
    PreferenceStoreOptions po;
    // Without a data directory nothing is written anywhere, on purpose.
    if (options_.dataDir)
        po.dataDir = options_.dataDir->string();
    else
        po.memoryOnly = true;
    store_ = std::make_unique<PreferenceStore>(po);
    if (store_->Status().persistent) analyticsFile = *options_.dataDir / "analytics.jsonl";
    analytics_ = std::make_unique<LocalAnalytics>(events_, analyticsFile, *clock_);
    physics_ = std::make_unique<PhysicsWorld>();

    ctx_.time = &time_;
    ctx_.input = &inputState_;
    ctx_.screen = &screen_;
    ctx_.prefs = store_.get();
    ctx_.scheduler = &scheduler_;
    ctx_.random = &random_;
    ctx_.clock = clock_.get();
    ctx_.app = app_.get();
    ctx_.vibration = vibration_.get();
    ctx_.ads = ads_.get();
    ctx_.analytics = analytics_.get();
    ctx_.physics = physics_.get();
    ctx_.scenes = this;
    ctx_.assets = assets_.get();
    ctx_.settings = settings_.get();
    ctx_.device = &device_;
    ctx_.events = &events_;
    ctx_.audio = &nullAudio_;
}

Engine::~Engine() {
    // The scene's components may still write preferences while they go.
    if (physics_) physics_->SetScene(nullptr);
    scene_.reset();
    scheduler_.Clear();
    store_->Flush();
    store_->WaitIdle();
    log::Flush();
    log::RemoveSink(logSink_);
}

Prefs& Engine::prefs() { return *ctx_.prefs; }

bool Engine::HasScene(std::string_view name) const { return registry_.Find(name) != nullptr; }

void Engine::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        log::Error("scenes", "there is no scene named \"{}\"; the load is ignored", name);
        return;
    }
    pendingScene_ = std::string(name);
    pendingMode_ = "direct";
    asyncLoad_.reset();
}

std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncLoad>();
    op->scene_ = std::string(name);
    if (!HasScene(name)) {
        log::Error("scenes", "there is no scene named \"{}\"; the background load is ignored", name);
        return op;  // never completes, as a load of a missing scene would not
    }
    asyncLoad_ = op;
    asyncFrames_ = 0;
    pendingScene_.clear();
    return op;
}

bool Engine::LoadSceneNow(std::string_view name) {
    if (!HasScene(name)) {
        log::Error("scenes", "there is no scene named \"{}\"", name);
        return false;
    }
    SwitchScene(std::string(name), "start");
    return true;
}

void Engine::SwitchScene(const std::string& name, const char* mode) {
    const SceneRegistry::Builder* builder = registry_.Find(name);
    if (!builder) return;
    physics_->SetScene(nullptr);
    pressTarget_.Reset();
    scene_.reset();  // nothing carries over from one scene to the next but the store
    scheduler_.Clear();
    events_.Add("scene", {{"name", name}, {"mode", mode}});
    log::Info("scenes", "loading \"{}\" ({})", name, mode);
    scene_ = std::make_unique<Scene>(name, ctx_, registry_.updateOrder());
    (*builder)(*scene_);
    scene_->AwakePending();
    ResolveLayout(*scene_, screen_.width(), screen_.height());
    physics_->SetScene(scene_.get());
}

void Engine::Run(std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames && !app_->QuitRequested(); ++i) Step();
}

void Engine::Step() {
    // 1. Input is sampled once; the frame's time is latched.
    time_.BeginFrame();
    events_.SetFrame(time_.frameCount());
    forcedTarget_ = nullptr;
    InputState in = input_ ? input_->Sample(*this, forcedTarget_) : InputState{};
    inputState_.Set(in);
    if (!scene_) return;
    Scene& scene = *scene_;
    // Interface rectangles follow last frame's changes before a press is placed on them.
    // Only a press reads them before the pass after pre-render (picking, a release's
    // inside check, a dragged slider), so a frame without one leaves them to that pass.
    if (in.pressBegan || in.pressHeld || in.pressReleased) ResolveLayout(scene, screen_.width(), screen_.height());
    if (in.pressBegan) pressTarget_ = forcedTarget_ ? forcedTarget_ : Pick(in.position);

    // 2. Components made since the last frame wake and start.
    scene.RunStart();
    // 3. Contacts begin and end.
    physics_->Step(scene);
    // 4. Presses on objects, then every active component's frame step: group by group of
    //    the registry's update order (the game's table is in src/content/update_order.cpp),
    //    creation order inside a group; without a table, creation order.
    DispatchPress();
    scene.RunUpdate();
    // 5. Scheduled calls that are due, then the ad service's results.
    scheduler_.RunDue(time_.time());
    ads_->Tick();
    // 6. Animation: advance, fire events, take transitions; then sound, video, particles.
    AnimSystem::Step(scene, time_.deltaTime());
    AdvanceMedia();
    // 7. Pre-render hooks, in the order of step 4.
    scene.RunPreRender();
    ResolveLayout(scene, screen_.width(), screen_.height());
    // 8. The picture (desktop only).
    if (renderHook) renderHook(scene);
    // 9. Deferred destruction.
    scene.RunDestroy();
    // 10. A pending scene load.
    if (asyncLoad_) {
        ++asyncFrames_;
        if (asyncLoad_->progress_ >= 0.9f) {
            auto op = std::move(asyncLoad_);
            SwitchScene(op->scene_, "background");
            op->done_ = true;
            op->progress_ = 1.0f;
        } else {
            float step = 0.9f / static_cast<float>(std::max(1, options_.asyncLoadFrames));
            asyncLoad_->progress_ = std::min(0.9f, static_cast<float>(asyncFrames_) * step);
        }
    } else if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        SwitchScene(name, pendingMode_ ? pendingMode_ : "direct");
    }
    // 11. The frame's preference writes go to disk together.
    store_->Flush();
}

void Engine::DispatchPress() {
    const InputState& in = inputState_.state();
    if (!in.pressBegan && !in.pressReleased) return;
    GameObject* target = pressTarget_.Get();
    if (target && !target->destroyed() && target->activeInHierarchy()) {
        // Copy the list: a handler may add components to its own object. The copy is a
        // member so that its memory is reused; handlers cannot press again meanwhile.
        std::vector<Handle<Component>>& comps = pressReceivers_;
        comps.clear();
        for (const auto& c : target->components()) comps.emplace_back(c.get());
        for (auto& h : comps) {
            Component* c = h.Get();
            if (!c || !c->started() || !c->isActiveAndEnabled()) continue;
            if (in.pressBegan)
                c->OnPressBegan();
            else
                c->OnPressReleased();
        }
    }
    if (in.pressReleased) pressTarget_.Reset();
}

void Engine::AdvanceMedia() {
    Scene& scene = *scene_;
    const float dt = time_.deltaTime();
    const float udt = time_.unscaledDeltaTime();
    // Sound and particles call nothing back, so their lists stay as they are meanwhile.
    for (AudioSource* a : scene.Registry<AudioSource>()) a->Advance(udt);
    for (ParticleSystem* p : scene.Registry<ParticleSystem>())
        if (p->gameObject().activeInHierarchy()) p->Advance(dt);
    // A video's end event may destroy objects (they go at the frame's end) or make new
    // players (they join the end of the list and wait for next frame).
    const std::vector<VideoPlayer*>& videos = scene.Registry<VideoPlayer>();
    const std::size_t count = videos.size();
    for (std::size_t i = 0; i < count && i < videos.size(); ++i)
        if (VideoPlayer* v = videos[i]; v->isActiveAndEnabled()) v->Advance(udt);
}

Camera* Engine::MainCamera() {
    if (!scene_) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : scene_->Registry<Camera>()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

GameObject* Engine::Pick(Vec2 p) {
    if (!scene_ || screen_.width() <= 0 || screen_.height() <= 0) return nullptr;
    const float nx = p.x / static_cast<float>(screen_.width());
    const float ny = p.y / static_cast<float>(screen_.height());
    // Interface first: the last element drawn (hierarchy order) is on top. A modal
    // window covers the whole screen, so a press beside it lands on the window.
    // Depth first in hierarchy order; a switched-off object's subtree is all off, so it is
    // passed over whole. Most objects hold no window or element, and are told apart
    // without a cast.
    GameObject* top = nullptr;
    std::vector<GameObject*>& stack = pickWalk_;
    stack.clear();
    for (auto it = scene_->roots().rbegin(); it != scene_->roots().rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject& o = *stack.back();
        stack.pop_back();
        if (!o.activeInHierarchy()) continue;
        for (auto it = o.children().rbegin(); it != o.children().rend(); ++it) stack.push_back(it->get());
        if (o.destroyed()) continue;
        if (auto* w = o.uiWindowCount() == 0 ? nullptr : o.GetComponent<UIWindow>(); w && w->enabled() && w->modal)
            top = &o;
        auto* e = o.uiElementCount() == 0 ? nullptr : o.GetComponent<UIElement>();
        if (e && e->enabled() && e->raycastTarget && e->rect.Contains(nx, ny)) top = &o;
    }
    if (top) return top;
    Camera* cam = MainCamera();
    if (!cam) return nullptr;
    const float aspect = static_cast<float>(screen_.width()) / static_cast<float>(screen_.height());
    const float t = std::tan(cam->fieldOfView * kDeg2Rad * 0.5f);
    Vec3 dirView{(2 * nx - 1) * t * aspect, (2 * ny - 1) * t, 1};
    Transform& ct = cam->transform();
    auto hit = physics_->Raycast(ct.position(), ct.rotation() * dirView, cam->farClip);
    return hit && hit->collider ? &hit->collider->gameObject() : nullptr;
}

std::optional<Vec2> Engine::ScreenPointOf(GameObject& o) {
    const float w = static_cast<float>(screen_.width()), h = static_cast<float>(screen_.height());
    if (auto* e = o.GetComponent<UIElement>()) {
        Vec2 c = e->rect.Center();
        return Vec2{c.x * w, c.y * h};
    }
    Camera* cam = MainCamera();
    if (!cam) return std::nullopt;
    Transform& ct = cam->transform();
    Vec3 local = ct.rotation().Inverse() * (o.transform().position() - ct.position());
    if (local.z <= 0) return std::nullopt;  // behind the camera
    const float t = std::tan(cam->fieldOfView * kDeg2Rad * 0.5f);
    const float aspect = w / h;
    float nx = (local.x / (local.z * t * aspect) + 1) * 0.5f;
    float ny = (local.y / (local.z * t) + 1) * 0.5f;
    return Vec2{nx * w, ny * h};
}

}  // namespace plat
