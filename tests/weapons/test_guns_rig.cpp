// The guns as the hero carries them: six objects under the main camera in gun-index order,
// each wired to its model, muzzle, sounds and graph, and only the equipped one shown.
#include "test_guns_scene.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace {

using gunstest::GunScene;
using gunstest::kGunNames;
namespace anim = game::gunanim;

// Checks how the six guns are built and shown, mostly by reading the object tree under the camera
// and comparing names, textures, handles and graph entries with what the controllers use. Two
// helpers do the shared work: one gathers the mesh renderers below a gun, the other checks one
// controller's clips and muzzles. The last tests run the animation graphs in time, to measure
// firing and reload durations and to see an empty gun lowered and a wrong stored index fall back
// to gun 0.
void ModelsUnder(const plat::GameObject& o, std::vector<const plat::MeshRenderer*>& out) {
    if (const auto* r = o.GetComponent<plat::MeshRenderer>()) out.push_back(r);
    for (const auto& child : o.children()) ModelsUnder(*child, out);
}

template <class Gun>
void ExpectWired(const plat::GameObject& gun, int index, std::size_t muzzles) {
    const Gun* c = gun.GetComponent<Gun>();
    // A fatal assertion returns from this helper only, so the calling test goes on to the next
    // gun.
    ASSERT_NE(c, nullptr) << kGunNames[index] << " is not a " << typeid(Gun).name();
    EXPECT_EQ(c->fire.name, "gunshot_" + std::to_string(index));
    EXPECT_EQ(c->gunIn.name, "gun_in");
    EXPECT_EQ(c->reload.name, "reload");
    EXPECT_EQ(c->gunOut.name, "gun_out");
    EXPECT_EQ(c->ammo.name, "ammo_pickup");
    EXPECT_NE(gun.GetComponent<plat::AudioSource>(), nullptr);
    std::vector<const plat::ParticleSystem*> fx;
    // The dual pistol keeps a container of muzzle handles and the others a single handle; both
    // become one list, so the same checks serve all six.
    if constexpr (requires { c->particleAnim.size(); }) {
        for (const auto& h : c->particleAnim) fx.push_back(h.Get());
    } else {
        fx.push_back(c->particleAnim.Get());
    }
    ASSERT_EQ(fx.size(), muzzles);
    for (const plat::ParticleSystem* p : fx) {
        ASSERT_NE(p, nullptr) << kGunNames[index];
        EXPECT_EQ(p->gameObject().name(), "Muzzle");
        EXPECT_EQ(p->kind, "spark");
    }
}

TEST(GunRig, SixGunsUnderTheCameraInGunIndexOrder) {
    GunScene s;
    // GunScene::Gun indexes the children without a check, so a wrong count must stop the test
    // here.
    ASSERT_EQ(s.camera->children().size(), 6u);
    ExpectWired<game::FPSPistol>(s.Gun(0), 0, 1);
    ExpectWired<game::FPS_Dual_Pistol>(s.Gun(1), 1, 2);
    ExpectWired<game::FPS_Shot_Gun>(s.Gun(2), 2, 1);
    ExpectWired<game::FPS_Rifle>(s.Gun(3), 3, 1);
    ExpectWired<game::FPS_SMG>(s.Gun(4), 4, 1);
    ExpectWired<game::FPS_MachineGun>(s.Gun(5), 5, 1);

    const auto* shown = s.camera->GetComponent<game::PlayerGuns>();
    ASSERT_NE(shown, nullptr);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(shown->playerGuns[static_cast<std::size_t>(i)].Get(), &s.Gun(i)) << i;
        std::vector<const plat::MeshRenderer*> models;
        ModelsUnder(s.Gun(i), models);
        // An empty list would let the texture loop below pass without checking anything.
        ASSERT_FALSE(models.empty()) << kGunNames[i];
        for (const auto* m : models)
            EXPECT_EQ(m->currentMaterial().GetTexture("_MainTex"), "gun_" + std::to_string(i)) << kGunNames[i];
        const plat::Vec3 rest = s.Gun(i).transform().localPosition();
        EXPECT_GE(rest.z, 0.5f) << kGunNames[i] << " sits in front of the camera";
        EXPECT_LT(rest.y, 0.0f) << kGunNames[i] << " sits low in the view";
    }
    EXPECT_GT(s.Gun(0).transform().localPosition().x, 0.0f) << "on the right";
}

TEST(GunRig, EachGraphHasWhatItsControllerAsksFor) {
    struct Row {
        int gun;
        std::vector<std::string_view> states;
    };
    const Row rows[] = {
        {0, {anim::kIdle, anim::kReload, anim::kFiring}},
        {1, {anim::kIdle, anim::kReload, anim::kFiring, anim::kFiring2}},
        {2, {anim::kIdle, anim::kReload, anim::kFiring}},
        {3, {anim::kIdle, anim::kReload, anim::kFiring}},
        {4, {anim::kIdle, anim::kReload, anim::kFiring}},
        {5, {anim::kIdle, anim::kReload, anim::kFireout, anim::kLoopFire}},
    };
    // The capture starts before the scene, so errors logged while the graphs are built are seen
    // too.
    plat::log::Capture logs;
    GunScene s;
    for (const Row& r : rows) {
        const auto& graph = s.Gun(r.gun).GetComponent<plat::Animator>()->graph();
        ASSERT_NE(graph, nullptr) << kGunNames[r.gun];
        // A missing name gives a negative index. Hidden guns are checked as well, since their
        // graphs exist whether or not they are shown.
        for (std::string_view st : r.states) EXPECT_GE(graph->FindState(st), 0) << kGunNames[r.gun] << " " << st;
        for (std::string_view p : {anim::kFireTrigger, anim::kReloadTrigger, anim::kShooting, anim::kGunOut})
            EXPECT_GE(graph->FindParameter(p), 0) << kGunNames[r.gun] << " " << p;
    }
    EXPECT_FALSE(logs.Contains("error")) << logs.text();
}

TEST(GunRig, ShotsAndReloadsTakeTheirTime) {
    // From one shot to the next accepted press, and from a pick-up back to rest.
    struct Case {
        int gun;
        float shot;
        // The muzzle that flashes on the press itself. For the dual pistol it is 1, so the second
        // hand's shot is not taken for a new accepted press.
        std::size_t pressMuzzle;
    };
    for (const Case c : {Case{0, 0.18f, 0}, Case{1, 0.28f, 1}, Case{2, 0.6f, 0}}) {
        GunScene s({.gun = c.gun});
        s.Ready(20);
        const plat::ParticleSystem& flash = s.Muzzle(c.pressMuzzle);
        std::vector<int> accepted;
        for (int frame = 0; frame < 90 && accepted.size() < 2; ++frame) {
            const int before = flash.playCount();
            // A press on every even frame and a release on every odd one, so gaps come in steps of
            // two frames. For the pistol, 0.18 s is 8.1 frames, so the next accepted press can
            // come after 10 or 12 frames.
            if (frame % 2 == 0)
                s.finger->Press(s.Inside());
            else
                s.finger->Release();
            s.Step();
            if (flash.playCount() > before) accepted.push_back(frame);
        }
        ASSERT_EQ(accepted.size(), 2u) << kGunNames[c.gun];
        const float gap = static_cast<float>(accepted[1] - accepted[0]) / 45.0f;
        EXPECT_GE(gap, c.shot) << kGunNames[c.gun];
        EXPECT_LE(gap, c.shot + 4.0f / 45.0f) << kGunNames[c.gun];
    }
    GunScene s;
    s.Ready(5);
    s.gp->bulletsCount += s.gp->ammoCapacity;
    s.gp->picupAmmo = true;
    int frames = 0;
    // Two frames: one for the controller to see the pick-up, one for the graph to enter the reload
    // state. If it never did, the count would stay 0 and the last check would fail.
    s.Step(2);
    while (s.State() == anim::kReload && frames < 90) {
        s.Step();
        ++frames;
    }
    // Half a second is 22.5 frames, so 21 to 24 counted frames pass.
    EXPECT_NEAR(static_cast<float>(frames) / 45.0f, 0.5f, 2.0f / 45.0f);
}

TEST(GunRig, AnEmptyGunIsLoweredOutOfSightAndALoadedOneComesBackToRest) {
    for (int gun = 0; gun < 6; ++gun) {
        GunScene s({.gun = gun});
        // No bullets are given, so the gun stays in its lowered pose.
        s.Step(20);
        plat::GameObject* model = s.Shown().FindDescendant("Model");
        ASSERT_NE(model, nullptr);
        EXPECT_LT(model->transform().localPosition().y, -0.3f) << kGunNames[gun];
        s.Ready(5);
        s.Step();
        // The model returns to its own zero height; the gun object above it holds the place in the
        // view.
        EXPECT_NEAR(model->transform().localPosition().y, 0.0f, 0.02f) << kGunNames[gun];
    }
}

TEST(PlayerGuns, ShowsExactlyTheEquippedGun) {
    struct Case {
        int stored, shown;
    };
    // Indices 0 to 5 show their own gun; 6, -1 and 1000 lie outside the range and fall back to gun
    // 0.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{5, 5}, Case{6, 0},
                         Case{-1, 0}, Case{1000, 0}}) {
        plat::log::Capture logs;
        GunScene s({.gun = c.stored});
        s.Step(3);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(s.Gun(i).activeSelf(), i == c.shown) << c.stored << " gun " << i;
        // The message must appear for a replaced index and stay away for a valid one, including a
        // stored 0.
        EXPECT_EQ(logs.Contains("not a gun (0..5); showing gun 0"), c.stored != c.shown) << c.stored;
    }
}

}  // namespace
