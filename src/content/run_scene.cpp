// The run scene: state objects first (so the gun values are parsed before the run
// controller starts), the light, the run controller with its templates, the helmet's
// interface, the opening street block and the first clouds.
#include "content/run_scene.h"

#include "content/enemy_content.h"
#include "content/glass_pane.h"
#include "content/scenes.h"
#include "content/track_sets.h"
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "run/clouds_passing.h"
#include "run/game_play.h"
#include "run/helmet_actions.h"
#include "run/ui_kill_mode.h"
#include "run/ui_kill_mode_wheel.h"
#include "state/game_manager.h"
#include "state/guns_ranges.h"

namespace game {
namespace {

// Until the jump video is part of the run, the world starts moving at once, as it does
// on a retry, and the helmet's interface is up from the first frame.
class OpeningStandIn : public plat::Component {
public:
    void Start() override {
        if (GamePlay* gp = GamePlay::instance.Get()) {
            if (auto* light = gp->mainLight.Get()) light->intensity = 1.5f;
            gp->displayUI = true;
            gp->changeUISettings = true;
            gp->BuildingsPan = true;
        }
        scene().Destroy(gameObject());
    }
};

plat::GameObject& Panel(plat::GameObject& parent, const char* name, plat::UIRect rect, const char* sprite,
                        bool takesPresses = false) {
    auto& o = parent.CreateChild(name);
    auto& img = o.AddComponent<plat::UIImage>();
    img.rect = rect;
    img.sprite = sprite;
    img.raycastTarget = takesPresses;
    return o;
}

plat::UIText& Label(plat::GameObject& parent, const char* name, plat::UIRect rect, std::string text,
                    float size = 0.05f) {
    auto& o = parent.CreateChild(name);
    auto& t = o.AddComponent<plat::UIText>();
    t.rect = rect;
    t.text = std::move(text);
    t.fontSize = size;
    return t;
}

plat::GameObject& Button(plat::GameObject& parent, const char* name, plat::UIRect rect, const char* sprite,
                         std::string caption, std::function<void()> onClick) {
    auto& b = Panel(parent, name, rect, sprite, true);
    b.AddComponent<plat::UIButton>().onClick = std::move(onClick);
    if (!caption.empty()) Label(b, "Caption", rect, std::move(caption), rect.h * 0.45f);
    return b;
}

// A window the run controller shows and hides; its contents arrive with their own work.
plat::GameObject& Window(plat::GameObject& canvas, const char* name, const char* title) {
    auto& w = Panel(canvas, name, {0.2f, 0.18f, 0.6f, 0.64f}, "ui_window");
    Label(w, "Title", {0.22f, 0.7f, 0.56f, 0.08f}, title, 0.06f);
    w.SetActive(false);
    return w;
}

void BuildInterface(plat::Scene& scene, GamePlay& gp, GraphCache& graphs) {
    auto& canvas = scene.CreateObject("Canvas");
    plat::Handle<GamePlay> ctrl(&gp);

    // Behind the helmet: warnings, the crosshair and the kill indicator.
    auto& targeted = Panel(canvas, "TargetedScreen", {0, 0, 1, 1}, "targeted_overlay");
    targeted.SetActive(false);
    gp.TargetedScreen = &targeted;

    auto& cross = Panel(canvas, "Crosshair", {0.465f, 0.44f, 0.07f, 0.12f}, "crosshair");
    cross.AddComponent<plat::Animator>().SetGraph(graphs.Get("Crosshair"));
    DecorateCrosshair(cross);
    cross.SetActive(false);
    gp.cursur = &cross;

    auto& helmetObj = canvas.CreateChild("Helmet");
    auto& helmetImg = helmetObj.AddComponent<plat::UIImage>();
    helmetImg.rect = {0, 0, 1, 1};
    helmetImg.raycastTarget = false;
    helmetImg.sprite = "helmet_idle";
    auto& helmetAudio = helmetObj.AddComponent<plat::AudioSource>();
    auto& helmet = helmetObj.AddComponent<HelmetActions>();
    helmet.img = {"helmet_normal", "helmet_broken", "helmet_idle"};
    helmet.audioScr = &helmetAudio;
    helmet.audioClp = {"visor_crack", 1.2f};
    gp.Helmet = &helmetObj;

    auto& visor = canvas.CreateChild("VisorBreak");
    visor.AddComponent<plat::Animator>().SetGraph(graphs.Get("VisorBreak"));
    auto& cracks = Panel(visor, "Cracks", {0, 0, 1, 1}, "visor_cracks");
    cracks.SetActive(false);
    visor.SetActive(false);
    helmet.shatterGlass = &visor;

    auto& left = Panel(canvas, "PointerLeft", {0.03f, 0.42f, 0.06f, 0.16f}, "helmet_pointer_left");
    auto& right = Panel(canvas, "PointerRight", {0.91f, 0.42f, 0.06f, 0.16f}, "helmet_pointer_right");
    helmet.pointers = {&left, &right};

    // The heads-up display inside the visor.
    auto& hud = canvas.CreateChild("HUD");
    Label(hud, "Distance", {0.04f, 0.88f, 0.25f, 0.07f}, "0m", 0.045f).align = plat::UIText::Align::Left;
    Label(hud, "Bullets", {0.72f, 0.06f, 0.24f, 0.07f}, "0", 0.05f).align = plat::UIText::Align::Right;
    auto& kill = Panel(hud, "KillIndicator", {0.86f, 0.74f, 0.08f, 0.14f}, "kill_indicator");
    kill.AddComponent<UIKillMode>();
    auto& wheel = Panel(kill, "Wheel", {0.855f, 0.73f, 0.09f, 0.16f}, "kill_wheel");
    wheel.AddComponent<UIKillModeWheel>();
    auto& energyTimer = Label(hud, "EnergyTimer", {0.4f, 0.9f, 0.2f, 0.06f}, "00 : 00", 0.04f);
    gp.energyTimer = &energyTimer.gameObject();
    gp.energyBar = {&Panel(hud, "EnergyBar", {0.38f, 0.96f, 0.24f, 0.03f}, "energy_bar"),
                    &Panel(canvas, "EnergyBarWindow", {0.38f, 0.6f, 0.24f, 0.04f}, "energy_bar")};
    gp.energyBar[1]->SetActive(false);
    helmet.otherAssets = &hud;

    // Buttons of the run. The pause and resume actions here are the scene's own bindings.
    auto& pauseButton = Button(canvas, "PauseButton", {0.915f, 0.86f, 0.065f, 0.11f}, "ui_pause", "", [ctrl] {
        GamePlay* g = ctrl.Get();
        if (!g) return;
        g->gameOngoing = false;
        if (auto* b = g->pauseButton.Get()) b->SetActive(false);
        g->ctx().time->SetTimeScale(0);
        if (auto* a = g->audioScr.Get(); a && MusicAllowed()) a->Pause();
        if (auto* w = g->pauseWindow.Get()) w->SetActive(true);
    });
    pauseButton.SetActive(false);
    gp.pauseButton = &pauseButton;
    helmet.pauseBtn = &pauseButton;

    auto& pause = Window(canvas, "PauseWindow", "PAUSED");
    Button(pause, "Resume", {0.4f, 0.3f, 0.2f, 0.12f}, "ui_button", "RESUME", [ctrl] {
        GamePlay* g = ctrl.Get();
        if (!g) return;
        g->resumePaused = true;
        if (auto* w = g->pauseWindow.Get()) w->SetActive(false);
    });
    gp.pauseWindow = &pause;

    auto& countdown = canvas.CreateChild("CountDown");
    Label(countdown, "Count", {0.4f, 0.4f, 0.2f, 0.2f}, "3", 0.18f).bold = true;
    countdown.SetActive(false);
    gp.countDownWindow = &countdown;

    const char* lessons[3][2] = {{"ControlWindow1", "TILT THE PHONE TO STEER"},
                                 {"ControlWindow2", "TAP TO FIRE AT WHAT IS AHEAD"},
                                 {"ControlWindow3", "FLY THROUGH AMMO TO RELOAD"}};
    plat::Handle<plat::GameObject>* slots[3] = {&gp.controlWindow1, &gp.controlWindow2, &gp.controlWindow3};
    for (int i = 0; i < 3; ++i) {
        auto& w = Window(canvas, lessons[i][0], lessons[i][1]);
        Button(w, "Close", {0.42f, 0.26f, 0.16f, 0.11f}, "ui_button", "GOT IT", [ctrl] {
            if (GamePlay* g = ctrl.Get()) g->CloseControlWindow();
        });
        *slots[i] = &w;
    }

    auto& results = Window(canvas, "GameEndScreen", "RUN OVER");
    gp.endGold = &Label(results, "Gold", {0.3f, 0.45f, 0.4f, 0.08f}, "000").gameObject();
    gp.endGameCurr = &Label(results, "InGameCurr", {0.3f, 0.35f, 0.4f, 0.08f}, "000").gameObject();
    gp.btn2X = &Panel(results, "2X", {0.62f, 0.22f, 0.12f, 0.1f}, "ui_2x", true);
    gp.gameEndScreen = &results;
    gp.GameResume = &Window(canvas, "GameResume", "CONTINUE?");
    gp.reEnergy = &Window(canvas, "ReEnergy", "OUT OF ENERGY");
    gp.adsCongrats = &Window(canvas, "AdsCongrats", "ENERGY +1");
}

}  // namespace

void BuildRunScene(plat::Scene& scene) {
    auto graphs = std::make_shared<GraphCache>(scene.ctx().assets);

    auto& state = scene.CreateObject("GameState");
    state.AddComponent<GunsRanges>();
    state.AddComponent<GameManager>();

    auto& lightObj = scene.CreateObject("Directional Light");
    lightObj.transform().SetRotation(plat::Quat::Euler(50, -30, 0));
    auto& light = lightObj.AddComponent<plat::Light>();
    light.intensity = 0.5f;

    auto& ctrlObj = scene.CreateObject("GamePlay");
    auto& music = ctrlObj.AddComponent<plat::AudioSource>();
    music.clip = {"music_run", 48.0f};
    music.volume = 0.6f;
    auto& gp = ctrlObj.AddComponent<GamePlay>();
    gp.gameSpeed = RunTuning::kGameSpeed;
    gp.reduceSpeed = RunTuning::kReduceSpeed;
    gp.player = HeroTemplate(graphs);
    gp.clouds = CloudTemplate();
    gp.mainLight = &light;
    if (scene.ctx().assets)
        gp.sets = BuildSetTemplates(
            *scene.ctx().assets,
            {[graphs](plat::GameObject& pane) { DecorateGlassPane(pane, *graphs); },
             [graphs](plat::GameObject& spot) { DecorateEnemySpot(spot, *graphs); }});
    if (gp.sets.size() < 19)
        plat::log::Error("content", "the run needs 19 track sets and has {}", gp.sets.size());

    BuildInterface(scene, gp, *graphs);

    // The street the hero starts in; it asks for the opening set at once.
    if (gp.sets.size() > 18) gp.presentSet = &scene.Instantiate(gp.sets[18], {0, 0, 0}, plat::Quat::Identity());

    for (int i = 0; i < RunTuning::kStartClouds; ++i) {
        plat::Template cloud = gp.clouds;
        const float ahead = 80.0f + 70.0f * static_cast<float>(i);
        const float side = (i % 2 ? 1.0f : -1.0f) * (30.0f + 12.0f * static_cast<float>(i % 3));
        scene.Instantiate(cloud, {side, 55.0f + 6.0f * static_cast<float>(i % 3), ahead}, cloud.rotation);
    }

    scene.CreateObject("Opening").AddComponent<OpeningStandIn>();
}

plat::Template CloudTemplate() {
    // Turned so that its own y axis points at the hero: the clouds drift along it.
    return {"Cloud",
            [](plat::GameObject& cloud) {
                auto& sprite = cloud.AddComponent<plat::SpriteRenderer>();
                sprite.size = {60, 24};
                sprite.color = {255, 255, 255, 0};
                auto& passing = cloud.AddComponent<CloudsPassing>();
                passing.cloudImg = {"cloud_1", "cloud_2", "cloud_3", "cloud_4"};
                passing.rend = &sprite;
            },
            {0, 62, 420},
            plat::Quat::Euler(-90, 0, 0)};
}

std::shared_ptr<const plat::Material> FlatMaterial(plat::Color color) {
    auto m = std::make_shared<plat::Material>();
    m->color = color;
    return m;
}

void RegisterRunScene(plat::SceneRegistry& registry) { registry.Add(kRunScene, BuildRunScene); }

}  // namespace game
