// A launch: the studio logo first, then the hub with its title. The title plays in full
// (with its sound, the menu music after it) on the first visit of a launch, and only
// settles in place on later visits.
#include "content/flow_scenes.h"
#include "content/home_scene.h"
#include "flow_game.h"
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/video.h"
#include "screens/home_screen.h"
#include "screens/logo_anim.h"
#include "screens/logo_scene.h"
#include "screens/title_anim.h"

namespace {

using namespace flowtest;

constexpr int kLogoFrames = 200;  // the logo clip and the load after it, with room to spare

// Fetched afresh after a scene load, because each visit to the hub has its own title object.
game::TitleAnim& Title(Game& g) {
    plat::GameObject* o = g.Find("/Canvas/Title");
    EXPECT_NE(o, nullptr);
    return *o->GetComponent<game::TitleAnim>();
}

bool MenuMusicPlaying(Game& g) { return g.Find("/Music")->GetComponent<plat::AudioSource>()->isPlaying(); }

TEST(Launch, APlainLaunchOpensOnTheLogoAndReachesTheHub) {
    Game g(Returning());
    ASSERT_STREQ(game::FirstScene(), game::kLogoScene);
    ASSERT_TRUE(g.engine->LoadSceneNow(game::FirstScene()));
    g.engine->Step();
    plat::GameObject* logo = g.Find("/Logo");
    ASSERT_NE(logo, nullptr) << "the logo scene puts up its copy of the logo";
    auto* clip = logo->GetComponent<plat::VideoPlayer>();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->clip, "logo");
    EXPECT_TRUE(clip->isPlaying());
    // RunUntil gives the number of frames taken, or -1 if the scene was not reached within the
    // limit. The clip alone is 2.5 x 45 = 112.5 frames, so the lower bound below allows for the
    // step already taken and a little rounding.
    const int frames = g.RunUntil(game::kHomeScene, kLogoFrames);
    ASSERT_GT(frames, 0);
    // The clip's 2.5 s at the title card's 45 frames a second, then the background load.
    EXPECT_GE(frames, 110);
    EXPECT_EQ(g.Scenes(), (std::vector<std::string>{game::kLogoScene, game::kHomeScene}));
    EXPECT_EQ(g.engine->time().targetFrameRate(), 30) << "the hub keeps its own pacing";
}

// The seen flag is stored with the preferences but describes the current launch. The logo scene
// therefore clears it, even when an earlier launch left it at 1; otherwise the full title would
// play once per installation.
TEST(Launch, EveryLaunchStartsWithTheTitleUnseen) {
    for (const int stored : {0, 1}) {
        SCOPED_TRACE(stored);
        Prefs prefs = Returning();
        prefs.emplace_back(std::string(keys::TitleAnimSeen), stored);
        Game g(prefs);
        g.engine->LoadSceneNow(game::kLogoScene);
        g.engine->Step();
        EXPECT_EQ(g.Pref(keys::TitleAnimSeen), 0);
    }
}

// Zero, the value of a switch that was never set, counts as on here; only the explicit off value
// silences the sting. The pitch is set in both cases, whether or not the sound plays.
TEST(Launch, TheLogoStingPlaysLowUnlessTheMusicIsSwitchedOff) {
    struct Case {
        int music;
        bool plays;
    };
    for (const Case c : {Case{0, true}, Case{keys::kSwitchOn, true}, Case{keys::kSwitchOff, false}}) {
        SCOPED_TRACE(c.music);
        Game g({{std::string(keys::MusicOn), c.music}});
        g.engine->LoadSceneNow(game::kLogoScene);
        g.engine->Step();
        auto* sting = g.Find("/LogoScene")->GetComponent<plat::AudioSource>();
        EXPECT_FLOAT_EQ(sting->pitch, game::LogoScene::kStingPitch);
        EXPECT_EQ(sting->isPlaying(), c.plays);
        EXPECT_EQ(g.Count("sound", "clip", "logo_sting"), c.plays ? 1 : 0);
    }
}

TEST(Launch, TheTitleCardLeadsOnShouldTheLogoNeverEnd) {
    Game g(Returning());
    g.engine->LoadSceneNow(game::kLogoScene);
    g.engine->Step();
    // Pausing the clip keeps it from reaching its end, so just the title card's own time limit can
    // lead on. At 45 frames a second the hub must not appear within 5 s and must appear within the
    // following 2 s.
    g.Find("/Logo")->GetComponent<plat::VideoPlayer>()->Pause();
    EXPECT_EQ(g.RunUntil(game::kHomeScene, 45 * 5), -1) << "the card waits longer than the logo takes";
    EXPECT_GT(g.RunUntil(game::kHomeScene, 45 * 2), 0);
}

TEST(Launch, TheFirstVisitPlaysTheFullTitleItsSoundThenTheMenuMusic) {
    Game g(Returning());
    g.engine->LoadSceneNow(game::kLogoScene);
    ASSERT_GT(g.RunUntil(game::kHomeScene, kLogoFrames), 0);
    g.engine->Step();  // the hub starts
    game::TitleAnim& title = Title(g);
    EXPECT_EQ(title.playing(), 1);
    // The graph's entry state is checked instead of the current one: it shows which version of the
    // title this visit was set up to play.
    EXPECT_EQ(title.anim->graph()->states()[static_cast<std::size_t>(title.anim->graph()->entry())].name, "Full");
    EXPECT_EQ(g.Count("sound", "clip", "title_hit"), 1);
    for (const auto* e : g.engine->events().OfKind("sound"))
        if (e->Field("clip") == "title_hit") {
            EXPECT_EQ(e->Field("mode"), "oneshot");
            EXPECT_EQ(e->Field("volume"), "0.75");
        }
    // The two runs bracket the moment the music starts: 40 frames is 1.33 s and 50 frames is 1.67
    // s. The seen flag changes within the same bracket, so music and flag are checked together on
    // both sides.
    g.engine->Run(40);  // 1.3 s at the hub's 30 frames a second
    EXPECT_FALSE(MenuMusicPlaying(g)) << "the music waits for the title's sound";
    EXPECT_EQ(g.Pref(keys::TitleAnimSeen), 0);
    g.engine->Run(10);
    EXPECT_TRUE(MenuMusicPlaying(g));
    EXPECT_EQ(g.Pref(keys::TitleAnimSeen), 1);
    // The animator's own seen value is checked after the graph has run out, and the music count
    // shows that reaching the end did not start the music a second time.
    g.engine->Run(10);  // past the graph's end
    EXPECT_TRUE(title.anim->GetBool(game::TitleAnim::kSeenBool));
    EXPECT_EQ(g.Count("sound", "clip", "music_menu"), 1) << "started once";
}

TEST(Launch, ASecondVisitInTheSameLaunchOnlySettlesTheTitle) {
    Game g(Returning());
    g.engine->LoadSceneNow(game::kLogoScene);
    ASSERT_GT(g.RunUntil(game::kHomeScene, kLogoFrames), 0);
    // Eighty frames is about 2.7 s, well past the point where the first visit marks the title as
    // seen.
    g.engine->Run(80);
    ASSERT_EQ(g.Pref(keys::TitleAnimSeen), 1);
    // The first visit has already logged a title_hit, so the log is emptied before the second
    // visit is counted.
    g.engine->events().Clear();
    // The hub is loaded directly. Going through the logo scene would clear the seen flag and make
    // this a first visit again.
    ASSERT_TRUE(g.engine->LoadSceneNow(game::kHomeScene));
    g.engine->Step();
    game::TitleAnim& title = Title(g);
    EXPECT_EQ(title.playing(), 0);
    EXPECT_TRUE(title.anim->IsInState("Short"));
    EXPECT_EQ(g.Count("sound", "clip", "title_hit"), 0);
    // Two frames are enough here, whereas on a first visit the music is still silent after forty.
    g.engine->Run(2);
    EXPECT_TRUE(MenuMusicPlaying(g)) << "the hub itself starts the music once the title is seen";
}

TEST(Launch, WithTheMusicOffTheFullTitleIsSilentAndMarksItselfSeenAtItsEnd) {
    Prefs prefs = Returning();
    // This overwrites the first entry of Returning() in place, so the test depends on the music
    // switch being listed first there.
    prefs[0].second = keys::kSwitchOff;
    Game g(prefs);
    g.engine->LoadSceneNow(game::kHomeScene);
    g.engine->Step();
    game::TitleAnim& title = Title(g);
    EXPECT_EQ(title.playing(), 1);
    // Silence does not mark the title early: the flag is still 0 after 45 frames, 1.5 s, and set
    // after 50, about 1.67 s. With no music start to set it, the end of the animation does.
    g.engine->Run(45);  // 1.5 s
    EXPECT_EQ(g.Pref(keys::TitleAnimSeen), 0) << "no music to start, so nothing marks it yet";
    g.engine->Run(5);
    EXPECT_EQ(g.Pref(keys::TitleAnimSeen), 1);
    EXPECT_TRUE(title.anim->GetBool(game::TitleAnim::kSeenBool));
    EXPECT_EQ(g.Count("sound", "clip", "title_hit"), 0);
    EXPECT_FALSE(MenuMusicPlaying(g));
}

TEST(Launch, TheTitleDropsInAndSettlesWhereTheScreenPutsIt) {
    Game g(Returning());
    g.engine->LoadSceneNow(game::kHomeScene);
    g.engine->Step();
    // The pointer follows the live element, whose rectangle the animation keeps changing, so the
    // early and settled positions are taken as copies.
    const auto* e = g.Find("/Canvas/Title")->GetComponent<plat::UIElement>();
    g.engine->Step();
    const plat::UIRect early = e->rect;
    g.engine->Run(60);
    // The rectangle is in fractions of the screen with y growing upwards. Its top edge should be
    // near 1 - 20/720 = 0.972 and its height near 140/720 = 0.194; the tolerance of 0.01 is about
    // 7 reference pixels.
    const plat::UIRect settled = e->rect;
    EXPECT_GT(early.y, settled.y) << "it comes in from above";
    EXPECT_GT(early.w, settled.w) << "and larger";
    // Settled, it is the screen file's rectangle (480 x 140 reference pixels, 20 down from
    // the top), give or take its slow breathing.
    EXPECT_NEAR(settled.y + settled.h, 1.0f - 20.0f / 720.0f, 0.01f);
    EXPECT_NEAR(settled.h, 140.0f / 720.0f, 0.01f);
}

// The other logo: an animation whose end event removes it and goes on to the hub.
TEST(Launch, TheAnimatedLogoRemovesItselfAndLeadsToTheHub) {
    Game g;
    // Two logos in one scene show that the first one made keeps the shared instance and that the
    // end event acts on the object receiving it, not on that instance.
    g.registry.Add("Logos", [](plat::Scene& s) {
        s.CreateObject("First").AddComponent<game::LogoAnim>();
        s.CreateObject("Second").AddComponent<game::LogoAnim>();
    });
    ASSERT_TRUE(g.engine->LoadSceneNow("Logos"));
    g.engine->Step();
    ASSERT_TRUE(game::LogoAnim::instance);
    EXPECT_EQ(game::LogoAnim::instance->gameObject().name(), "First");
    // The event is sent by name, as an animation would send it. The object's removal is checked
    // after the next step.
    ASSERT_TRUE(g.Find("/Second")->SendMessage("EndLogoScene"));
    g.engine->Step();
    EXPECT_EQ(g.Find("/Second"), nullptr);
    EXPECT_NE(g.Find("/First"), nullptr);
    EXPECT_GT(g.RunUntil(game::kHomeScene, 30), 0);
}

}  // namespace
