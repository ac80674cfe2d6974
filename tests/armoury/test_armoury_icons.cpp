// The armoury's row of gun icons and its skin buttons as authored.
#include "armoury_scene.h"

namespace {

using namespace armoury_test;

// Checks frame by frame that an icon's sprite follows two facts, whether its gun is owned and
// whether it is on show; the four constants are the four combinations. A test builds an Armoury
// from starting preferences and scripted taps, runs it, then reads sprites, texts and fields. Run
// counts on from the frames already run, so after Run(7) it takes Run(10) to get past a tap
// scripted for frame 15.
constexpr const char* kNotOwned = "ui_slider_back";
constexpr const char* kNotOwnedShown = "ui_frame";
constexpr const char* kOwnedShown = "ui_button";
constexpr const char* kOwned = "ui_window";

TEST(ArmouryIcons, AFreshInstallShowsThePistolOnShowAndTheRestLocked) {
    Armoury a({});
    a.Run(3);
    EXPECT_EQ(a.Sprite(kIcons[0]), kOwnedShown);
    for (int g = 1; g < 6; ++g) EXPECT_EQ(a.Sprite(kIcons[g]), kNotOwned) << g;
}

TEST(ArmouryIcons, AnOwnedGunStartsWithTheOwnedFrame) {
    Armoury a(Player(0, {{keys::Gun(4), 1}}));
    a.Run(3);
    EXPECT_EQ(a.Sprite(kIcons[4]), kOwned);
    EXPECT_EQ(a.Sprite(kIcons[3]), kNotOwned);
}

TEST(ArmouryIcons, APressedIconIsShownAndThePreviousOneRestoredNextFrame) {
    Armoury a(Player(0, {{keys::Gun(1), 1}}), TapIcon(5, 2) + TapIcon(15, 1));
    a.Run(7);
    EXPECT_EQ(a.Dg().GunNum, 2);
    EXPECT_EQ(a.Sprite(kIcons[2]), kNotOwnedShown);
    EXPECT_EQ(a.Sprite(kIcons[0]), kOwned) << "the pistol is no longer on show";
    EXPECT_EQ(a.Text("/Canvas/Showcase/GunName"), "Shotgun");
    // The skin buttons follow the gun on show.
    EXPECT_EQ(a.Sprite("/Canvas/Skins/Skin2/Button"), "gun_item_8");
    // The picture number is gun + 6 * skin: gun 2 has pictures 2, 8 and 14.
    EXPECT_EQ(a.Sprite("/Canvas/Skins/Skin3/Button"), "gun_item_14");
    EXPECT_FALSE(a.Dg().buttonChanged) << "the last icon lowers the flag in the same frame";
    a.Run(10);
    EXPECT_EQ(a.Sprite(kIcons[1]), kOwnedShown);
    EXPECT_EQ(a.Sprite(kIcons[2]), kNotOwned);
    EXPECT_EQ(a.Sprite("/Canvas/Skins/Skin1/Button"), "gun_item_1");
}

TEST(ArmouryIcons, PressesAreIgnoredOutsideGunSelection) {
    // The first tap falls while the upgrade window is open and must do nothing; the second, on the
    // same icon, comes after UpgradeClose and works.
    Armoury a(Player(0), TapIcon(5, 3) + TapIcon(15, 3));
    a.Run(2);
    a.Dg().UpgradeButton();
    EXPECT_TRUE(a.Blurred());
    a.Run(8);
    EXPECT_EQ(a.Dg().GunNum, 0);
    EXPECT_EQ(a.Sprite(kIcons[3]), kNotOwned);
    a.Dg().UpgradeClose();
    EXPECT_FALSE(a.Blurred());
    a.Run(8);
    EXPECT_EQ(a.Dg().GunNum, 3);
}

TEST(ArmouryIcons, TheBoughtGunsIconIsOwnedAndShown) {
    Armoury a(Player(3000), TapIcon(5, 3) + Tap(10, kBuy));
    a.Run(15);
    EXPECT_EQ(a.Pref(keys::Gun(3)), 1);
    EXPECT_EQ(a.Sprite(kIcons[3]), kOwnedShown);
    EXPECT_FALSE(a.Dg().chkGunLock) << "the last icon lowers it";
}

TEST(ArmouryIcons, ASkinButtonShowsThatSkinOfTheGunOnShow) {
    Armoury a(Player(0), TapIcon(5, 4) + TapSkin(10, 1));
    a.Run(15);
    EXPECT_EQ(a.Dg().skinNum, 1);
    // Gun 4 in skin 1 gives 4 + 6 * 1 = 10.
    EXPECT_EQ(a.Dg().pressGun, 10);
    EXPECT_EQ(a.Sprite("/Canvas/Showcase/Gun"), "gun_item_10");
    EXPECT_EQ(a.Text("/Canvas/Showcase/GunName"), "Camo SMG");
    EXPECT_FALSE(a.Dg().skinChanged);
}

}  // namespace
