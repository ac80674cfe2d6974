#pragma once
// Each gun model dresses itself in the equipped skin when it starts: the skin's colour,
// normal and specular-gloss textures go on the model's own material, with the normal and
// specular maps switched on. The six components are one family; they differ only in what
// they do with the glow ("_EMISSION"), and kGunSkinFamily is the one place that says so.
#include "platform/core/object.h"
#include "platform/core/render.h"
#include "state/game_data.h"

#include <array>
#include <string>
#include <string_view>

namespace game {

// One texture per skin, indexed by the skin number.
using SkinTextures = std::array<std::string, kSkinCount>;

enum class SkinEmission {
    Untouched,    // the material keeps the glow it was authored with
    OnForSkin1,   // glowing in skin 1, not in skins 0 and 2
    OnFromSkin1,  // glowing in skins 1 and 2, not in skin 0
};

struct GunSkinMember {
    std::string_view component;
    SkinEmission emission;
};

inline constexpr std::array<GunSkinMember, 6> kGunSkinFamily = {{
    {"PistolShaderChanger", SkinEmission::Untouched},
    {"DualPistolShader", SkinEmission::Untouched},
    {"SMGShader", SkinEmission::Untouched},
    {"RifleGunShader", SkinEmission::OnFromSkin1},
    {"ShotGunShader", SkinEmission::Untouched},
    {"MachineGunShader", SkinEmission::OnForSkin1},
}};

// A name missing from the table stops the build rather than guessing a glow.
consteval SkinEmission EmissionOf(std::string_view component) {
    for (const GunSkinMember& m : kGunSkinFamily)
        if (m.component == component) return m.emission;
    throw "not a member of the gun skin family";
}

// The fields every member has; each member is this under its own name, and its Start
// dresses the model as kGunSkinFamily says for that name.
template <class Self>
class GunSkin : public plat::Component {
public:
    SkinTextures mainTexture, normalTexture, specularTexture;
    plat::Handle<plat::Renderer> rend;
    int skinNum = 0;
    void Start() override;
};

class PistolShaderChanger : public GunSkin<PistolShaderChanger> {
public:
    static constexpr SkinEmission kEmission = EmissionOf("PistolShaderChanger");
};

class DualPistolShader : public GunSkin<DualPistolShader> {
public:
    static constexpr SkinEmission kEmission = EmissionOf("DualPistolShader");
};

class SMGShader : public GunSkin<SMGShader> {
public:
    static constexpr SkinEmission kEmission = EmissionOf("SMGShader");
};

class RifleGunShader : public GunSkin<RifleGunShader> {
public:
    static constexpr SkinEmission kEmission = EmissionOf("RifleGunShader");
};

class ShotGunShader : public GunSkin<ShotGunShader> {
public:
    static constexpr SkinEmission kEmission = EmissionOf("ShotGunShader");
};

class MachineGunShader : public GunSkin<MachineGunShader> {
public:
    static constexpr SkinEmission kEmission = EmissionOf("MachineGunShader");
};

}  // namespace game
