// Every part of the run that asks which gun or skin is equipped sees the same checked
// value: the run controller's gun values, the gun the hero holds, and each gun's skin.
#include "test_guns_scene.h"

#include "platform/core/log.h"
#include "platform/core/render.h"
#include "state/equipped.h"
#include "weapons/gun_skins.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using gunstest::GunScene;
namespace keys = game::keys;

TEST(EquippedReaders, RunControllerAndHeldGunAgreeOnTheStoredGun) {
    struct Case {
        int stored, gun;
    };
    // Indices 0 to 5 are the valid guns. Anything outside falls back to gun 0 and is not clamped
    // to the nearest one, so both 6 and 99 give 0, not 5.
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{5, 5}, Case{6, 0}, Case{7, 0}, Case{99, 0}}) {
        SCOPED_TRACE(testing::Message() << "stored PresentGun " << c.stored);
        GunScene s({.gun = c.stored});
        EXPECT_EQ(game::EquippedGun(s.engine->prefs()), c.gun);
        EXPECT_EQ(s.gp->gunIndex(), c.gun);
        const auto& g = game::GunsRanges::instance->jsonGunsValues();
        // Capacity is compared with the table entry of the checked index, which shows that the
        // controller did not look up its values with the raw stored number.
        EXPECT_EQ(s.gp->ammoCapacity, g.gunAmmo[static_cast<std::size_t>(c.gun)]);
        std::vector<int> shown;
        for (int i = 0; i < game::kGunCount; ++i)
            if (s.Gun(i).activeSelf()) shown.push_back(i);
        // Comparing whole lists catches a hero with no gun or with two. The braces make a list
        // holding the one index, not a list of that length.
        EXPECT_EQ(shown, std::vector<int>{c.gun}) << "the hero holds exactly the run's gun";
    }
}

// The six skin members on one scene, as the hero template dresses the six guns.
template <class Skin>
void Dressed(plat::Scene& scene, const char* name) {
    // Every dressed object gets a material of its own, so a skin set on one gun cannot show up on
    // another and hide a failure.
    auto& o = scene.CreateObject(name);
    auto m = std::make_shared<plat::Material>();
    o.AddComponent<plat::MeshRenderer>().sharedMaterial = m;
    // Each texture name carries the gun and the slot, such as rifle_2, so a wrong name tells
    // whether the gun or the skin was mixed up.
    auto& skin = o.AddComponent<Skin>();
    for (int i = 0; i < game::kSkinCount; ++i)
        skin.mainTexture[static_cast<std::size_t>(i)] = std::string(name) + "_" + std::to_string(i);
}

TEST(EquippedReaders, EveryGunWearsTheSameCheckedSkin) {
    struct Case {
        int stored, skin;
    };
    // Three skins exist, so 2 is the last valid number, while 3 and -1 fall back to skin 0.
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 0}}) {
        SCOPED_TRACE(testing::Message() << "stored SkinNum " << c.stored);
        GunScene s;
        // The number is stored before the guns are created and stepped, so whatever they read at
        // their start is already the value under test.
        s.engine->prefs().SetInt(keys::SkinNum, c.stored);
        plat::Scene& scene = s.Scene();
        Dressed<game::PistolShaderChanger>(scene, "pistol");
        Dressed<game::DualPistolShader>(scene, "dual");
        Dressed<game::ShotGunShader>(scene, "shotgun");
        Dressed<game::RifleGunShader>(scene, "rifle");
        Dressed<game::SMGShader>(scene, "smg");
        Dressed<game::MachineGunShader>(scene, "mg");
        s.Step();
        EXPECT_EQ(game::EquippedSkin(s.engine->prefs()), c.skin);
        for (const char* name : {"pistol", "dual", "shotgun", "rifle", "smg", "mg"}) {
            const auto* r = scene.Find(name)->GetComponent<plat::MeshRenderer>();
            EXPECT_EQ(r->currentMaterial().GetTexture("_MainTex"), std::string(name) + "_" + std::to_string(c.skin))
                << name;
        }
    }
}

}  // namespace
