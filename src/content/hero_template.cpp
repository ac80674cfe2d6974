// The hero: a body that crashes and collects, a camera rig at eye height, the shooter
// volume reaching ahead, the target the gunmen's lasers look for, and the blood overlay.
#include "content/glass_pane.h"
#include "content/gun_rig.h"
#include "content/run_scene.h"
#include "platform/anim/animator.h"
#include "platform/core/collider.h"
#include "platform/core/ui.h"
#include "platform/physics/physics_world.h"
#include "run/blood_screen.h"
#include "run/blood_splash.h"
#include "run/cam_animations.h"
#include "run/cam_movements.h"
#include "run/motion_comfort.h"
#include "run/perspective_camera.h"
#include "run/player_collide_check.h"
#include "run/player_movements.h"
#include "run/speed_lines.h"
#include "run/temp_cam.h"
#include "run/world_names.h"
#include "weapons/gun_skins.h"
#include "weapons/player_guns.h"
#include "weapons/restart_again_mode.h"

namespace game {
namespace {

constexpr float kShooterHeight = 10.0f;
constexpr float kShooterRise = 0.5f;  // its middle above the hero's

// Splashes appear each time the overlay is shown, then fade away on their own.
class SplashSpawner : public plat::Component {
public:
    int count = 3;
    void Update() override {
        const auto frame = ctx().time->frameCount();
        if (frame != lastFrame_ + 1) Spawn();
        lastFrame_ = frame;
    }

private:
    void Spawn() {
        plat::Random& random = *ctx().random;
        for (int i = 0; i < count; ++i) {
            auto& s = gameObject().CreateChild("Splash");
            auto& img = s.AddComponent<plat::UIImage>();
            img.raycastTarget = false;
            const float w = random.Range(0.18f, 0.3f);
            img.rect = {random.Range(0.05f, 0.95f - w), random.Range(0.1f, 0.7f), w, w * 1.7f};
            // Its first frame is drawn before the splash sets its own fade.
            img.color = {255, 255, 255, static_cast<std::uint8_t>(255.0f * MotionScale(ctx()) + 0.5f)};
            s.AddComponent<BloodSplash>().splashes = {"blood_splash_1", "blood_splash_2", "blood_splash_3"};
        }
    }
    std::uint64_t lastFrame_ = 0;
};

template <class Skin>
void AddSkin(plat::GameObject& body, int gun) {
    auto& skin = body.AddComponent<Skin>();
    for (int s = 0; s < 3; ++s) {
        const auto i = static_cast<std::size_t>(s);
        skin.mainTexture[i] = "gun_" + std::to_string(gun + 6 * s);
        skin.normalTexture[i] = "gun_normal";
        skin.specularTexture[i] = "gun_gloss";
    }
}

void CollectBodies(plat::GameObject& o, std::vector<plat::GameObject*>& out) {
    if (o.name() == "Body" && o.GetComponent<plat::Renderer>()) out.push_back(&o);
    for (const auto& c : o.children()) CollectBodies(*c, out);
}

// Each gun model wears the equipped skin and turns see-through during the grace after a
// continue, like the hero himself.
void DressGuns(plat::GameObject& camera) {
    auto* guns = camera.GetComponent<PlayerGuns>();
    if (!guns) return;
    for (std::size_t g = 0; g < guns->playerGuns.size(); ++g) {
        plat::GameObject* gun = guns->playerGuns[g].Get();
        if (!gun) continue;
        std::vector<plat::GameObject*> bodies;
        CollectBodies(*gun, bodies);
        const int index = static_cast<int>(g);
        for (plat::GameObject* body : bodies) {
            switch (index) {
                case 0: AddSkin<PistolShaderChanger>(*body, index); break;
                case 1: AddSkin<DualPistolShader>(*body, index); break;
                case 2: AddSkin<ShotGunShader>(*body, index); break;
                case 3: AddSkin<RifleGunShader>(*body, index); break;
                case 4: AddSkin<SMGShader>(*body, index); break;
                default: AddSkin<MachineGunShader>(*body, index); break;
            }
            body->AddComponent<RestartAgainMode>();
        }
    }
}

}  // namespace

plat::Template HeroTemplate(std::shared_ptr<GraphCache> graphs) {
    return {"Hero", [graphs](plat::GameObject& hero) {
                hero.SetTag(std::string(world::HeroTag));
                hero.AddComponent<plat::Rigidbody>();
                // A trigger, so every crash takes the contact path that shakes the camera,
                // buzzes the phone and spares the hero during the grace after a continue.
                auto& body = hero.AddComponent<plat::BoxCollider>();
                body.isTrigger = true;
                body.SetSize({1.6f, 2.0f, 1.6f});
                auto& moves = hero.AddComponent<PlayerMovements>();
                hero.AddComponent<PlayerCollideCheck>();

                auto& rig = hero.CreateChild("CamRig");
                rig.transform().SetLocalPosition({0, RunTuning::kCameraOffset, 0});
                auto& shaker = rig.CreateChild("Shaker");
                shaker.AddComponent<plat::Animator>().SetGraph(graphs->Get("CamShake"));
                rig.AddComponent<CamAnimations>().tempCam = &shaker;

                auto& camObj = shaker.CreateChild("Main Camera");
                camObj.SetTag("MainCamera");
                auto& cam = camObj.AddComponent<plat::Camera>();
                cam.fieldOfView = 62;
                cam.farClip = 600;
                camObj.AddComponent<plat::BlurEffect>().SetEnabled(false);
                // Holds the camera where the jump video leaves it, and lands it on the rail.
                camObj.AddComponent<plat::Animator>().SetGraph(graphs->Get("CamOpening"));
                camObj.AddComponent<CamMovements>().accVal = RunTuning::kTiltRoll;
                camObj.AddComponent<PerspectiveCamera>().lensShift = {0, -0.04f};
                moves.cam = &cam;
                AddGuns(camObj, *graphs);
                DressGuns(camObj);

                auto& lines = camObj.CreateChild("SpeedLines");
                lines.transform().SetLocalPosition({0, 0, 8});
                auto& streak = lines.AddComponent<plat::SpriteRenderer>();
                streak.sprite = "speed_lines";
                streak.size = {14, 8};
                streak.color = {255, 255, 255, 70};
                lines.AddComponent<plat::Animator>().SetGraph(graphs->Get("SpeedLines"));
                lines.AddComponent<SpeedLines>();

                // A marker for placing the camera while editing; it switches itself off.
                hero.CreateChild("CamGuide").AddComponent<TempCam>();

                auto& second = hero.CreateChild("UICamera");
                auto& cam2 = second.AddComponent<plat::Camera>();
                cam2.depth = 1;
                moves.cam2 = &cam2;

                // One unit deep with its near face at the hero, scaled to (0.35, 1, range).
                // The player aims only sideways, so it reaches from the street's ledges
                // to the gunmen's perches above the rail.
                auto& shooter = hero.CreateChild("ShooterVolume");
                shooter.SetTag(std::string(world::ShooterTag));
                shooter.SetLayer(plat::kIgnoreRaycastLayer);  // never cover for the hero
                auto& volume = shooter.AddComponent<plat::BoxCollider>();
                volume.isTrigger = true;
                volume.SetCenter({0, kShooterRise, 0.5f});
                volume.SetSize({1, kShooterHeight, 1});
                DecorateShooterVolume(shooter);
                moves.shooterCollider = &shooter;

                auto& target = hero.CreateChild("Korvu_TheTargeter");
                auto& targetBox = target.AddComponent<plat::BoxCollider>();
                targetBox.isTrigger = true;
                targetBox.SetSize({2.0f, 2.6f, 2.0f});

                auto& blood = hero.CreateChild("BloodOverlay");
                auto& bloodImg = blood.AddComponent<plat::UIImage>();
                bloodImg.sprite = "blood_overlay";
                bloodImg.rect = {0, 0, 1, 1};
                bloodImg.raycastTarget = false;
                blood.AddComponent<plat::Animator>().SetGraph(graphs->Get("BloodOverlay"));
                blood.AddComponent<BloodScreen>();
                blood.AddComponent<SplashSpawner>();
                blood.SetActive(false);
                moves.bloodScreen = &blood;
            }};
}

}  // namespace game
