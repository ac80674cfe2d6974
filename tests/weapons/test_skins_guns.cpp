// Gun skins: every member puts the equipped skin's three textures on its own material
// instance with the normal and specular maps on; only the machine gun and the rifle
// touch the glow, each in its own way.
#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "platform/core/render.h"
#include "platform/engine/engine.h"
#include "state/pref_keys.h"
#include "weapons/gun_skins.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace {

using plat::GameObject;
namespace keys = game::keys;

// An empty armoury-like scene with "SkinNum" as given (none: the key is missing).
struct SkinScene {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    // The preference goes in once the engine exists, since the engine holds the store, and before
    // the scene loads, so nothing in the scene can run ahead of it. The registry is declared
    // before the engine and so is destroyed after it.
    explicit SkinScene(std::optional<int> skinNum) {
        registry.Add("Guns", [](plat::Scene&) {});
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        engine = std::make_unique<plat::Engine>(registry, opt);
        if (skinNum) engine->prefs().SetInt(keys::SkinNum, *skinNum);
        engine->LoadSceneNow("Guns");
    }
    plat::Scene& scene() { return *engine->scene(); }
};

// One texture name per skin number: Slots("mg", "main")[2] is "mg_main_2". Gun, map and number are
// all in the name, so a texture taken from the wrong slot or map fails the comparison.
game::SkinTextures Slots(const std::string& gun, const char* map) {
    return {gun + "_" + map + "_0", gun + "_" + map + "_1", gun + "_" + map + "_2"};
}

// "authored" matches no name that Slots builds, so it shows whether the main texture was replaced.
// The keyword list starts with one entry or none, which the later size check relies on.
std::shared_ptr<plat::Material> GunMaterial(bool glowing) {
    auto m = std::make_shared<plat::Material>();
    m->name = "GunBody";
    m->SetTexture("_MainTex", "authored");
    if (glowing) m->EnableKeyword("_EMISSION");
    return m;
}

struct Model {
    plat::Handle<plat::Renderer> renderer;
    plat::Handle<plat::Component> skin;
};

// Every instantiation has the same signature, so a plain function pointer in the member table can
// stand for any skin type that has the three texture arrays.
template <class Skin>
Model AddGun(GameObject& o, const std::string& gun, std::shared_ptr<const plat::Material> material) {
    auto& r = o.AddComponent<plat::MeshRenderer>();
    r.sharedMaterial = std::move(material);
    auto& s = o.AddComponent<Skin>();
    s.mainTexture = Slots(gun, "main");
    s.normalTexture = Slots(gun, "normal");
    s.specularTexture = Slots(gun, "gloss");
    return {&r, &s};
}

// Off and On are forced whatever the material had; Authored means the keyword stays as it was.
enum class Glow { Off, On, Authored };

struct Member {
    const char* name;
    Model (*add)(GameObject&, const std::string&, std::shared_ptr<const plat::Material>);
    // Indexed by skin number, so it needs an entry for each number below kSkinCount.
    std::array<Glow, 3> glowBySkin;
};

// The name is also the expected TypeName() and the texture prefix, so it must match the
// component's type name exactly.
const Member kMembers[] = {
    {"PistolShaderChanger", AddGun<game::PistolShaderChanger>, {Glow::Authored, Glow::Authored, Glow::Authored}},
    {"DualPistolShader", AddGun<game::DualPistolShader>, {Glow::Authored, Glow::Authored, Glow::Authored}},
    {"SMGShader", AddGun<game::SMGShader>, {Glow::Authored, Glow::Authored, Glow::Authored}},
    {"RifleGunShader", AddGun<game::RifleGunShader>, {Glow::Off, Glow::On, Glow::On}},
    {"ShotGunShader", AddGun<game::ShotGunShader>, {Glow::Authored, Glow::Authored, Glow::Authored}},
    {"MachineGunShader", AddGun<game::MachineGunShader>, {Glow::Off, Glow::On, Glow::Off}},
};

TEST(GunSkins, EachMemberDressesItsOwnMaterialInTheEquippedSkin) {
    for (int skin = 0; skin < game::kSkinCount; ++skin) {
        SkinScene w(skin);
        for (const Member& m : kMembers) {
            // Both starting states are needed: a forced Off shows only on a glowing material, a
            // forced On only on a dark one, and Authored must follow both.
            for (const bool authoredGlow : {false, true}) {
                SCOPED_TRACE(testing::Message() << m.name << " skin " << skin << (authoredGlow ? " glowing" : ""));
                const auto shared = GunMaterial(authoredGlow);
                auto& gun = w.scene().CreateObject(m.name);
                const Model model = m.add(gun, m.name, shared);
                auto& neighbour = w.scene().CreateObject("SameMaterial");
                neighbour.AddComponent<plat::MeshRenderer>().sharedMaterial = shared;
                w.engine->Step();

                EXPECT_EQ(model.skin->TypeName(), m.name);
                const plat::Renderer& r = *model.renderer;
                // An ASSERT, because the checks below read the renderer's own material; a failure
                // here ends the whole test.
                ASSERT_TRUE(r.hasOwnMaterial());
                const plat::Material& own = r.currentMaterial();
                const auto i = static_cast<std::size_t>(skin);
                EXPECT_EQ(own.GetTexture("_MainTex"), Slots(m.name, "main")[i]);
                EXPECT_EQ(own.GetTexture("_BumpMap"), Slots(m.name, "normal")[i]);
                EXPECT_EQ(own.GetTexture("_SpecGlossMap"), Slots(m.name, "gloss")[i]);
                EXPECT_TRUE(own.IsKeywordEnabled("_NORMALMAP"));
                EXPECT_TRUE(own.IsKeywordEnabled("_SPECGLOSSMAP"));
                const Glow g = m.glowBySkin[i];
                // The rifle at skin 0 is Off, so false is expected even on a glowing material; a
                // pistol expects authoredGlow itself.
                EXPECT_EQ(own.IsKeywordEnabled("_EMISSION"), g == Glow::Authored ? authoredGlow : g == Glow::On);

                // The shared material, and so every other model drawn with it, is as authored.
                EXPECT_EQ(shared->GetTexture("_MainTex"), "authored");
                // Counting the keywords catches any that leaked in: an added "_NORMALMAP" would
                // turn 0 into 1.
                EXPECT_EQ(shared->keywords.size(), authoredGlow ? 1u : 0u);
                const auto* other = neighbour.GetComponent<plat::MeshRenderer>();
                EXPECT_FALSE(other->hasOwnMaterial());
                // Compares addresses, so even an identical copy would fail.
                EXPECT_EQ(&other->currentMaterial(), shared.get());
            }
        }
    }
}

TEST(GunSkins, AMissingSkinNumberMeansSkinZeroAndAnUnknownOneFallsBackToItWithOneLine) {
    struct Case {
        std::optional<int> stored;
        int skin;
        bool logged;
    };
    // 3 is the first number past the last slot and -1 the last one below zero. A missing key and a
    // stored 0 give the same skin, both without a log line.
    for (const Case c : {Case{std::nullopt, 0, false}, Case{0, 0, false}, Case{2, 2, false}, Case{3, 0, true},
                         Case{-1, 0, true}, Case{1000, 0, true}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : std::string("missing"));
        // Declared before the scene, so messages logged while it loads are captured too.
        plat::log::Capture logs;
        SkinScene w(c.stored);
        auto& gun = w.scene().CreateObject("MachineGun");
        const Model model = AddGun<game::MachineGunShader>(gun, "mg", GunMaterial(true));
        w.engine->Step();
        // The unchecked cast holds because AddGun was instantiated with this very type.
        const auto& skin = static_cast<const game::MachineGunShader&>(*model.skin);
        EXPECT_EQ(skin.skinNum, c.skin);
        // Checks that the fallback reaches the texture and not just the number: a stored 1000 must
        // show "mg_main_0".
        EXPECT_EQ(model.renderer->currentMaterial().GetTexture("_MainTex"),
                  Slots("mg", "main")[static_cast<std::size_t>(c.skin)]);
        EXPECT_EQ(logs.Count("SkinNum"), c.logged ? 1 : 0);
    }
}

}  // namespace
