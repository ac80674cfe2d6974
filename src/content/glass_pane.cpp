/*
 * Equips objects that already exist: a pane's mesh and material go to a new child, then the pane
 * itself takes the sound, animator and break components, while the shooter volume and the
 * crosshair gain one component each.
 */
#include "content/glass_pane.h"

#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/render.h"
#include "platform/core/scene.h"
#include "weapons/glass_break.h"
#include "weapons/korvu_curser.h"
#include "weapons/shooter_collider.h"

namespace game {

namespace {
constexpr float kGlassBreakClipLength = 0.9f;
}  // namespace

void DecorateGlassPane(plat::GameObject& pane, GraphCache& graphs) {
    auto* own = pane.GetComponent<plat::MeshRenderer>();
    auto& shards = pane.CreateChild(std::string(kGlassLookName)).AddComponent<plat::MeshRenderer>();
    // A pane without a renderer still gets the child and the break components, but the child is
    // given no mesh or material here.
    if (own) {
        shards.mesh = own->mesh;
        shards.sharedMaterial = own->sharedMaterial;
        own->SetEnabled(false);  // not drawn twice before it goes at the end of the frame
        pane.scene().Destroy(*own);
    }

    // Shared by the audio source and GlassBreak, so both start with the same clip name and length.
    const plat::AudioClip clip{std::string(kGlassBreakClip), kGlassBreakClipLength};
    pane.AddComponent<plat::AudioSource>().clip = clip;
    pane.AddComponent<plat::Animator>().SetGraph(graphs.Get(std::string(kGlassPaneGraph)));
    pane.AddComponent<GlassBreak>().audioClp = clip;
}

void DecorateShooterVolume(plat::GameObject& volume) { volume.AddComponent<ShooterCollider>(); }

void DecorateCrosshair(plat::GameObject& crosshair) { crosshair.AddComponent<KorvuCurser>(); }

}  // namespace game
