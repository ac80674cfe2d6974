/*
 * Every member's Start runs the same template, DressOnStart, which reads the skin number from the
 * preferences and writes that skin's textures to the renderer's material. The member's
 * compile-time kEmission then settles the glow. Without a renderer it logs an error and stops,
 * with skinNum already set.
 */
#include "weapons/gun_skins.h"

#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "state/equipped.h"
#include "state/pref_keys.h"

namespace game {

namespace {

constexpr std::string_view kEmissionKeyword = "_EMISSION";

void SetGlow(plat::Material& m, bool on) {
    on ? m.EnableKeyword(kEmissionKeyword) : m.DisableKeyword(kEmissionKeyword);
}

// The start of every member.
template <class Gun>
void DressOnStart(Gun& gun) {
    const std::string who = gun.TypeName();
    gun.rend = gun.template GetComponent<plat::Renderer>();
    gun.skinNum = EquippedSkin(*gun.ctx().prefs);
    plat::Renderer* r = gun.rend.Get();
    if (!r) {
        plat::log::Error(who, "no renderer on \"{}\" to put skin {} on", gun.gameObject().name(), gun.skinNum);
        return;
    }
    // The three arrays are indexed without a further check, so EquippedSkin must give a number
    // from 0 to kSkinCount - 1.
    const auto skin = static_cast<std::size_t>(gun.skinNum);
    plat::Material& m = r->material();  // this model's own instance; the shared one stays as authored
    m.EnableKeyword("_NORMALMAP");
    m.EnableKeyword("_SPECGLOSSMAP");
    m.SetTexture("_MainTex", gun.mainTexture[skin]);
    m.SetTexture("_BumpMap", gun.normalTexture[skin]);
    m.SetTexture("_SpecGlossMap", gun.specularTexture[skin]);
    switch (Gun::kEmission) {
        case SkinEmission::Untouched:
            break;
        case SkinEmission::OnForSkin1:
            SetGlow(m, gun.skinNum == 1);
            break;
        case SkinEmission::OnFromSkin1:
            SetGlow(m, gun.skinNum >= 1);
            break;
    }
}

}  // namespace

template <class Self>
void GunSkin<Self>::Start() {
    DressOnStart(static_cast<Self&>(*this));
}

// Start's body is visible only in this source, so each member needs its line here; a new one
// without it would fail to link.
template class GunSkin<PistolShaderChanger>;
template class GunSkin<DualPistolShader>;
template class GunSkin<SMGShader>;
template class GunSkin<RifleGunShader>;
template class GunSkin<ShotGunShader>;
template class GunSkin<MachineGunShader>;

}  // namespace game
