// The settings switches in the authored home screen: the music switch stops and restarts
// the menu music through the home controller, the vibration switch buzzes, and what they
// store is what the next scene's game manager reads.
#include "content/home_scene.h"
#include "content/scenes.h"
#include "platform/engine/engine.h"
#include "platform/engine/probe.h"
#include "screens/home_screen.h"
#include "state/game_manager.h"
#include "state/pref_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace {

namespace keys = game::keys;

// These paths serve twice: as the targets of the taps and as the "object" value by which the sound
// events are counted.
constexpr const char* kMusicSwitch = "/Canvas/SettingsWindow/MusicRow/Music";
constexpr const char* kVibrationSwitch = "/Canvas/SettingsWindow/VibrationRow/Vibration";

// The constructor runs six frames, so a test begins with the window open and the music source
// found; the scripts given here go on from frame 10.
struct HomeWithSettings {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    // Points into the home scene loaded by the constructor, so it has to be read before a test
    // loads another scene.
    plat::AudioSource* menuMusic = nullptr;

    // A returning player whose title has been seen, so the menu music plays; the settings
    // window is opened on frame 3 and `script` goes on from there.
    explicit HomeWithSettings(const std::string& script) {
        game::RegisterScenes(registry);
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        opt.clockStart = plat::DateTime::Parse("2019-07-18T10:00:00");
        engine = std::make_unique<plat::Engine>(registry, opt);
        plat::Prefs& p = engine->prefs();
        for (auto [k, v] : {std::pair{keys::FirstTime, 1}, {keys::MusicOn, 1}, {keys::VibrationOn, 1},
                            {keys::TitleAnimSeen, 1}, {keys::Energy, 16}})
            p.SetInt(k, v);
        p.SetInt(keys::Gun(0), 1);
        auto parsed = plat::ParseInputScript("3 tap-on /Canvas/Side/Settings\n" + script);
        EXPECT_TRUE(parsed.errors.empty());
        engine->SetInputSource(std::make_unique<plat::ScriptedInput>(parsed.actions));
        engine->LoadSceneNow(game::kHomeScene);
        engine->Run(6);
        menuMusic = engine->scene()->Find("/Music")->GetComponent<plat::AudioSource>();
    }
    int Pref(std::string_view k) { return engine->prefs().GetInt(k); }
    // Counts the logged events of one kind whose field equals `value`. Fields are compared as
    // text, so numbers are passed as strings such as "25".
    int Count(std::string_view kind, std::string_view field, std::string_view value) {
        int n = 0;
        for (const auto* e : engine->events().OfKind(kind))
            if (e->Field(field) == value) ++n;
        return n;
    }
};

// The run stops at frame 14, between the taps at 10 and 20, and again at 24. The stored switch
// reads 2 for off and 1 for on, and the controller's musicPaused flag has to follow it both ways.
TEST(SettingsInTheHomeScreen, TheMusicSwitchStopsAndRestartsTheMenuMusic) {
    HomeWithSettings h(std::string("10 tap-on ") + kMusicSwitch + "\n20 tap-on " + kMusicSwitch + "\n");
    ASSERT_TRUE(h.menuMusic->isPlaying()) << "the menu music is on before the switch is touched";
    ASSERT_EQ(h.Count("sound", "object", kMusicSwitch), 0);
    h.engine->Run(8);  // the first press is released on frame 11
    EXPECT_EQ(h.Pref(keys::MusicOn), 2);
    EXPECT_FALSE(game::GameManager::GM_instance->MusicOn());
    EXPECT_FALSE(h.menuMusic->isPlaying()) << "stopped while music still read on";
    EXPECT_TRUE(game::HomeScreen::instance->musicPaused);
    EXPECT_EQ(h.Count("sound", "object", kMusicSwitch), 0) << "turning music off is silent";
    h.engine->Run(10);
    EXPECT_EQ(h.Pref(keys::MusicOn), 1);
    EXPECT_TRUE(h.menuMusic->isPlaying());
    EXPECT_FALSE(game::HomeScreen::instance->musicPaused);
    EXPECT_EQ(h.Count("sound", "object", kMusicSwitch), 1) << "turning it on clicks";
    // The first press on the switch adds no click, since it turns the music off; that leaves the
    // tap on frame 3 and the one on frame 20.
    EXPECT_EQ(h.Count("sound", "clip", "ui_click"), 2) << "the settings button's click and the switch's second press";
}

// Three presses go off, on, off, so the stored value ends at 2 and the single buzz belongs to the
// middle press.
TEST(SettingsInTheHomeScreen, VibrationSwitchedOffStaysOffInTheNextScene) {
    HomeWithSettings h(std::string("10 tap-on ") + kVibrationSwitch + "\n20 tap-on " + kVibrationSwitch + "\n30 tap-on " +
                       kVibrationSwitch + "\n");
    // Six frames have already run, so this ends at frame 36, past the third tap at 30.
    h.engine->Run(30);
    EXPECT_EQ(h.Pref(keys::VibrationOn), 2);
    EXPECT_EQ(h.Count("vibration", "ms", "25"), 1) << "only coming back on buzzes";
    EXPECT_TRUE(h.menuMusic->isPlaying()) << "the vibration switch leaves the music alone";
    EXPECT_EQ(h.Count("sound", "object", kVibrationSwitch), 3) << "each press clicks, music being on";
    // Loading the scene again shows that the choice comes back from the stored values: vibration
    // is still off, and music, which was not touched, is still on.
    ASSERT_TRUE(h.engine->LoadSceneNow(game::kHomeScene));
    h.engine->Run(2);
    EXPECT_FALSE(game::GameManager::GM_instance->VibrationOn());
    EXPECT_TRUE(game::GameManager::GM_instance->MusicOn());
}

}  // namespace
