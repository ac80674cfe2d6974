// What every gun does the same way: pick-ups, lowering an empty gun and raising a loaded
// one with one sound per change, and the sound switch.
#include "test_guns_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gunstest::GunScene;
using gunstest::kGunNames;
using Clips = std::vector<std::string>;
namespace anim = game::gunanim;

// What the hero's body does when it runs through an ammunition box.
void PickUp(GunScene& s) {
    s.gp->bulletsCount += s.gp->ammoCapacity;
    s.gp->picupAmmo = true;
}

TEST(GunPickUp, WhileLoweredOnlyTheAmmoSoundThenTheGunComesUp) {
    for (int gun = 0; gun < 6; ++gun) {
        GunScene s({.gun = gun});
        s.Step(5);
        ASSERT_TRUE(s.Anim().GetBool(anim::kGunOut));
        PickUp(s);
        s.Step();
        EXPECT_EQ(s.Sounds(), (Clips{"ammo_pickup", "gun_in"})) << kGunNames[gun];
        EXPECT_FALSE(s.gp->picupAmmo);
        EXPECT_FALSE(s.Anim().GetBool(anim::kGunOut));
        s.Step();
        EXPECT_NE(s.State(), anim::kReload) << kGunNames[gun];
        EXPECT_FALSE(s.Anim().IsTriggerSet(anim::kReloadTrigger));
    }
}

TEST(GunPickUp, WhileUpItReloadsWithBothSoundsInOrder) {
    for (int gun = 0; gun < 6; ++gun) {
        GunScene s({.gun = gun});
        s.Ready(3);
        PickUp(s);
        s.Step();
        EXPECT_EQ(s.Sounds(), (Clips{"reload", "ammo_pickup"})) << kGunNames[gun];
        EXPECT_FALSE(s.gp->picupAmmo);
        s.Step();
        EXPECT_EQ(s.State(), anim::kReload) << kGunNames[gun];
    }
}

TEST(GunSpells, TheDownAndUpSoundsPlayOncePerChange) {
    for (int gun = 0; gun < 6; ++gun) {
        GunScene s({.gun = gun});
        s.Step(20);
        EXPECT_TRUE(s.Sounds().empty()) << kGunNames[gun] << ": every run starts lowered, silently";
        PickUp(s);
        s.Step(20);
        s.gp->bulletsCount = 0;  // as if the last bullet went
        s.Step(20);
        PickUp(s);
        s.Step(20);
        EXPECT_EQ(s.Sounds(), (Clips{"ammo_pickup", "gun_in", "gun_out", "ammo_pickup", "gun_in"})) << kGunNames[gun];
        EXPECT_EQ(s.State(), anim::kIdle) << kGunNames[gun];
    }
}

TEST(GunSound, WithSoundOffNothingPlaysButBulletsStillGo) {
    struct Case {
        int gun, spent;
    };
    // One press held for 30 frames: the pistol's one shot, the dual pistol's two, and the
    // machine gun's press bullet plus twelve chain steps, one every 0.05 s of the 0.67 s.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{5, 13}}) {
        GunScene s({.gun = c.gun, .music = false});
        PickUp(s);
        s.Step(20);
        const int loaded = s.gp->bulletsCount;
        s.finger->Press(s.Inside());
        s.Step(30);
        s.finger->Release();
        s.Step(30);
        EXPECT_EQ(loaded - s.gp->bulletsCount, c.spent) << kGunNames[c.gun];
        PickUp(s);
        s.Step();
        s.gp->bulletsCount = 0;
        s.Step(10);
        EXPECT_TRUE(s.Sounds().empty()) << kGunNames[c.gun];
    }
}

TEST(GunSound, TheSwitchIsReadAtEachSound) {
    GunScene s({.gun = 0});
    s.Ready(5);
    s.finger->Press(s.Inside());
    s.Step();
    s.finger->Release();
    s.Step(20);
    EXPECT_EQ(s.Shots(), 1);
    game::GameManager::GM_instance->SetMusicOn(false);
    s.finger->Press(s.Inside());
    s.Step();
    EXPECT_EQ(s.Shots(), 1);
    EXPECT_EQ(s.gp->bulletsCount, 3);
}

}  // namespace
