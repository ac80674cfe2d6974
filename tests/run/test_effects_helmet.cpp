// The helmet overlay against the run's state: pictures, visibility, music, analytics.
#include "platform/anim/anim_graph.h"
#include "platform/anim/animator.h"
#include "platform/core/ui.h"
#include "run/helmet_actions.h"
#include "test_effects_scene.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using fxtest::EffectsScene;

// Builds a helmet with its pictures, pointers, pause button and visor, and checks how
// HelmetActions dresses it for each state of the run. The state is three flags on the run
// controller: displayUI, gameOngoing and BuildingsPan. A test sets them with Enter, then either
// calls ChangeHelmetAction directly or raises changeUISettings and steps a frame. Look is the
// shared measure: Now reads the visible parts into one and Set forces them to one, so a whole
// state is compared at once. Game starts and sounds are counted beside it.
struct HelmetRig {
    // The order is fixed, since the helmet picks by position: 0 for normal, 1 for the end of the
    // run, 2 for before the interface.
    std::vector<std::string> img{"helmet_normal", "helmet_end", "helmet_pre"};
    plat::Handle<game::HelmetActions> helmet;
    plat::Handle<plat::UIImage> image;
    plat::Handle<plat::GameObject> other, pause, glass;
    std::array<plat::Handle<plat::GameObject>, 2> pointers;
    plat::Handle<plat::Animator> glassAnim;

    // The run controller's pause button is the helmet's, as in the run scene.
    std::function<void(plat::Scene&, game::GamePlay&)> Builder() {
        return [this](plat::Scene& s, game::GamePlay& gp) {
            auto& root = s.CreateObject("Helmet");
            image = &root.AddComponent<plat::UIImage>();
            auto& sound = root.AddComponent<plat::AudioSource>();
            auto& h = root.AddComponent<game::HelmetActions>();
            helmet = &h;
            // The list is copied when the scene is built, so a test that wants other pictures must
            // change img before it constructs EffectsScene.
            h.img = img;
            h.audioScr = &sound;
            h.audioClp = plat::AudioClip{"VisorBreak", 1.0f};
            other = &root.CreateChild("Other");
            pause = &root.CreateChild("Pause");
            auto& g = root.CreateChild("Glass");
            glass = &g;
            // A single trigger leads to Break from any state. Tests check the trigger itself when
            // no frame has run since, and the state once one has.
            auto graph = plat::AnimGraphBuilder("Visor")
                             .Trigger("GlassBreak")
                             .State("Idle", 1.0f)
                             .State("Break", 1.0f)
                             .AnyTransition("Break").WhenTrigger("GlassBreak")
                             .Build();
            auto& anim = g.AddComponent<plat::Animator>();
            anim.SetGraph(graph.graph);
            glassAnim = &anim;
            pointers = {&root.CreateChild("Pointer0"), &root.CreateChild("Pointer1")};
            h.otherAssets = other.Get();
            h.pauseBtn = pause.Get();
            h.shatterGlass = glass.Get();
            h.pointers = {pointers[0], pointers[1]};
            gp.Helmet = &root;
            gp.pauseButton = pause.Get();
        };
    }

    // Values are given by position in the tests, so the order of these members is part of every
    // expected look; several neighbouring ones are bools, and a swap would still compile.
    struct Look {
        std::string sprite;
        bool pointer0, pointer1, pause, other, visor;
        friend bool operator==(const Look&, const Look&) = default;
    };
    Look Now() const {
        return {image->sprite,        pointers[0]->activeSelf(), pointers[1]->activeSelf(),
                pause->activeSelf(), other->activeSelf(),       glass->activeSelf()};
    }
    void Set(const Look& l) {
        image->sprite = l.sprite;
        pointers[0]->SetActive(l.pointer0);
        pointers[1]->SetActive(l.pointer1);
        pause->SetActive(l.pause);
        other->SetActive(l.other);
        glass->SetActive(l.visor);
    }
};

// Lets a failed comparison print both looks in words instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const HelmetRig::Look& l) {
    return os << l.sprite << " pointers " << l.pointer0 << l.pointer1 << " pause " << l.pause << " other "
              << l.other << " visor " << l.visor;
}

// Only sets the flags. The helmet does not change until ChangeHelmetAction is called or
// changeUISettings is raised and a frame runs.
void Enter(game::GamePlay& gp, bool ui, bool going, bool moving) {
    gp.displayUI = ui;
    gp.gameOngoing = going;
    gp.BuildingsPan = moving;
}

TEST(HelmetActions, StateTableCoversEveryCombination) {
    HelmetRig rig;
    EffectsScene run(rig.Builder());
    // No case produces mixed pointers, so this look shows whether anything was touched.
    const HelmetRig::Look untouched{"untouched", true, false, true, false, true};

    struct Case {
        const char* name;
        bool ui, going, moving;
        HelmetRig::Look look;
        int starts, sounds;
        bool glassBreak, music;
    };
    // All eight combinations of the three flags are listed. Four dress the helmet; the other four
    // must leave it exactly as it was, which is how a pause keeps the picture of play on screen.
    const Case cases[] = {
        {"before the interface", false, true, false, {"helmet_pre", false, false, false, false, false}, 0, 0, false, false},
        {"interface, world still", true, true, false, {"helmet_normal", true, true, false, true, false}, 0, 0, false, false},
        {"playing", true, true, true, {"helmet_normal", true, true, true, true, false}, 1, 0, false, true},
        {"run ended", true, false, false, {"helmet_end", true, true, false, true, true}, 0, 1, true, false},
        {"paused", true, false, true, untouched, 0, 0, false, false},
        {"no interface, moving", false, true, true, untouched, 0, 0, false, false},
        {"no interface, paused", false, false, true, untouched, 0, 0, false, false},
        {"nothing", false, false, false, untouched, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.Set(untouched);
        // One scene serves every case and no frame runs between them, so a trigger set by "run
        // ended" would still be set in "paused" without this. The music flag is cleared for the
        // same reason.
        rig.glassAnim->ResetTrigger("GlassBreak");
        run.gp->audioClipOn = false;
        // Both counters keep growing over the cases, so each case compares the difference from
        // here.
        const int starts = run.GameStarts(), sounds = run.OneShots("VisorBreak");
        Enter(*run.gp, c.ui, c.going, c.moving);

        rig.helmet->ChangeHelmetAction();

        EXPECT_EQ(rig.Now(), c.look);
        EXPECT_EQ(run.GameStarts() - starts, c.starts);
        EXPECT_EQ(run.OneShots("VisorBreak") - sounds, c.sounds);
        EXPECT_EQ(rig.glassAnim->IsTriggerSet("GlassBreak"), c.glassBreak);
        EXPECT_EQ(run.gp->audioClipOn, c.music) << "the run's music starts with play";
    }
}

TEST(HelmetActions, StartsHiddenBeforeTheInterface) {
    // Nothing is stepped or called here: the frame run while the scene is built has to hide
    // everything, or the helmet would flash up at the start.
    HelmetRig rig;
    EffectsScene run(rig.Builder());
    EXPECT_EQ(rig.Now(), (HelmetRig::Look{"helmet_pre", false, false, false, false, false}));
    EXPECT_EQ(run.GameStarts(), 0);
}

TEST(HelmetActions, PauseKeepsTheHelmetAndTheCountdownRestartsPlay) {
    HelmetRig rig;
    EffectsScene run(rig.Builder());
    Enter(*run.gp, true, true, true);
    run.gp->changeUISettings = true;
    run.Step();
    const HelmetRig::Look playing{"helmet_normal", true, true, true, true, false};
    ASSERT_EQ(rig.Now(), playing);
    ASSERT_EQ(run.GameStarts(), 1);

    // What the pause button does to the run; a re-evaluation meanwhile changes nothing.
    run.gp->gameOngoing = false;
    run.engine->time().SetTimeScale(0);
    run.gp->changeUISettings = true;
    run.Step(5);
    EXPECT_EQ(rig.Now(), playing);
    EXPECT_EQ(run.GameStarts(), 1);

    // The countdown has to get through although the time scale was set to 0 above. Play restarting
    // then counts as a second start.
    run.gp->resumePaused = true;
    run.Step();
    EXPECT_FALSE(rig.pause->activeSelf()) << "the countdown hides the pause button";
    int frames = 1;
    // Starts from 1 for the step already made; the limit of 400 makes a stuck countdown fail at
    // the assertion below.
    for (; frames < 400 && !run.gp->gameOngoing; ++frames) run.Step();
    ASSERT_TRUE(run.gp->gameOngoing) << "the countdown never ended";
    EXPECT_EQ(rig.Now(), playing);
    EXPECT_EQ(run.GameStarts(), 2) << "each resume is a new start";
}

TEST(HelmetActions, GameEndShattersTheVisorWithSoundOnlyWhenMusicIsOn) {
    for (bool music : {true, false}) {
        SCOPED_TRACE(music ? "music on" : "music off");
        HelmetRig rig;
        EffectsScene run(rig.Builder(), music);
        Enter(*run.gp, true, true, true);
        run.gp->changeUISettings = true;
        run.Step();

        run.gp->GameEnd();
        // The test does not raise changeUISettings again, so ending the run must bring about the
        // new look by itself. The steps also give the animator time to turn the trigger into the
        // Break state.
        run.Step(2);

        EXPECT_EQ(rig.Now(), (HelmetRig::Look{"helmet_end", true, true, false, true, true}));
        EXPECT_TRUE(rig.glassAnim->IsInState("Break"));
        const auto shots = run.engine->events().OfKind("sound");
        int visor = 0;
        // Other sounds may be recorded too, so only the visor's clip is counted. With music off
        // the glass still breaks, but silently.
        for (const auto* e : shots)
            if (e->Field("clip") == "VisorBreak") {
                ++visor;
                EXPECT_EQ(e->Field("volume"), "1");
            }
        EXPECT_EQ(visor, music ? 1 : 0);
    }
}

TEST(HelmetActions, TooFewPicturesKeepsTheCurrentOne) {
    HelmetRig rig;
    // With one picture only position 0 exists. The opening state asks for position 2, so the
    // sprite stays empty while the pause button and pointers are still hidden.
    rig.img = {"only_normal"};
    EffectsScene run(rig.Builder());
    // Before the interface wants the third picture; the rest of the case still applies.
    EXPECT_EQ(rig.image->sprite, "");
    EXPECT_FALSE(rig.pause->activeSelf());
    EXPECT_FALSE(rig.pointers[0]->activeSelf());

    Enter(*run.gp, true, true, false);
    rig.helmet->ChangeHelmetAction();
    EXPECT_EQ(rig.image->sprite, "only_normal");
    // The end of the run asks for position 1, which is missing as well: the normal picture stays
    // and the visor still appears.
    Enter(*run.gp, true, false, false);
    rig.helmet->ChangeHelmetAction();
    EXPECT_EQ(rig.image->sprite, "only_normal");
    EXPECT_TRUE(rig.glass->activeSelf());
}

}  // namespace
