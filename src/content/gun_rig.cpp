#include "content/gun_rig.h"

#include "content/prop_meshes.h"

#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/render.h"
#include "weapons/gun_family.h"
#include "weapons/player_guns.h"

#include <fmt/format.h>

#include <memory>
#include <string>

namespace game {
namespace {

// Where a gun rests in the camera's space: low on the right, angled a little inwards.
constexpr plat::Vec3 kRestPosition{0.4f, -0.36f, 0.95f};
constexpr plat::Vec3 kRestAngles{0, -5, 0};
// The dual pistol holds one gun in each hand.
constexpr float kDualHandOffset = 0.4f;

struct GunLook {
    const char* name;   // the gun object's
    const char* graph;  // its animation graph
    plat::Vec3 body;    // the space the gun takes: where its muzzle flashes
    std::string_view mesh;
};

constexpr GunLook kLooks[] = {
    {"Pistol", "Gun_Pistol", {0.045f, 0.09f, 0.24f}, mesh::kGuns[0]},
    {"Dual_Pistol", "Gun_DualPistol", {0.045f, 0.09f, 0.22f}, mesh::kGuns[1]},
    {"Shot_Gun", "Gun_ShotGun", {0.055f, 0.08f, 0.6f}, mesh::kGuns[2]},
    {"Rifle", "Gun_Rifle", {0.05f, 0.09f, 0.55f}, mesh::kGuns[3]},
    {"SMG", "Gun_SMG", {0.055f, 0.1f, 0.36f}, mesh::kGuns[4]},
    {"MachineGun", "Gun_MachineGun", {0.09f, 0.1f, 0.65f}, mesh::kGuns[5]},
};

std::shared_ptr<const plat::Material> GunMaterial(int index) {
    auto m = std::make_shared<plat::Material>();
    m->name = fmt::format("Gun_{}", index);
    m->SetTexture("_MainTex", fmt::format("gun_{}", index));
    return m;
}

// A model the animation graph moves (the child "Model") and the muzzle flash at its front.
plat::ParticleSystem& AddBody(plat::GameObject& holder, const GunLook& look,
                              const std::shared_ptr<const plat::Material>& material) {
    auto& model = holder.CreateChild("Model");
    auto& body = model.CreateChild("Body");
    // The grip sits at the rest point, the barrel reaches forward. The model is one unit
    // long and keeps the proportions of the gun's picture, so it is scaled evenly.
    body.transform().SetLocalPosition({0, 0, look.body.z * 0.5f - 0.08f});
    body.transform().SetLocalScale({look.body.z, look.body.z, look.body.z});
    auto& renderer = body.AddComponent<plat::MeshRenderer>();
    renderer.mesh = std::string(look.mesh);
    renderer.sharedMaterial = material;

    auto& muzzle = holder.CreateChild("Muzzle");
    muzzle.transform().SetLocalPosition({0, look.body.y * 0.2f, look.body.z - 0.06f});
    auto& flash = muzzle.AddComponent<plat::ParticleSystem>();
    flash.kind = "spark";
    flash.duration = 0.08f;
    flash.emissionRate = 240;
    flash.startSpeed = 1.5f;
    flash.startSize = 0.07f;
    flash.lifetime = 0.07f;
    flash.color = {255, 214, 120, 255};
    return flash;
}

template <class Gun>
Gun& AddController(plat::GameObject& gun, int index, GraphCache& graphs, const GunLook& look) {
    auto& controller = gun.AddComponent<Gun>();
    controller.gunIn = {"gun_in", 0.4f};
    controller.fire = {fmt::format("gunshot_{}", index), 0.35f};
    controller.reload = {"reload", 0.5f};
    controller.gunOut = {"gun_out", 0.4f};
    controller.ammo = {"ammo_pickup", 0.3f};
    gun.AddComponent<plat::Animator>().SetGraph(graphs.Get(look.graph));
    gun.AddComponent<plat::AudioSource>();
    return controller;
}

plat::GameObject& AddGunObject(plat::GameObject& camera, const GunLook& look, plat::Vec3 position) {
    auto& gun = camera.CreateChild(look.name);
    gun.transform().SetLocalPosition(position);
    gun.transform().SetLocalEulerAngles(kRestAngles);
    return gun;
}

template <class Gun>
plat::GameObject& AddSingleBarrel(plat::GameObject& camera, int index, GraphCache& graphs) {
    const GunLook& look = kLooks[index];
    auto& gun = AddGunObject(camera, look, kRestPosition);
    auto& controller = AddController<Gun>(gun, index, graphs, look);
    controller.particleAnim = &AddBody(gun, look, GunMaterial(index));
    return gun;
}

plat::GameObject& AddDualPistol(plat::GameObject& camera, GraphCache& graphs) {
    constexpr int kIndex = 1;
    const GunLook& look = kLooks[kIndex];
    auto& gun = AddGunObject(camera, look, {0, kRestPosition.y, kRestPosition.z});
    auto& controller = AddController<FPS_Dual_Pistol>(gun, kIndex, graphs, look);
    const auto material = GunMaterial(kIndex);
    // The press fires the right hand (effect 1), the second bullet the left (effect 0).
    auto& left = gun.CreateChild("Left");
    left.transform().SetLocalPosition({-kDualHandOffset, 0, 0});
    left.transform().SetLocalEulerAngles({0, 8, 0});
    controller.particleAnim[0] = &AddBody(left, look, material);
    auto& right = gun.CreateChild("Right");
    right.transform().SetLocalPosition({kDualHandOffset, 0, 0});
    controller.particleAnim[1] = &AddBody(right, look, material);
    return gun;
}

}  // namespace

void AddGuns(plat::GameObject& camera, GraphCache& graphs) {
    // First on the camera, so that it hides the unequipped guns before any of them starts.
    auto& shown = camera.AddComponent<PlayerGuns>();
    shown.playerGuns = {
        &AddSingleBarrel<FPSPistol>(camera, 0, graphs), &AddDualPistol(camera, graphs),
        &AddSingleBarrel<FPS_Shot_Gun>(camera, 2, graphs), &AddSingleBarrel<FPS_Rifle>(camera, 3, graphs),
        &AddSingleBarrel<FPS_SMG>(camera, 4, graphs), &AddSingleBarrel<FPS_MachineGun>(camera, 5, graphs),
    };
}

}  // namespace game
