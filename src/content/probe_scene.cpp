// A small scene that exercises every phase of the frame: a start-up state object, a
// button, a moving body passing through a trigger, a scheduled tick and an animation.
#include "content/scenes.h"
#include "platform/core/audio.h"
#include "platform/core/collider.h"
#include "platform/core/log.h"
#include "platform/core/render.h"
#include "platform/core/ui.h"
#include "state/game_manager.h"
#include "state/guns_ranges.h"

#include <fmt/format.h>

namespace game {
namespace {

// Shows that scheduled calls and button taps arrive: Start schedules the first Tick, each Tick
// schedules the next, and Update writes both counts to the label. The taps are raised from
// outside, by the button's click handler.
class ProbeTicker : public plat::Behaviour<ProbeTicker> {
public:
    plat::UIText* text = nullptr;
    int ticks = 0;
    int taps = 0;
    static plat::MethodTable DeclareMethods() {
        // Invoke takes the method by this string, so it must stay the same as the name passed in
        // Start and Tick.
        return plat::MethodTable().Add("Tick", &ProbeTicker::Tick);
    }
    void Start() override { Invoke("Tick", 1.0f); }
    void Tick() {
        ++ticks;
        // One Invoke gives one call, so Tick has to schedule itself again; without this the count
        // would stop at 1.
        Invoke("Tick", 1.0f);
    }
    void Update() override {
        if (text) text->text = fmt::format("ticks {} taps {}", ticks, taps);
    }
};

class ProbeMover : public plat::Component {
public:
    float speed = 6.0f;
    // Scaling by the frame time makes the speed units per second, whatever the frame rate. From z
    // = 30 at 6 per second, the mover's centre reaches the gate's at z = 0 after about 5 seconds,
    // and nothing here stops it afterwards.
    void Update() override { transform().Translate({0, 0, -speed * ctx().time->deltaTime()}); }
    void OnTriggerEnter(plat::Collider& other) override {
        plat::log::Info("ProbeMover", "entered {}", other.gameObject().name());
        if (auto* a = GetComponent<plat::AudioSource>(); a && MusicAllowed()) a->PlayOneShot({"probe_chime", 0.4f});
    }
};

void BuildProbeScene(plat::Scene& scene) {
    auto& state = scene.CreateObject("GameState");
    state.AddComponent<GunsRanges>();
    state.AddComponent<GameManager>();

    auto& cam = scene.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 3, -12});
    cam.AddComponent<plat::Camera>();
    cam.AddComponent<plat::BlurEffect>().SetEnabled(false);
    scene.CreateObject("Light").AddComponent<plat::Light>();

    auto& gate = scene.CreateObject("Gate");
    gate.transform().SetPosition({0, 0, 0});
    auto& gateBox = gate.AddComponent<plat::BoxCollider>();
    // A trigger reports the mover through OnTriggerEnter and lets it pass instead of blocking it.
    gateBox.isTrigger = true;
    gateBox.SetSize({4, 4, 1});
    gate.AddComponent<plat::MeshRenderer>();

    auto& mover = scene.CreateObject("Mover");
    mover.transform().SetPosition({0, 0, 30});
    mover.AddComponent<plat::Rigidbody>();
    mover.AddComponent<plat::BoxCollider>();
    mover.AddComponent<plat::MeshRenderer>();
    mover.AddComponent<plat::AudioSource>();
    mover.AddComponent<ProbeMover>();

    auto& canvas = scene.CreateObject("Canvas");
    auto& label = canvas.CreateChild("Status");
    auto& text = label.AddComponent<plat::UIText>();
    text.rect = {0.05f, 0.85f, 0.9f, 0.1f};
    // Added only now because it needs the label's text, which did not exist when the state object
    // was made.
    auto& ticker = state.AddComponent<ProbeTicker>();
    ticker.text = &text;

    auto& button = canvas.CreateChild("Button");
    auto& img = button.AddComponent<plat::UIImage>();
    img.sprite = "ui_button";
    img.rect = {0.4f, 0.1f, 0.2f, 0.12f};
    auto& audio = button.AddComponent<plat::AudioSource>();
    auto& click = button.AddComponent<plat::UIButton>();
    // The click handler outlives this function, so it holds handles, not references to locals.
    // Each is checked at every tap, and a missing target skips only its own effect.
    plat::Handle<ProbeTicker> tickerHandle(&ticker);
    plat::Handle<plat::AudioSource> audioHandle(&audio);
    click.onClick = [tickerHandle, audioHandle] {
        if (auto* t = tickerHandle.Get()) ++t->taps;
        if (auto* a = audioHandle.Get(); a && MusicAllowed()) a->PlayOneShot({"ui_click", 0.1f});
        // Vibration has its own setting, separate from the one that allows the click sound.
        if (auto* gm = GameManager::GM_instance.Get(); gm && gm->VibrationOn())
            gm->ctx().vibration->Vibrate(25);
    };
}

}  // namespace

void RegisterProbeScene(plat::SceneRegistry& registry) { registry.Add(kProbeTestScene, BuildProbeScene); }

}  // namespace game
