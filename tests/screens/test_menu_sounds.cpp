// The menu's sound helpers: the music object that starts looping shortly after the
// scene starts, and the animation-cued clips; both only with music on.
#include "screens/audio_editor.h"
#include "screens/sound_management.h"
#include "settings_scene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace settingstest;

// The same name is given to the source and looked for in the sound log, so the counts below
// concern this clip alone.
constexpr const char* kTheme = "menu_theme";

// Both 1 and the unset 0 let the music start, while 2 and the out-of-range 7 keep it silent, so
// the rule is not simply "anything but off". The last case has music on but no source: the
// component must get through its delayed start without one.
TEST(MenuSounds, TheMusicObjectStartsLoopingOneFrameAfterStartOnlyWithMusicOn) {
    struct Case {
        int music;
        bool source;
        bool plays;
    };
    const Case cases[] = {{1, true, true}, {2, true, false}, {0, true, true}, {7, true, false}, {1, false, false}};
    for (const Case& c : cases) {
        const std::string what = "music " + std::to_string(c.music) + (c.source ? "" : ", no source");
        // The scene is filled by this callback, and the source is added before SoundManagement so
        // that both are present when the scene starts.
        SettingsScene s({.music = c.music, .build = [&c](plat::Scene& scene) {
                             plat::GameObject& o = scene.CreateObject("Music");
                             if (c.source) o.AddComponent<plat::AudioSource>().clip = {kTheme, 30.0f};
                             o.AddComponent<game::SoundManagement>();
                         }});
        // The constructor's frame ran the start; 0.01 s is not up within it.
        plat::AudioSource* audio = s.scene().Find("/Music")->GetComponent<plat::AudioSource>();
        if (audio) {
            EXPECT_FALSE(audio->isPlaying()) << what;
        }
        EXPECT_EQ(s.Count("sound", "clip", kTheme), 0) << what;
        // One frame lasts longer than the 0.01 s delay, so a single step is enough to bring the
        // start due.
        s.Step();
        if (audio) {
            EXPECT_EQ(audio->isPlaying(), c.plays) << what;
            EXPECT_EQ(audio->loop, c.plays) << what;
        }
        EXPECT_EQ(s.Count("sound", "clip", kTheme), c.plays ? 1 : 0) << what;
        EXPECT_EQ(s.Count("sound", "mode", "loop"), c.plays ? 1 : 0) << what;
        // A delayed start that repeated itself would log the clip again during these steps; the
        // count has to stay at one.
        s.Step(60);
        EXPECT_EQ(s.Count("sound", "clip", kTheme), c.plays ? 1 : 0) << what << ": started once";
        if (audio) {
            EXPECT_EQ(audio->isPlaying(), c.plays) << what << ": still going after the clip's length";
        }
    }
}

TEST(MenuSounds, AnAnimationCuePlaysTheNamedClipOnceOnlyWithMusicOn) {
    for (const int music : {1, 2}) {
        SettingsScene s({.music = music, .build = [](plat::Scene& scene) {
                             plat::GameObject& o = scene.CreateObject("Title");
                             o.AddComponent<plat::AudioSource>();
                             o.AddComponent<game::AudioEditor>();
                         }});
        // Whatever the scene logged while starting is dropped, so the plain sound count below
        // belongs to the cue alone.
        s.ClearEvents();
        plat::GameObject* title = s.scene().Find("/Title");
        // Animation events reach the component by name with the clip name as the argument.
        ASSERT_TRUE(title->SendMessage(game::AudioEditor::kPlayAudioNow, "title_whoosh"));
        const std::string what = "music " + std::to_string(music);
        EXPECT_EQ(s.Count("sound"), music == 1 ? 1 : 0) << what;
        EXPECT_EQ(s.Count("sound", "clip", "title_whoosh"), music == 1 ? 1 : 0) << what;
        EXPECT_EQ(s.Count("sound", "mode", "oneshot"), music == 1 ? 1 : 0) << what;
        // Events keep their fields as text, so the full volume is matched as "1".
        EXPECT_EQ(s.Count("sound", "volume", "1"), music == 1 ? 1 : 0) << what;
        // A one-shot plays beside the source's own clip. isPlaying() therefore stays false even
        // when the cue was heard, and a cue cannot cut off music on the same source.
        EXPECT_FALSE(title->GetComponent<plat::AudioSource>()->isPlaying()) << what << ": its main clip is untouched";
    }
}

// The message still counts as delivered, because the component receives it; the absent source only
// means that nothing is played or logged.
TEST(MenuSounds, AnAnimationCueWithoutASourceIsSilent) {
    SettingsScene s({.build = [](plat::Scene& scene) { scene.CreateObject("Title").AddComponent<game::AudioEditor>(); }});
    s.ClearEvents();
    EXPECT_TRUE(s.scene().Find("/Title")->SendMessage(game::AudioEditor::kPlayAudioNow, "title_whoosh"));
    EXPECT_EQ(s.Count("sound"), 0);
}

}  // namespace
