// The moving world: the hero's steering and side limits, the track sets' hand-over and
// removal, the clouds, the random contents of sets and the props that animate only while
// the run is on.
#include "platform/anim/anim_graph.h"
#include "platform/anim/animator.h"
#include "platform/core/collider.h"
#include "platform/core/render.h"
#include "run/buildings_movements.h"
#include "run/clouds_passing.h"
#include "run/player_movements.h"
#include "run/random_spawner.h"
#include "run/speed_lines.h"
#include "run/train_actions.h"
#include "run/world_names.h"
#include "test_world_scene.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using plat::GameObject;
using plat::Handle;
using plat::Vec3;
using worldtest::kFrame;
using worldtest::kSpeed;
using worldtest::WorldScene;

// Compares each axis within 0.0001, because positions summed over many frames pick up rounding
// error.
void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Turned so that its own +y points down the track (world -z), as the cloud template is.
const plat::Quat kCloudTurn = plat::Quat::Euler(-90, 0, 0);

// The hero template as the game has it: a moving body carrying the shooter volume and
// its two cameras. The view camera sits off the hero's axis so that the start-up
// placement shows.
struct Hero {
    Handle<GameObject> body, cam, cam2, shooter;
    Handle<plat::BlurEffect> blur;
    Handle<game::PlayerMovements> moves;

    void Use(game::GamePlay& play) {
        // The template keeps `this`, so a Hero has to outlive the scene that builds from it. The
        // tests declare it before the WorldScene for that reason.
        play.player = {"Hero", [this](GameObject& rig) { Build(rig); }};
    }
    void Build(GameObject& rig) {
        rig.AddComponent<plat::Rigidbody>();
        auto& camObj = rig.CreateChild("Cam");
        camObj.transform().SetLocalPosition({4, 2.25f, -3});
        auto& camera = camObj.AddComponent<plat::Camera>();
        blur = &camObj.AddComponent<plat::BlurEffect>();
        // Blur and second camera start off, so finding either on later is the work of the
        // component under test.
        blur->SetEnabled(false);
        auto& cam2Obj = rig.CreateChild("Cam2");
        auto& second = cam2Obj.AddComponent<plat::Camera>();
        cam2Obj.SetActive(false);
        auto& vol = rig.CreateChild("ShooterVolume");
        vol.SetTag(std::string(game::world::ShooterTag));
        vol.AddComponent<plat::BoxCollider>().isTrigger = true;
        auto& m = rig.AddComponent<game::PlayerMovements>();
        // The two cameras and the shooter volume are wired by hand. camBlur is left unset, and the
        // start-up test expects the component to find it on the camera's object.
        m.cam = &camera;
        m.cam2 = &second;
        m.shooterCollider = &vol;
        body = &rig;
        cam = &camObj;
        cam2 = &cam2Obj;
        shooter = &vol;
        moves = &m;
    }
};

// `spwanPosi` is the z at which the set asks for its successor and `lastPosi` the z at which it is
// removed. Tests that want no successor pass -1000, which lies far beyond the removal point.
GameObject& AddSet(plat::Scene& s, float z, float spwanPosi, float lastPosi = -100.0f) {
    auto& set = s.CreateObject("TrackSet");
    set.transform().SetPosition({0, 0, z});
    auto& b = set.AddComponent<game::BuildingsMovements>();
    b.spwanPosi = spwanPosi;
    b.lastPosi = lastPosi;
    return set;
}

GameObject& AddCloud(plat::Scene& s, Vec3 at, std::vector<std::string> pictures = {"c0", "c1", "c2", "c3"}) {
    auto& cloud = s.CreateObject("Cloud");
    cloud.transform().SetPosition(at);
    cloud.transform().SetRotation(kCloudTurn);
    auto& rend = cloud.AddComponent<plat::SpriteRenderer>();
    // A sprite name that is in no picture list, so a test can tell when start-up left the sprite
    // alone.
    rend.sprite = "unset";
    rend.color = {10, 20, 30, 200};  // start-up makes it white and clear
    cloud.AddComponent<game::CloudsPassing>().cloudImg = std::move(pictures);
    return cloud;
}

// Every state in which the run is off or the world stands still, against the moving one.
TEST(WorldMotion, OnlyTheMovingRunMovesTheWorldAndOnlyTheRunningOneHidesTheBlur) {
    struct Case {
        const char* state;
        std::function<void(WorldScene&)> enter;
        bool moves;
        bool blurred;  // blur and second camera on
    };
    const Case cases[] = {
        {"moving", [](WorldScene& w) { w.Move(); }, true, false},
        {"control window", [](WorldScene& w) { w.gp->BuildingsPan = false; }, false, false},
        // The pause button also stops time; the time scale stays 1 here so that only the
        // run's flags hold the world.
        {"paused", [](WorldScene& w) { w.gp->gameOngoing = false; }, false, true},
        {"resume countdown",
         [](WorldScene& w) {
             // Both flags are needed: the run is off, and resumePaused starts the countdown that
             // will turn it on again. Ten frames end well before that.
             w.gp->gameOngoing = false;
             w.gp->resumePaused = true;
         },
         false, true},
        {"ended", [](WorldScene& w) { w.gp->GameEnd(); }, false, true},
    };
    for (const auto& c : cases) {
        Hero hero;
        Handle<GameObject> set, cloud;
        WorldScene w([&](plat::Scene& s, game::GamePlay& play) {
            hero.Use(play);
            set = &AddSet(s, 60, -1000);
            cloud = &AddCloud(s, {0, 40, 300});
        });
        // One moving frame first lets start-up placement finish, so the positions noted below are
        // changed by motion alone.
        w.Move();
        w.Step();
        // Tilted after that frame, so the starting position holds no steering yet.
        w.tilt->acceleration = {0.5f, 0, 0};
        const Vec3 hero0 = hero.body->transform().position();
        const Vec3 set0 = set->transform().position();
        const Vec3 cloud0 = cloud->transform().position();
        c.enter(w);
        const int frames = 10;
        w.Step(frames);
        // Stops here if something was destroyed, before the handles are followed below.
        ASSERT_TRUE(hero.body && set && cloud) << c.state;

        const float n = static_cast<float>(frames);
        // At 45 frames a second, ten frames of tilt 0.5 move the hero 10 x 0.5 / 45 x 40 = 4.44
        // units.
        const float heroDx = c.moves ? n * 0.5f * kFrame * 40.0f : 0;  // factor 40 at speed 20
        const float setDz = c.moves ? -n * kSpeed * kFrame : 0;
        // Clouds drift at 0.65 of the track's speed: about 2.89 units in ten frames against 4.44
        // for a set.
        const float cloudDz = c.moves ? -n * kSpeed * 0.65f * kFrame : 0;
        ExpectNear(hero.body->transform().position(), hero0 + Vec3{heroDx, 0, 0}, std::string(c.state) + ": hero");
        ExpectNear(set->transform().position(), set0 + Vec3{0, 0, setDz}, std::string(c.state) + ": set");
        ExpectNear(cloud->transform().position(), cloud0 + Vec3{0, 0, cloudDz}, std::string(c.state) + ": cloud");
        // currPosi has to follow the set's real z, whether it moves or stands.
        EXPECT_NEAR(set->GetComponent<game::BuildingsMovements>()->currPosi, set0.z + setDz, 1e-4f) << c.state;
        EXPECT_EQ(hero.blur->enabled(), c.blurred) << c.state;
        EXPECT_EQ(hero.cam2->activeSelf(), c.blurred) << c.state;
    }
}

TEST(WorldMotion, SteeringFollowsTiltTimesScaledFrameTimeTimesTheSpeedCurve) {
    struct Case {
        float speed, timeScale, tilt, factor;
    };
    // The factor rises from 30 at speed 10 to 40 at speed 20, falls back to 30 at speed 30 and
    // reaches 0 at speed 40.
    const Case cases[] = {
        {10, 1, 0.5f, 30},   {20, 1, 0.5f, 40},  // the curve's top
        {30, 1, -0.5f, 30},  {40, 1, 0.8f, 0},   // no steering at 40
        {20, 0.5f, 0.5f, 40},                    // slow motion halves the frame time
    };
    for (const auto& c : cases) {
        Hero hero;
        WorldScene w([&](plat::Scene&, game::GamePlay& play) { hero.Use(play); });
        // Current and top speed are set together, so the ramp has no room to change the factor
        // noticeably during the test.
        w.gp->gameSpeed = w.gp->speed = c.speed;
        w.Move();
        // The other two axes are given values as well, to show that they steer nothing.
        w.tilt->acceleration = {c.tilt, 0.3f, -0.9f};
        w.engine->time().SetTimeScale(c.timeScale);
        const int frames = 9;
        w.Step(frames);
        // For speed 20 and tilt 0.5 this is 9 x 0.5 / 45 x 40 = 4 units, and 2 units at half time
        // scale.
        const float expected = static_cast<float>(frames) * c.tilt * kFrame * c.timeScale * c.factor;
        EXPECT_NEAR(hero.body->transform().position().x, expected, 1e-4f)
            << "speed " << c.speed << ", time scale " << c.timeScale;
        EXPECT_FLOAT_EQ(hero.body->transform().position().y, 17.5f);
    }
}

TEST(WorldMotion, HeroPastTheSideLimitIsPutBackOnTheRail) {
    struct Case {
        const char* what;
        // Height 12 and z 4 differ from the rail's 17.5 and 0, so a hero that was put back can be
        // told from one that was left alone.
        Vec3 start;
        float tilt;
        bool moving;
        Vec3 expected;
    };
    // Exactly 23 is still inside. One frame of full tilt adds about 0.89, which takes the hero
    // past the limit and back to 23. The last case shows that the limit holds even when the run is
    // off.
    const Case cases[] = {
        {"tilted right at 23", {23, 12, 4}, 1, true, {23, 17.5f, 0}},
        {"tilted left at -23", {-23, 12, 4}, -1, true, {-23, 17.5f, 0}},
        {"resting at 23 is inside", {23, 12, 4}, 0, true, {23, 12, 4}},
        {"past the limit while the run has ended", {30, 12, 4}, 0, false, {23, 17.5f, 0}},
    };
    for (const auto& c : cases) {
        Hero hero;
        WorldScene w([&](plat::Scene&, game::GamePlay& play) { hero.Use(play); });
        if (c.moving)
            w.Move();
        else
            w.gp->GameEnd();
        // Placed after start-up, which would otherwise put the hero at its own starting point.
        hero.body->transform().SetPosition(c.start);
        w.tilt->acceleration = {c.tilt, 0, 0};
        w.Step();
        ExpectNear(hero.body->transform().position(), c.expected, c.what);
    }
}

TEST(WorldMotion, StartStretchesTheShooterVolumeToTheGunAndPutsTheCameraOverTheHero) {
    Hero hero;
    // Gun 3 is asked for by number, and the range expected below is read from that gun's row.
    WorldScene w([&](plat::Scene&, game::GamePlay& play) { hero.Use(play); }, {.gun = 3});
    w.Step();
    const float range = game::GunsRanges::instance->jsonGunsValues().gunRange.at(3);
    ASSERT_GT(range, 0);
    // The gun's range becomes the length of the volume along z; width and height are fixed.
    ExpectNear(hero.shooter->transform().localScale(), {0.35f, 1, range}, "shooter volume");
    EXPECT_FLOAT_EQ(hero.moves->camPosi, 2.25f);
    // The sideways 4 and the backward -3 of the template are dropped and only its height stays:
    // 17.5 + 2.25 = 19.75.
    ExpectNear(hero.cam->transform().position(), {0, 19.75f, 0}, "camera");
    EXPECT_EQ(hero.moves->camBlur.Get(), hero.blur.Get());
}

TEST(TrackSets, ASetAsksForItsSuccessorOnceEvenWhenMovedBack) {
    Handle<GameObject> set;
    WorldScene w([&](plat::Scene& s, game::GamePlay&) { set = &AddSet(s, 51, 50); });
    w.Move();
    // From 51 the set goes to 50.56, 50.11 and 49.67, and the fourth frame leaves time for the
    // controller to lay the successor.
    w.Step(4);  // 0.44 units a frame: past 50 on the third frame
    ASSERT_TRUE(set);
    EXPECT_LE(set->transform().position().z, 50);
    EXPECT_EQ(w.RootsNamed("Set17"), 1) << "the run's first set follows";
    EXPECT_EQ(w.gp->presentSet.Get(), set.Get());
    // This flag is the set's memory of having asked; once cleared, passing the point again does
    // nothing.
    EXPECT_FALSE(set->GetComponent<game::BuildingsMovements>()->newSpwan);

    // From 80, a hundred frames cover about 44 units, so the set ends near 35.6 and crosses 50
    // again on the way.
    set->transform().SetPosition({0, 0, 80});
    w.Step(100);
    ASSERT_TRUE(set);
    EXPECT_LT(set->transform().position().z, 50) << "passed its spawn point a second time";
    EXPECT_FALSE(w.gp->newSet);
    // A second request would lay Set0, the next in the chain, so both names are added up.
    EXPECT_EQ(w.RootsNamed("Set17") + w.RootsNamed("Set0"), 1) << "no second successor";
    // The opening set is not counted, so the count is still 0.
    EXPECT_EQ(w.gp->SetsCount, 0);
}

TEST(TrackSets, ASetGoesAtItsLastPositionOrWhenTheTrackIsClearedEvenWhileFrozen) {
    struct Case {
        const char* what;
        float z;
        bool moving;
        bool clearTrack;
        bool gone;
    };
    // Removal is checked while the world stands too, and -100 itself already counts. In the third
    // case one frame takes -99.9 to about -100.34.
    const Case cases[] = {
        {"at -100 while frozen", -100, false, false, true},
        {"just before -100 while frozen", -99.9f, false, false, false},
        {"moved past -100", -99.9f, true, false, true},
        {"track cleared while frozen", 40, false, true, true},
    };
    for (const auto& c : cases) {
        Handle<GameObject> set;
        // With the spawn point at -1000 no set asks for a successor, which keeps removal the only
        // thing under test.
        WorldScene w([&](plat::Scene& s, game::GamePlay&) { set = &AddSet(s, c.z, -1000); });
        if (c.moving)
            w.Move();
        else
            w.gp->GameEnd();
        // Raised by hand to stand for a continue; the set at 40 is nowhere near its last position.
        w.gp->delAllSets = c.clearTrack;
        w.Step();
        EXPECT_EQ(!set, c.gone) << c.what;
    }
}

TEST(TrackSets, AContinueClearsTheWholeFrozenTrackAndRebuildsIt) {
    std::vector<Handle<GameObject>> track;
    WorldScene w([&](plat::Scene& s, game::GamePlay&) {
        // No successor can be asked for here either, so any new set comes from the rebuild.
        for (float z : {0.0f, 100.0f, 200.0f}) track.emplace_back(&AddSet(s, z, -1000));
    });
    w.Move();
    w.Step(5);
    w.gp->GameEnd();
    // Longer than the 54 frames between a death and the window that offers the continue.
    w.Step(60);
    w.gp->RestartGameAgainNow();
    w.Step(2);
    for (const auto& set : track) EXPECT_FALSE(set) << "cleared during the countdown";
    // The run is still off at this point, so the sets were removed while the track was frozen.
    EXPECT_FALSE(w.gp->gameOngoing);
    w.Step(5);
    // The rebuilt track opens with set 18, not with 17 as a fresh run does.
    EXPECT_EQ(w.RootsNamed("Set18"), 1);
}

TEST(Clouds, FadeInOverAbout640FramesEvenWhileTheWorldStands) {
    Handle<GameObject> cloud;
    // The scene is never told to move, so the fade can't depend on the track.
    WorldScene w([&](plat::Scene& s, game::GamePlay&) { cloud = &AddCloud(s, {0, 40, 300}); });
    auto* rend = cloud->GetComponent<plat::SpriteRenderer>();
    EXPECT_EQ(rend->color, (plat::Color32{255, 255, 255, 0})) << "white and clear after the first frame";
    int full = 0;
    std::uint8_t last = 0;
    // The count starts at 2 because the scene has already run its first frame. The cap of 700
    // makes a fade that never finishes fail at the check below instead of looping on.
    for (int frame = 2; frame <= 700 && full == 0; ++frame) {
        w.Step();
        // The alpha must not drop on the way up, which would also catch an eight-bit value
        // wrapping round past 255.
        ASSERT_GE(rend->color.a, last);
        last = rend->color.a;
        if (last == 255) full = frame;
    }
    EXPECT_EQ(full, 638);
    // The running fade value must stop as well; if it kept growing, the alpha worked out from it
    // could leave its range.
    const float disp = cloud->GetComponent<game::CloudsPassing>()->cloudDisp;
    w.Step(20);
    EXPECT_EQ(rend->color.a, 255);
    EXPECT_FLOAT_EQ(cloud->GetComponent<game::CloudsPassing>()->cloudDisp, disp) << "stops at full";
}

TEST(Clouds, PictureIsOneOfTheFirstFour) {
    struct Case {
        std::vector<std::string> pictures;
        // With 40 clouds and an even draw among four pictures, the chance that one never turns up
        // is about 4 in 100,000.
        std::set<std::string> expected;  // every one of these turns up, nothing else
    };
    const Case cases[] = {
        {{"a", "b", "c", "d", "e"}, {"a", "b", "c", "d"}},
        {{"a", "b"}, {"a", "b"}},  // a short list stays inside itself
        {{}, {"unset"}},
    };
    for (const auto& c : cases) {
        std::vector<Handle<GameObject>> clouds;
        WorldScene w([&](plat::Scene& s, game::GamePlay&) {
            for (int i = 0; i < 40; ++i) clouds.emplace_back(&AddCloud(s, {0, 40, 300}, c.pictures));
        });
        std::set<std::string> seen;
        for (const auto& cl : clouds) seen.insert(cl->GetComponent<plat::SpriteRenderer>()->sprite);
        EXPECT_EQ(seen, c.expected);
    }
}

TEST(Clouds, ACloudBehindTheHeroGoesAndIsReplacedOnlyWhileTheRunIsOn) {
    {
        Handle<GameObject> cloud;
        // From 0.5 the cloud goes to about 0.21 and then -0.08, so it is behind the hero after two
        // frames.
        WorldScene w([&](plat::Scene& s, game::GamePlay&) { cloud = &AddCloud(s, {0, 40, 0.5f}); });
        w.Move();
        w.Step(3);  // 0.29 units a frame
        EXPECT_FALSE(cloud);
        EXPECT_EQ(w.RootsNamed("NewCloud"), 1);
    }
    {
        // The run ends before the cloud is added, already behind the hero: it is still removed,
        // but no new one takes its place.
        WorldScene w;
        w.gp->GameEnd();
        Handle<GameObject> cloud = &AddCloud(w.scene(), {0, 40, -1});
        w.Step(3);
        EXPECT_FALSE(cloud);
        EXPECT_EQ(w.RootsNamed("NewCloud"), 0);
    }
}

TEST(SetContents, ExactlyOneAlternativeIsShown) {
    std::vector<std::vector<Handle<GameObject>>> spawners;
    WorldScene w([&](plat::Scene& s, game::GamePlay&) {
        // With 30 spawners and an even draw among three, the chance that one alternative is never
        // chosen is below 1 in 10,000.
        for (int i = 0; i < 30; ++i) {
            auto& holder = s.CreateObject("Spawner");
            auto& sp = holder.AddComponent<game::RandomSpawner>();
            std::vector<Handle<GameObject>> alts;
            for (int k = 0; k < 3; ++k) alts.emplace_back(&holder.CreateChild("Alt" + std::to_string(k)));
            sp.objects = alts;
            spawners.push_back(alts);
        }
        // An empty list has nothing to choose from; getting through start-up is the whole check.
        s.CreateObject("Empty").AddComponent<game::RandomSpawner>().objects.clear();
    });
    std::set<int> chosen;
    for (const auto& alts : spawners) {
        int shown = 0;
        for (int k = 0; k < 3; ++k)
            if (alts[static_cast<std::size_t>(k)]->activeSelf()) {
                ++shown;
                chosen.insert(k);
            }
        EXPECT_EQ(shown, 1);
    }
    EXPECT_EQ(chosen, (std::set<int>{0, 1, 2}));
}

TEST(Props, AnimateExactlyWhileTheRunIsOn) {
    // One looping state and the flag that tells the train variants apart; the trains and the speed
    // lines share this graph.
    auto graph = plat::AnimGraphBuilder("Train")
                     .Bool(std::string(game::world::InnerBool))
                     .State("Run", 1.0f)
                     .Loop()
                     .Build()
                     .graph;
    ASSERT_TRUE(graph);
    std::vector<Handle<plat::Animator>> trains;
    Handle<plat::Animator> lines;
    WorldScene w([&](plat::Scene& s, game::GamePlay&) {
        // With 20 trains and an even draw, the chance that all get the same variant is about 2 in
        // a million.
        for (int i = 0; i < 20; ++i) {
            auto& t = s.CreateObject("Train");
            auto& a = t.AddComponent<plat::Animator>();
            a.SetGraph(graph);
            t.AddComponent<game::TrainActions>();
            trains.emplace_back(&a);
        }
        auto& l = s.CreateObject("SpeedLines");
        auto& a = l.AddComponent<plat::Animator>();
        a.SetGraph(graph);
        l.AddComponent<game::SpeedLines>();
        lines = &a;
    });
    std::set<bool> inner;
    for (const auto& t : trains) inner.insert(t->GetBool(game::world::InnerBool));
    EXPECT_EQ(inner, (std::set<bool>{false, true})) << "both variants turn up";

    struct Case {
        const char* state;
        std::function<void(WorldScene&)> enter;
        bool running;
    };
    // The states are run through in this order on one scene, so "moving again" shows that the
    // animators come back after a pause. In a control window they keep running although the world
    // stands, because the run itself is still on.
    const Case cases[] = {
        {"moving", [](WorldScene& x) { x.Move(); }, true},
        {"control window", [](WorldScene& x) { x.gp->BuildingsPan = false; }, true},
        {"paused", [](WorldScene& x) { x.gp->gameOngoing = false; }, false},
        {"moving again", [](WorldScene& x) { x.Move(); }, true},
        {"ended", [](WorldScene& x) { x.gp->GameEnd(); }, false},
    };
    for (const auto& c : cases) {
        c.enter(w);
        w.Step();
        for (const auto& t : trains) ASSERT_EQ(t->enabled(), c.running) << c.state;
        EXPECT_EQ(lines->enabled(), c.running) << c.state;
    }

    auto* train = trains.front()->GetComponent<game::TrainActions>();
    // Looked up by name, as the animation events do, so renaming the method without its
    // registration fails here.
    const auto* hook = train->Methods().Find("PlaySound");
    ASSERT_NE(hook, nullptr) << "the train's animations call it by name";
    const auto before = w.engine->events().events().size();
    // The call must be accepted but leave no trace: the event log has the same length afterwards,
    // so no sound was logged.
    hook->fn(*train, "horn");
    EXPECT_EQ(w.engine->events().events().size(), before);
}

}  // namespace
