// The armoury's buy button as authored: what it says and offers for each gun and skin,
// buying, equipping, the statistics and damaged stores.
#include "armoury/buy_buttons.h"
#include "armoury_scene.h"
#include "content/run_scene.h"
#include "run/game_play.h"
#include "state/guns_ranges.h"

#include <cmath>

namespace {

using namespace armoury_test;

// Each row opens the shotgun at frame 5 and, for a skin other than 0, taps that skin at frame 10.
// Everything is read after frame 20, when both taps have been handled.
TEST(Armoury, EachGunAndSkinCaseSetsTheButtonPriceLockAndSkin) {
    struct Case {
        const char* what;
        Prefs owned;  // besides Gun_0
        int present;  // PresentGun
        int skin;     // the skin shown of gun 2 (the shotgun)
        const char* label;
        bool unlock, priceShown;
        const char* price;  // the price text, "" when not checked
        bool lock, holder;
        int skinNumAfter;  // SkinNum starts at 1
    };
    // Guns and skins share one numbering: item = gun + 6 * skin. The shotgun's skins 1 and 2 are
    // therefore Gun(8) and Gun(14), and a row that owns only Gun(2) owns just the plain shotgun.
    const Case cases[] = {
        {"equipped gun", {{keys::Gun(2), 1}}, 2, 0, "EQUIPPED", false, false, "", false, true, 0},
        {"other owned gun", {{keys::Gun(2), 1}}, 1, 0, "EQUIP", false, false, "", false, true, 1},
        {"gun for sale", {}, 1, 0, "UNLOCK", true, true, "1200", true, true, 1},
        // The label stays what the gun itself said a moment before.
        {"skin of a locked gun", {}, 1, 1, "UNLOCK", true, false, "1600", true, false, 1},
        {"equipped gun, owned skin", {{keys::Gun(2), 1}, {keys::Gun(14), 1}}, 2, 2, "EQUIPPED", false, false, "",
         false, true, 2},
        {"other gun, owned skin", {{keys::Gun(2), 1}, {keys::Gun(8), 1}}, 1, 1, "EQUIP", false, false, "", false,
         true, 1},
        {"skin for sale", {{keys::Gun(2), 1}}, 1, 2, "UNLOCK", true, true, "2400", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs prefs = c.owned;
        // Owned so that the rows with PresentGun 1 start with a gun the player really has
        // equipped.
        prefs.push_back({keys::Gun(1), 1});
        prefs.push_back({std::string(keys::PresentGun), c.present});
        prefs.push_back({std::string(keys::SkinNum), 1});
        Armoury a(Player(500, prefs), TapIcon(5, 2) + (c.skin > 0 ? TapSkin(10, c.skin) : ""));
        a.Run(20);
        EXPECT_EQ(a.Text(kLabel), c.label);
        EXPECT_EQ(a.Dg().unlock, c.unlock);
        EXPECT_EQ(a.Shown("/Canvas/Purchase/Price"), c.priceShown);
        EXPECT_EQ(a.Shown("/Canvas/Purchase/Coin"), c.priceShown);
        // An empty price means the row makes no claim about the text, not that the text must be
        // empty.
        if (*c.price) {
            EXPECT_EQ(a.Text("/Canvas/Purchase/Price"), c.price);
        }
        EXPECT_EQ(a.Shown("/Canvas/Showcase/LockCover"), c.lock);
        // For the skin of a locked gun the holder is hidden while its label still reads UNLOCK, so
        // the label alone does not show whether anything is on offer.
        EXPECT_EQ(a.Shown("/Canvas/Purchase/BuyHolder"), c.holder);
        // Only the equipped gun shown in a skin the player owns rewrites SkinNum: the first row
        // goes from 1 to 0 and the equipped gun with its owned skin goes to 2. Merely looking at
        // another gun or at an unowned skin leaves the 1 alone.
        EXPECT_EQ(a.Pref(keys::SkinNum), c.skinNumAfter);
        EXPECT_EQ(a.Dg().pressGun, 2 + 6 * c.skin);
        EXPECT_EQ(a.Sprite("/Canvas/Showcase/Gun"), "gun_item_" + std::to_string(2 + 6 * c.skin));
        for (int s = 0; s < 3; ++s) {
            const std::string h = "/Canvas/Skins/Skin" + std::to_string(s + 1) + "/Highlight";
            EXPECT_EQ(a.Shown(h.c_str()), s == c.skin) << h;
        }
    }
}

TEST(Armoury, AFirstVisitOwnsAndEquipsThePistol) {
    Armoury a({});
    a.Run(3);
    EXPECT_EQ(a.Pref(keys::Gun(0)), 1);
    EXPECT_EQ(a.Text(kLabel), "EQUIPPED");
    EXPECT_EQ(a.Pref(keys::SkinNum), 0);
    // An absent key reads as 0 too, so the check above would pass without any write. This one
    // shows that the visit stored the value.
    EXPECT_TRUE(a.engine->prefs().HasKey(keys::SkinNum));
    EXPECT_EQ(a.Text("/Canvas/Showcase/GunName"), "Pistol");
    EXPECT_EQ(a.Text("/Canvas/GoldPanel/Gold"), "0");
    EXPECT_FALSE(a.Shown("/Canvas/Showcase/LockCover"));
    EXPECT_FALSE(a.Shown("/Canvas/Purchase/Price"));
}

TEST(Armoury, TheEquippedGunsSkinIsResetOnlyWhenThatGunIsShown) {
    // Gun 0 in skin 2 without the skin bought: showing gun 0 in skin 0 equips skin 0.
    Armoury pistol(Player(0, {{std::string(keys::SkinNum), 2}}));
    pistol.Run(3);
    EXPECT_EQ(pistol.Pref(keys::SkinNum), 0);

    // Another equipped gun keeps its skin while the pistol is on show.
    Armoury rifle(Player(0, {{keys::Gun(3), 1}, {keys::Gun(15), 1}, {std::string(keys::PresentGun), 3},
                             {std::string(keys::SkinNum), 2}}),
                  TapIcon(10, 3));
    // Stops before the tap at frame 10, with the pistol on show. The rifle is equipped in skin 2,
    // which is owned as item 3 + 6 * 2 = 15.
    rifle.Run(5);
    EXPECT_EQ(rifle.Pref(keys::SkinNum), 2);
    EXPECT_EQ(rifle.Text(kLabel), "EQUIP");
    // Passes the tap. The rifle now appears in skin 0, and that alone equips skin 0 although skin
    // 2 is owned.
    rifle.Run(10);
    EXPECT_EQ(rifle.Text(kLabel), "EQUIPPED");
    EXPECT_EQ(rifle.Pref(keys::SkinNum), 0);
}

TEST(Armoury, BuyingWithEnoughGoldOwnsEquipsAndCongratulates) {
    // The item is gun + 6 * skin, and the event name counts from one: skin 2 of gun 4 is item 4 +
    // 12 = 16, reported as Guns_17. The gold shows the price: 8000 - 1000 = 7000 for that skin,
    // 3000 - 500 = 2500 for gun 3.
    struct Case {
        const char* what;
        int gun, skin, gold;
        Prefs owned;
        int item, goldAfter;
        const char* event;
        const char* title;
    };
    const Case cases[] = {
        {"skin 2 of gun 4", 4, 2, 8000, {{keys::Gun(4), 1}}, 16, 1000, "Guns_17", "Skin Unlocked!"},
        {"gun 3", 3, 0, 3000, {}, 3, 500, "Guns_4", "Weapon Unlocked!"},
        // Exactly the price buys, and leaves nothing.
        {"gun 3 with exactly its price", 3, 0, 2500, {}, 3, 0, "Guns_4", "Weapon Unlocked!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The taps must keep this order, as a skin button acts on the gun on show and the buy
        // button on the item on show.
        std::string script = TapIcon(5, c.gun);
        if (c.skin > 0) script += TapSkin(10, c.skin);
        script += Tap(15, kBuy);
        Armoury a(Player(c.gold, c.owned), script);
        a.Run(25);
        EXPECT_EQ(a.Pref(keys::IngameCurrency), c.goldAfter);
        EXPECT_EQ(a.Text("/Canvas/GoldPanel/Gold"), std::to_string(c.goldAfter));
        EXPECT_EQ(a.Pref(keys::Gun(c.item)), 1);
        // The equipped gun is stored as gun and skin apart, so this is 4 and not 16 for the first
        // row.
        EXPECT_EQ(a.Pref(keys::PresentGun), c.gun);
        EXPECT_EQ(a.Pref(keys::SkinNum), c.skin);
        EXPECT_EQ(a.Analytics(c.event), 1);
        EXPECT_TRUE(a.Shown("/Canvas/UnlockWindow"));
        EXPECT_TRUE(a.Shown("/Canvas/Shadow"));
        EXPECT_TRUE(a.Shown("/Window Camera"));
        EXPECT_TRUE(a.Blurred());
        EXPECT_EQ(a.Text("/Canvas/UnlockWindow/Title"), c.title);
        EXPECT_EQ(a.Sprite("/Canvas/UnlockWindow/Picture"), "gun_item_" + std::to_string(c.item));
        EXPECT_EQ(a.Text(kLabel), "EQUIPPED");
        EXPECT_FALSE(a.Shown("/Canvas/Showcase/LockCover"));
        EXPECT_FALSE(a.Shown("/Canvas/Purchase/Price"));
        EXPECT_FALSE(a.Dg().unlock);

        // OK closes the window and the blur; a second press on the button only equips.
        a.engine->SetInputSource(std::make_unique<plat::ScriptedInput>(
            plat::ParseInputScript(Tap(27, "/Canvas/UnlockWindow/UnlockOk") + Tap(32, kBuy)).actions));
        // Script frames count from the engine's start, not from the new script: 25 are done, so
        // the taps at 27 and 32 both fall before frame 40, where this run ends.
        a.Run(15);
        EXPECT_FALSE(a.Shown("/Canvas/UnlockWindow"));
        EXPECT_FALSE(a.Shown("/Canvas/Shadow"));
        EXPECT_FALSE(a.Shown("/Window Camera"));
        EXPECT_FALSE(a.Blurred());
        // Unchanged gold and a single event show that the second press neither charged nor
        // reported the item again.
        EXPECT_EQ(a.Pref(keys::IngameCurrency), c.goldAfter);
        EXPECT_EQ(a.Analytics(c.event), 1);
    }
}

// The gold is one short of the rifle's price of 2500, the nearest case to the exact-price purchase
// above. The refusal must leave gold, ownership and the equipped gun as they were and send no
// analytics event.
TEST(Armoury, TooLittleGoldOpensTheGoldWindowAndChangesNothing) {
    Armoury a(Player(2499, {{std::string(keys::PresentGun), 0}}), TapIcon(5, 3) + Tap(10, kBuy));
    a.Run(15);
    EXPECT_TRUE(a.Shown("/Canvas/InsufficientWindow"));
    EXPECT_TRUE(a.Blurred());
    EXPECT_FALSE(a.Shown("/Canvas/UnlockWindow"));
    EXPECT_EQ(a.Pref(keys::IngameCurrency), 2499);
    EXPECT_EQ(a.Pref(keys::Gun(3)), 0);
    EXPECT_EQ(a.Pref(keys::PresentGun), 0);
    EXPECT_EQ(a.Text(kLabel), "UNLOCK");
    EXPECT_EQ(a.engine->events().OfKind("analytics").size(), 0u);

    a.engine->SetInputSource(std::make_unique<plat::ScriptedInput>(
        plat::ParseInputScript(Tap(17, "/Canvas/InsufficientWindow/CloseWindow")).actions));
    a.Run(5);
    EXPECT_FALSE(a.Shown("/Canvas/InsufficientWindow"));
    EXPECT_FALSE(a.Blurred());
}

TEST(Armoury, EquippingAnOwnedGunStoresItAndSaysEquipped) {
    Armoury a(Player(0, {{keys::Gun(2), 1}}), TapIcon(5, 2) + Tap(10, kBuy));
    // Ends between the icon tap at 5 and the button tap at 10, to catch the label before
    // equipping. The player has no gold, so equipping must cost nothing.
    a.Run(8);
    EXPECT_EQ(a.Text(kLabel), "EQUIP");
    a.Run(8);
    EXPECT_EQ(a.Pref(keys::PresentGun), 2);
    EXPECT_EQ(a.Pref(keys::SkinNum), 0);
    EXPECT_EQ(a.Text(kLabel), "EQUIPPED");
    EXPECT_FALSE(a.Shown("/Canvas/UnlockWindow"));
}

TEST(Armoury, StatisticsBarsSitAtFourTimesTheRatioToTheLastGunLessSixPointSeven) {
    Armoury a(Player(0));
    a.Run(2);
    const auto& v = game::GunsRanges::instance.Get()->jsonGunsValues();
    const char* fills[] = {"/Canvas/Stats/Damage/Bar/Fill", "/Canvas/Stats/Range/Bar/Fill",
                           "/Canvas/Stats/Ammo/Bar/Fill"};
    const char* figures[] = {"/Canvas/Stats/Damage/Value", "/Canvas/Stats/Range/Value",
                             "/Canvas/Stats/Ammo/Value"};
    for (int g = 0; g < 6; ++g) {
        SCOPED_TRACE(g);
        // Called directly and read back without running a frame, so the method must set bars and
        // figures itself and not leave them to a later update.
        a.Dg().UpdateDisplayGun(g);
        const float values[] = {static_cast<float>(v.gunDamage[g]), v.gunRange[g],
                                static_cast<float>(v.gunDispAmmo[g])};
        const float full[] = {static_cast<float>(v.gunDamage.back()), v.gunRange.back(),
                              static_cast<float>(v.gunDispAmmo.back())};
        for (int i = 0; i < 3; ++i) {
            plat::GameObject* bar = a.Obj(fills[i]);
            const float ratio = values[i] / full[i];
            // The position is not capped but the fill is: a ratio of 0.5 gives -4.7 and half a
            // fill, while 1.25 would give -1.7 and a full one.
            EXPECT_NEAR(bar->transform().localPosition().x, 4 * ratio - 6.7f, 1e-4f);
            EXPECT_NEAR(bar->GetComponent<plat::UIImage>()->fillAmount, std::min(ratio, 1.0f), 1e-4f);
            // The figure drops any fraction and does not round.
            EXPECT_EQ(a.Text(figures[i]), std::to_string(static_cast<int>(values[i])));
            // Gun 5 has to be the last entry of each table, so its ratio is 1 and the bar sits at
            // 4 - 6.7 = -2.7.
            if (g == 5) {
                EXPECT_NEAR(bar->transform().localPosition().x, -2.7f, 1e-4f);
            }
        }
    }
}

// Developer tools: the shipped screen has no object with these names.
TEST(Armoury, ThePlussAndResetToolsAddGoldAndForgetEveryPurchase) {
    // The 2 replaces the 1 that Player stores for gun 0, so the 1 expected after the reset is not
    // just the starting value.
    Armoury a(Player(300, {{keys::Gun(4), 1}, {keys::Gun(16), 1}, {keys::Gun(0), 2}}));
    a.Run(2);
    EXPECT_EQ(a.engine->scene()->Find("/Canvas/Pluss"), nullptr);
    EXPECT_EQ(a.engine->scene()->Find("/Canvas/Reset"), nullptr);
    plat::Scene& scene = *a.engine->scene();
    // Both objects get the same component; the object's name decides what a press does. They have
    // no place on the canvas to tap, so the release handler is called directly.
    auto& pluss = scene.CreateObject("Pluss").AddComponent<game::BuyButtons>();
    auto& reset = scene.CreateObject("Reset").AddComponent<game::BuyButtons>();
    pluss.OnPressReleased();
    EXPECT_EQ(a.Pref(keys::IngameCurrency), 10300);
    EXPECT_EQ(a.Text("/Canvas/GoldPanel/Gold"), "10300");
    reset.OnPressReleased();
    EXPECT_EQ(a.Pref(keys::Gun(0)), 1);
    // Six guns in three skins make 18 items. Items 1 to 17 must lose their keys altogether, not
    // just be set to 0; the gold stays.
    for (int p = 1; p < 18; ++p) EXPECT_FALSE(a.engine->prefs().HasKey(keys::Gun(p))) << p;
    EXPECT_EQ(a.Pref(keys::IngameCurrency), 10300);
}

TEST(Armoury, OutOfRangeStoredValuesReadAsTheFirstGunSkinAndNotOwned) {
    Armoury a(Player(5000, {{std::string(keys::PresentGun), 9}, {std::string(keys::SkinNum), -4},
                            {keys::Gun(3), 2}, {keys::Gun(1), -1}}),
              TapIcon(10, 3));
    a.Run(5);
    EXPECT_EQ(a.Text(kLabel), "EQUIPPED") << "a gun out of range is the pistol";
    EXPECT_EQ(a.Pref(keys::SkinNum), 0);
    // The stored -1 and the stored 2 must give the same icon picture: only a 1 counts as owned.
    EXPECT_EQ(a.Sprite(kIcons[1]), "ui_slider_back");
    EXPECT_EQ(a.Sprite(kIcons[3]), "ui_slider_back");
    a.Run(10);
    EXPECT_EQ(a.Text(kLabel), "UNLOCK") << "a stored 2 does not own the rifle";
    EXPECT_TRUE(a.Dg().unlock);
    // Indices from anywhere stay inside the arrays.
    a.Dg().skinNum = 7;
    // Neither value is moved to the nearest end: skin 7 taken as 2 would make pressGun 12, but the
    // expected 0 means gun 0 in skin 0. In the same way gun 42 below becomes 0, not 5.
    a.Dg().GunNum = -3;
    a.Dg().skinChanged = true;
    a.Run(2);
    EXPECT_EQ(a.Dg().pressGun, 0);
    a.Dg().UpdateDisplayGun(42);
    EXPECT_EQ(a.Dg().GunNum, 0);
}

TEST(Armoury, BothSceneNamesOpenTheArmoury) {
    for (const char* scene : {game::kArmouryScene, game::kGunsSelectionScene}) {
        Armoury a(Player(0), {}, scene);
        a.Run(2);
        EXPECT_EQ(a.engine->scene()->name(), scene);
        EXPECT_EQ(a.Text(kLabel), "EQUIPPED");
    }
}

TEST(Armoury, BackReturnsHome) {
    Armoury a(Player(0), Tap(5, "/Canvas/BackBtn"));
    // The tap comes at frame 5; the other frames leave time for the change of scene.
    a.Run(120);
    EXPECT_EQ(a.engine->scene()->name(), "HomeScreen");
}

TEST(Armoury, AGunBoughtAndEquippedHereIsTheOneTheNextRunCarries) {
    // Buy the rifle, close the window, equip the pistol, then the rifle again.
    Armoury a(Player(3000), TapIcon(5, 3) + Tap(10, kBuy) + Tap(15, "/Canvas/UnlockWindow/UnlockOk") +
                                TapIcon(20, 0) + Tap(25, kBuy) + TapIcon(30, 3) + Tap(35, kBuy));
    // The three stops fall between the equipping presses: frame 24 follows the purchase at 10,
    // which equips the rifle, frame 29 follows the pistol's press at 25, and frame 44 the rifle's
    // at 35.
    a.Run(24);
    EXPECT_EQ(a.Pref(keys::PresentGun), 3);
    a.Run(5);
    EXPECT_EQ(a.Pref(keys::PresentGun), 0);
    a.Run(15);
    EXPECT_EQ(a.Pref(keys::PresentGun), 3);
    EXPECT_EQ(a.Pref(keys::Gun(3)), 1);
    a.engine->prefs().SetInt(keys::RetryMode, 1);
    // The run loads in the same engine, so it reads the preferences the armoury just wrote.
    a.engine->LoadSceneNow(game::kRunScene);
    a.Run(10);
    ASSERT_NE(game::GamePlay::instance.Get(), nullptr);
    EXPECT_EQ(game::GamePlay::instance.Get()->gunIndex(), 3);
}

}  // namespace
