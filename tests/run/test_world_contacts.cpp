// The hero's contacts: ammunition pick-ups (bullets, sound, vibration), flipper boxes and
// buildings, with the hero built as its template has it and the things it meets made
// after it, as the sets of a run are.
#include "platform/core/audio.h"
#include "platform/core/collider.h"
#include "run/ammo.h"
#include "run/flipper_box.h"
#include "run/player_collide_check.h"
#include "run/world_names.h"
#include "test_world_scene.h"

#include <gtest/gtest.h>

namespace {

using plat::GameObject;
using plat::Handle;
using plat::Vec3;
using worldtest::Switches;
using worldtest::WorldScene;

// 17.5 is the height the hero starts at, so a box placed here overlaps the body at once.
constexpr Vec3 kAtHero{0, 17.5f, 0};
// A box of size 2 here spans z 9 to 11. The body ends at 0.5, while the shooter volume reaches
// from 0 to 30.
constexpr Vec3 kInShooterOnly{0, 17.5f, 10};  // ahead of the body, inside the shooter volume

// The hero root is the moving body; its body and its shooter volume are children.
void UseHero(game::GamePlay& play, int bodyBoxes = 1) {
    // The builder runs later, when the controller makes the hero, so `bodyBoxes` is captured by
    // value.
    play.player = {"Hero", [bodyBoxes](GameObject& rig) {
                       rig.AddComponent<plat::Rigidbody>();
                       auto& body = rig.CreateChild("Body");
                       body.SetTag(std::string(game::world::HeroTag));
                       // Extra boxes have the same size and place, so they all meet a pick-up in
                       // the same frame.
                       for (int i = 0; i < bodyBoxes; ++i) body.AddComponent<plat::BoxCollider>().SetSize({1, 2, 1});
                       body.AddComponent<game::PlayerCollideCheck>();
                       auto& vol = rig.CreateChild("ShooterVolume");
                       vol.SetTag(std::string(game::world::ShooterTag));
                       // Centred at 15 with a length of 30, the volume begins at the hero and lies
                       // wholly ahead.
                       vol.transform().SetLocalPosition({0, 0, 15});
                       auto& box = vol.AddComponent<plat::BoxCollider>();
                       box.isTrigger = true;
                       box.SetSize({0.35f, 1, 30});
                   }};
}

struct HeroScene : WorldScene {
    explicit HeroScene(Switches sw, int bodyBoxes = 1)
        : WorldScene([bodyBoxes](plat::Scene&, game::GamePlay& play) { UseHero(play, bodyBoxes); }, sw) {}
};

GameObject& AddBox(plat::Scene& s, const char* name, std::string_view tag, Vec3 at, bool trigger = true) {
    auto& o = s.CreateObject(name);
    o.SetTag(std::string(tag));
    o.transform().SetPosition(at);
    auto& box = o.AddComponent<plat::BoxCollider>();
    box.isTrigger = trigger;
    box.SetSize({2, 2, 2});
    return o;
}

// The clip name given here is the one the tests look for in the sound events.
GameObject& AddPickUp(plat::Scene& s, Vec3 at) {
    auto& o = AddBox(s, "AmmoBox", game::world::AmmoTag, at);
    o.AddComponent<plat::AudioSource>();
    o.AddComponent<game::Ammo>().pickUpClip = {"ammo_pick", 0.5f};
    return o;
}

// Event fields are compared as text, so numbers must be passed as they are logged, such as "1.2"
// or "45".
int Count(WorldScene& w, std::string_view kind, std::string_view field, std::string_view value) {
    int n = 0;
    for (const auto* e : w.Events(kind))
        if (e->Field(field) == value) ++n;
    return n;
}

TEST(HeroContacts, AmmunitionAddsOneLoadAndSoundsAndVibratesOnlyWhereAllowed) {
    struct Case {
        bool music, vibration;
        // Gun 2 loads 12 and holds 48 at most: 30 + 12 = 42 fits, while 45 + 12 = 57 is cut to 48.
        int before, after;  // the controller cuts the sum back to the gun's most
        int sounds, vibrations;
    };
    const Case cases[] = {
        {true, true, 0, 12, 1, 1},
        {false, true, 0, 12, 0, 1},
        {true, false, 30, 42, 1, 0},
        {false, false, 45, 48, 0, 0},
    };
    for (const auto& c : cases) {
        HeroScene w({.music = c.music, .vibration = c.vibration, .gun = 2});
        const auto& guns = game::GunsRanges::instance->jsonGunsValues();
        // The cases rest on these two table values, so a change to the gun data stops the test
        // here with a clear cause.
        ASSERT_EQ(guns.gunAmmo.at(2), 12);
        ASSERT_EQ(guns.gunMaxAmmo.at(2), 48);
        // The hero is in place and the run moving before the pick-up appears, so the contact
        // starts on a known frame.
        w.Move();
        w.Step();
        w.gp->bulletsCount = c.before;
        // The handle turns empty when the object is destroyed, which is how the removal is checked
        // below.
        Handle<GameObject> pickUp = &AddPickUp(w.scene(), kAtHero);
        w.Step();
        const std::string what = "music " + std::to_string(c.music) + ", vibration " +
                                 std::to_string(c.vibration) + ", " + std::to_string(c.before) + " bullets";
        EXPECT_EQ(w.gp->bulletsCount, c.after) << what;
        EXPECT_TRUE(w.gp->picupAmmo) << what;
        EXPECT_FALSE(pickUp) << what << ": the pick-up is gone";
        EXPECT_EQ(Count(w, "sound", "clip", "ammo_pick"), c.sounds) << what;
        EXPECT_EQ(Count(w, "sound", "volume", "1.2"), c.sounds) << what;
        EXPECT_EQ(Count(w, "vibration", "ms", "45"), c.vibrations) << what;
        // The total must match as well, which rules out a vibration of some other length.
        EXPECT_EQ(w.Events("vibration").size(), static_cast<std::size_t>(c.vibrations)) << what;

        // Starting from 0 again, a pick-up taken a second time would show as 12.
        w.gp->bulletsCount = 0;
        w.Step(3);
        EXPECT_EQ(w.gp->bulletsCount, 0) << what << ": taken once";
        EXPECT_EQ(Count(w, "sound", "clip", "ammo_pick"), c.sounds) << what;
    }
}

TEST(HeroContacts, APickUpReachedByTwoBodyBoxesAtOnceCountsOnce) {
    // Two contacts counted separately would give 24 bullets, still below the limit of 48, so the
    // cut could not hide the mistake.
    HeroScene w({.gun = 2}, 2);
    w.Move();
    w.Step();
    Handle<GameObject> pickUp = &AddPickUp(w.scene(), kAtHero);
    w.Step();
    EXPECT_FALSE(pickUp);
    EXPECT_EQ(w.gp->bulletsCount, 12);
    EXPECT_EQ(w.Events("vibration").size(), 1u);
}

TEST(HeroContacts, TheShooterVolumeTakesNoAmmunition) {
    HeroScene w({});
    w.Move();
    w.Step();
    Handle<GameObject> pickUp = &AddPickUp(w.scene(), kInShooterOnly);
    // The second frame gives a contact that is handled late the chance to show up.
    w.Step(2);
    EXPECT_TRUE(pickUp);
    EXPECT_EQ(w.gp->bulletsCount, 0);
    EXPECT_FALSE(w.gp->picupAmmo);
    EXPECT_TRUE(w.Events("sound").empty());
    EXPECT_TRUE(w.Events("vibration").empty());
}

// Both the hero (by the box's tag) and the box (by the hero's tag) start the roll.
TEST(HeroContacts, FlipperBoxesStartTheCameraRoll) {
    struct Case {
        const char* what;
        std::string_view tag;
        bool flipperBox;
        Vec3 at;
        bool rolls;
    };
    // The first two cases leave one handler each to do the work. The third has both the tag and
    // the component, so only its position keeps the camera from rolling.
    const Case cases[] = {
        {"tagged box, hero's handler", game::world::FlipperTag, false, kAtHero, true},
        {"untagged box, box's handler", "Untagged", true, kAtHero, true},
        {"box met by the shooter volume only", game::world::FlipperTag, true, kInShooterOnly, false},
    };
    for (const auto& c : cases) {
        HeroScene w({});
        w.Move();
        w.Step();
        auto& box = AddBox(w.scene(), "Flipper", c.tag, c.at);
        if (c.flipperBox) box.AddComponent<game::FlipperBox>();
        w.Step();
        EXPECT_EQ(w.gp->flippingCam, c.rolls) << c.what;
    }
}

TEST(HeroContacts, BuildingsEndTheRunUnlessSparedAfterAContinue) {
    struct Case {
        const char* what;
        // `spared` sets gameStartAgain, the grace period after a continue. It holds off trigger
        // contacts only: a solid collision ends the run either way, and does so without shake or
        // vibration.
        bool trigger, spared, vibration;
        bool ends, shakes;
        int vibrations;
    };
    const Case cases[] = {
        {"trigger crash", true, false, true, true, true, 1},
        {"trigger crash, vibration off", true, false, false, true, true, 0},
        {"trigger contact while spared", true, true, true, false, false, 0},
        {"solid collision", false, false, true, true, false, 0},
        {"solid collision while spared", false, true, true, true, false, 0},
    };
    for (const auto& c : cases) {
        HeroScene w({.vibration = c.vibration});
        w.Move();
        w.Step();
        // Set by hand, so the test needs no death and continue first.
        w.gp->gameStartAgain = c.spared;
        AddBox(w.scene(), "Building", game::world::BuildingsTag, kAtHero, c.trigger);
        w.Step();
        EXPECT_EQ(w.gp->gameOngoing, !c.ends) << c.what;
        EXPECT_EQ(w.gp->BuildingsPan, !c.ends) << c.what;
        EXPECT_EQ(w.gp->camShake, c.shakes) << c.what;
        EXPECT_EQ(Count(w, "vibration", "ms", "100"), c.vibrations) << c.what;
        // Together with the count above, this shows that a crash gives the 100 ms vibration and no
        // other.
        EXPECT_EQ(w.Events("vibration").size(), static_cast<std::size_t>(c.vibrations)) << c.what;
    }
}

}  // namespace
