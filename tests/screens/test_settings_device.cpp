// The settings window's device rows in the authored home screen: the sliders, switches
// and key buttons change the device settings the front end applies, and show them.
#include "content/home_scene.h"
#include "content/scenes.h"
#include "platform/core/device_settings.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "platform/engine/engine.h"
#include "platform/engine/probe.h"
#include "screens/device_controls.h"
#include "state/pref_keys.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

namespace keys = game::keys;
constexpr const char* kWindow = "/Canvas/SettingsWindow";

// Drives the authored home scene with a scripted input. The constructor loads the scene but runs
// no frames, so each test has to run past frame 3 before it reads the settings window. `registry`
// is declared before `engine` and so is destroyed after it.
struct Home {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;

    // The settings window opens on frame 3 and `script` goes on from there.
    explicit Home(const std::string& script, const plat::DeviceOptions& start = {}) {
        game::RegisterScenes(registry);
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        opt.clockStart = plat::DateTime::Parse("2019-07-18T10:00:00");
        engine = std::make_unique<plat::Engine>(registry, opt);
        // Set before the scene loads, so the rows meet these values the first time they show
        // themselves.
        engine->device().Set(start);
        plat::Prefs& p = engine->prefs();
        // Stored before the load as well, so the scene starts for a returning player who has
        // already seen the title.
        for (auto [k, v] : {std::pair{keys::FirstTime, 1}, {keys::MusicOn, 1}, {keys::VibrationOn, 1},
                            {keys::TitleAnimSeen, 1}, {keys::Energy, 16}})
            p.SetInt(k, v);
        p.SetInt(keys::Gun(0), 1);
        auto parsed = plat::ParseInputScript("3 tap-on /Canvas/Side/Settings\n" + script);
        // A mistyped script line fails here and not later as a tap that never came. EXPECT is used
        // because the ASSERT macros return from the function, which a constructor does not allow.
        EXPECT_TRUE(parsed.errors.empty());
        engine->SetInputSource(std::make_unique<plat::ScriptedInput>(parsed.actions));
        engine->LoadSceneNow(game::kHomeScene);
    }
    const plat::DeviceOptions& device() { return engine->device().values(); }
    // `path` starts with a slash and is relative to the settings window. A missing object or text
    // gives "(missing)", so a comparison fails readably and does not dereference null.
    std::string Text(const std::string& path) {
        plat::GameObject* o = engine->scene()->Find(std::string(kWindow) + path);
        auto* t = o ? o->GetComponent<plat::UIText>() : nullptr;
        return t ? t->text : "(missing)";
    }
    // Takes the bare row name without slashes, unlike Text, and returns null when the row or its
    // slider is not there.
    plat::UISlider* Slider(const std::string& row) {
        plat::GameObject* o = engine->scene()->Find(std::string(kWindow) + "/" + row + "/Slider");
        return o ? o->GetComponent<plat::UISlider>() : nullptr;
    }
    // A press and release at a fraction of a row's slider.
    std::string PressAlong(const std::string& row, float fraction, int frame) {
        plat::UISlider* s = Slider(row);
        if (!s) return "";
        const plat::Screen& sc = engine->screen();
        // The rectangle is in fractions of the screen, so the point is found there first and then
        // scaled to pixels. With x 0.4, width 0.2 and fraction 0.25 the point is 0.45, which is
        // pixel 450 on a screen 1000 wide. The window must already be laid out for this.
        const float x = (s->rect.x + fraction * s->rect.w) * static_cast<float>(sc.width());
        const float y = s->rect.Center().y * static_cast<float>(sc.height());
        return fmt::format("{} press {} {}\n{} release\n", frame, x, y, frame + 1);
    }
};

// Starts from values set away from the defaults, so a row that ignored the stored settings would
// show. The music volume is left alone and reads its default, 100%.
TEST(SettingsDeviceRows, ShowWhatIsStoredWhenTheWindowOpens) {
    plat::DeviceOptions start;
    start.masterVolume = 0.3f;
    start.effectsVolume = 0.0f;
    start.frameCap = 30;
    start.reducedMotion = true;
    // The order is steer left, steer right, fire, back. The captions show the names in capitals,
    // so "Left" reads "LEFT".
    start.keys = {"Left", "Right", "F", "Q"};
    Home h("", start);
    h.engine->Run(6);
    EXPECT_EQ(h.Text("/MasterVolumeRow/Value"), "30%");
    EXPECT_EQ(h.Text("/MusicVolumeRow/Value"), "100%");
    EXPECT_EQ(h.Text("/EffectsVolumeRow/Value"), "0%");
    EXPECT_EQ(h.Text("/FrameCapRow/Value"), "30");
    // The volume sliders run in percent, so a stored 0.3 puts the slider at 30; the frame cap
    // slider holds the cap itself.
    EXPECT_FLOAT_EQ(h.Slider("MasterVolumeRow")->value(), 30.0f);
    EXPECT_FLOAT_EQ(h.Slider("FrameCapRow")->value(), 30.0f);
    EXPECT_EQ(h.Text("/SteerLeftRow/Key/Caption"), "LEFT");
    EXPECT_EQ(h.Text("/FireRow/Key/Caption"), "F");
    EXPECT_EQ(h.Text("/BackRow/Key/Caption"), "Q");
    auto* comfort = h.engine->scene()->Find(std::string(kWindow) + "/ComfortRow/Toggle")->GetComponent<plat::UIToggle>();
    auto* vsync = h.engine->scene()->Find(std::string(kWindow) + "/VSyncRow/Toggle")->GetComponent<plat::UIToggle>();
    EXPECT_TRUE(comfort->isOn());
    EXPECT_FALSE(vsync->isOn());
    // Placing sliders and switches from code must not write back to the settings. The comparison
    // uses the clamped form of `start`.
    EXPECT_EQ(h.device(), start.Clamped()) << "showing them changes nothing";
}

TEST(SettingsDeviceRows, TheSwitchesFlipTheirSettings) {
    struct Case {
        const char* row;
        // A pointer to member, so one loop can read a different field of the options for each row.
        bool plat::DeviceOptions::* setting;
    } cases[] = {
        {"VSyncRow", &plat::DeviceOptions::vSync},
        {"MuteRow", &plat::DeviceOptions::muteOnFocusLoss},
        {"ComfortRow", &plat::DeviceOptions::reducedMotion},
    };
    for (const Case& c : cases) {
        const std::string path = std::string(kWindow) + "/" + c.row + "/Toggle";
        Home h("10 tap-on " + path + "\n20 tap-on " + path + "\n");
        // The fixture starts from default options here, so a fresh object gives the value before
        // the first press.
        const bool before = plat::DeviceOptions{}.*c.setting;
        // Frame 15 lies between the taps at 10 and 20, and the further ten frames pass the second
        // one.
        h.engine->Run(15);
        EXPECT_EQ(h.device().*c.setting, !before) << c.row;
        h.engine->Run(10);
        EXPECT_EQ(h.device().*c.setting, before) << c.row << ": the second press flips it back";
    }
}

TEST(SettingsDeviceRows, TheSlidersSetTheLevelsAndTheCap) {
    // `setting` is the name used both for the option lookup and for the key in the state dump. At
    // the far left the cap stops at 15, its lowest value; at the far right it is stored as 0 and
    // shown as OFF.
    struct Case {
        const char* row;
        float fraction;
        const char* setting;
        float stored;
        const char* shown;
    } cases[] = {
        {"MasterVolumeRow", 0.5f, "masterVolume", 0.5f, "50%"},
        {"MusicVolumeRow", 0.0f, "musicVolume", 0.0f, "0%"},
        {"EffectsVolumeRow", 0.25f, "effectsVolume", 0.25f, "25%"},
        {"FrameCapRow", 0.0f, "frameCap", 15.0f, "15"},
        {"FrameCapRow", 0.995f, "frameCap", 0.0f, "OFF"},  // the top is no cap at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " at " + std::to_string(c.fraction));
        plat::DeviceOptions start;
        // 30 differs from both 15 and 0, so each cap case has to move the slider to pass.
        start.frameCap = 30;
        start.musicVolume = 0.8f;
        Home h("", start);
        h.engine->Run(6);  // the window is open: its sliders have their places
        const std::string press = h.PressAlong(c.row, c.fraction, 10);
        ASSERT_FALSE(press.empty());
        auto parsed = plat::ParseInputScript(press);
        // Replaces the script that opened the window, whose tap is over by frame 6. The press
        // comes on frame 10 and the release on 11, inside the eight frames run next.
        h.engine->SetInputSource(std::make_unique<plat::ScriptedInput>(parsed.actions));
        h.engine->Run(8);
        // The tolerance is just over one percent step, which leaves room for where the press lands
        // on a volume slider; for the frame cap it amounts to the exact number.
        EXPECT_NEAR(*plat::GetDeviceOption(h.device(), c.setting), c.stored, 0.011f);
        EXPECT_EQ(h.Text(std::string("/") + c.row + "/Value"), c.shown);
        EXPECT_NEAR(plat::DumpState(*h.engine)["device"][c.setting].get<float>(), c.stored, 0.011f);
    }
}

TEST(SettingsDeviceRows, AKeyButtonWaitsForAKeyAndShowsTheOneBound) {
    const std::string fire = std::string(kWindow) + "/FireRow/Key";
    Home h("10 tap-on " + fire + "\n");
    h.engine->Run(14);
    // Whether a button is still listening is asked for a given frame, so the current frame count
    // is passed in.
    const std::uint64_t frame = h.engine->time().frameCount();
    EXPECT_EQ(h.engine->device().listening(frame), plat::KeyAction::Fire);
    EXPECT_EQ(h.Text("/FireRow/Key/Caption"), "PRESS A KEY");
    EXPECT_EQ(plat::DumpState(*h.engine)["device"]["listening"], "fire");
    // What the desktop does with the next key.
    h.engine->device().BindKey(plat::KeyAction::Fire, "D");
    h.engine->Run(1);
    EXPECT_EQ(h.Text("/FireRow/Key/Caption"), "D");
    // D belonged to steering right, so the two actions swap keys: fire gets D and steering right
    // gets SPACE. Neither is left without a key, and no key serves both.
    EXPECT_EQ(h.Text("/SteerRightRow/Key/Caption"), "SPACE") << "steering right took fire's old key";
    EXPECT_FALSE(h.engine->device().listening(h.engine->time().frameCount()));
}

TEST(SettingsDeviceRows, ClosingTheWindowOrPressingAgainGivesUpWaiting) {
    const std::string back = std::string(kWindow) + "/BackRow/Key";
    struct Case {
        const char* then;
    } cases[] = {{"/Close_Window"}, {"/BackRow/Key"}};
    // Waiting starts with the tap on frame 10 and is confirmed at 14, so the later check cannot
    // pass merely because it never began. Frame 26 is past the second tap at 20.
    for (const Case& c : cases) {
        Home h("10 tap-on " + back + "\n20 tap-on " + kWindow + c.then + "\n");
        h.engine->Run(14);
        ASSERT_EQ(h.engine->device().listening(h.engine->time().frameCount()), plat::KeyAction::Back) << c.then;
        h.engine->Run(12);
        EXPECT_FALSE(h.engine->device().listening(h.engine->time().frameCount())) << c.then;
        // Giving up leaves the bindings and the other settings at their defaults.
        EXPECT_EQ(h.device(), plat::DeviceOptions{}) << c.then;
    }
}

TEST(SettingsDeviceRows, ARowNamingNoSettingSaysSoOnceAndDoesNothing) {
    // Starts before the scene is built, so messages from the authored rows are caught too. The
    // check after six frames shows that those rows all name real settings and actions.
    plat::log::Capture log;
    Home h("");
    h.engine->Run(6);
    EXPECT_FALSE(log.Contains("no device setting") || log.Contains("no key action")) << log.text();

    // Builds a row with two names that match nothing, one for a switch and one for a key button,
    // next to the authored ones.
    plat::GameObject& row = h.engine->scene()->Find(std::string(kWindow) + "/VSyncRow")->CreateChild("Stray");
    auto& toggle = row.AddComponent<plat::UIToggle>();
    row.AddComponent<game::DeviceToggle>().setting = "brightness";
    row.AddComponent<game::KeyBindButton>().action = "jump";
    h.engine->Run(3);
    // Flipping the switch makes the row act on its unknown name as well. The count must still be 1
    // after six frames and a change, and the settings must stay at their defaults.
    toggle.SetIsOn(true);
    h.engine->Run(3);
    EXPECT_EQ(log.Count("no device setting named \"brightness\""), 1) << log.text();
    EXPECT_EQ(log.Count("no key action named \"jump\""), 1) << log.text();
    EXPECT_EQ(h.device(), plat::DeviceOptions{});
}

}  // namespace
