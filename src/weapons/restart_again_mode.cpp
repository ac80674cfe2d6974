/*
 * Start and Update both go through Show, which writes a blend mode and then a colour to the
 * renderer's material. The mode's settings come from a table indexed by BlendMode. Nothing
 * remembers the last state, so the look follows the run's flag on the next Update. With no run
 * controller, Update leaves the last look in place.
 */
#include "weapons/restart_again_mode.h"

#include "platform/core/log.h"
#include "run/game_play.h"

#include <array>
#include <cstdint>

namespace game {

namespace {

// The platform's blend-factor codes.
constexpr int kBlendZero = 0;
constexpr int kBlendOne = 1;
constexpr int kBlendSrcAlpha = 5;
constexpr int kBlendOneMinusSrcAlpha = 10;

constexpr int kShaderQueue = -1;
constexpr int kAlphaTestQueue = 2450;
constexpr int kTransparentQueue = 3000;

struct BlendSettings {
    int srcBlend, dstBlend, zWrite;
    bool alphaTest, alphaBlend, alphaPremultiply;
    int renderQueue;
};

// Indexed by BlendMode.
constexpr std::array<BlendSettings, 4> kBlendModes = {{
    // src blend      dst blend               zWrite test   blend  premul  queue
    {kBlendOne,      kBlendZero,             1,     false, false, false, kShaderQueue},       // Opaque
    {kBlendOne,      kBlendZero,             1,     true,  false, false, kAlphaTestQueue},    // Cutout
    {kBlendSrcAlpha, kBlendOneMinusSrcAlpha, 0,     false, true,  false, kTransparentQueue},  // Fade
    {kBlendOne,      kBlendOneMinusSrcAlpha, 0,     false, false, true,  kTransparentQueue},  // Transparent
}};

void SetKeyword(plat::Material& m, std::string_view keyword, bool on) {
    on ? m.EnableKeyword(keyword) : m.DisableKeyword(keyword);
}

}  // namespace

void RestartAgainMode::ChangeRenderMode(plat::Material& standardShaderMaterial, int blendMode) {
    // The mode arrives as a plain int, so this keeps values such as -1 or 4 from indexing outside
    // the four rows.
    if (blendMode < 0 || blendMode >= static_cast<int>(kBlendModes.size())) return;
    const BlendSettings& s = kBlendModes[static_cast<std::size_t>(blendMode)];
    plat::Material& m = standardShaderMaterial;
    m.SetInt("_SrcBlend", s.srcBlend);
    m.SetInt("_DstBlend", s.dstBlend);
    m.SetInt("_ZWrite", s.zWrite);
    // All three keywords are written, on or off, so none lingers from the previous mode.
    SetKeyword(m, "_ALPHATEST_ON", s.alphaTest);
    SetKeyword(m, "_ALPHABLEND_ON", s.alphaBlend);
    SetKeyword(m, "_ALPHAPREMULTIPLY_ON", s.alphaPremultiply);
    m.renderQueue = s.renderQueue;
}

// Mode and alpha belong together: Opaque's One/Zero blend ignores alpha, while Transparent at
// alpha 50 keeps 1 - 50/255, about 80%, of what lies behind.
void RestartAgainMode::Show(BlendMode mode, int alpha) {
    plat::Renderer* r = rend.Get();
    if (!r) return;
    plat::Material& m = r->material();
    ChangeRenderMode(m, mode);
    m.color = plat::Color::From32({255, 255, 255, static_cast<std::uint8_t>(alpha)});
}

void RestartAgainMode::Start() {
    rend = GetComponent<plat::Renderer>();
    // Show returns silently without a renderer, so the problem is reported here, once, rather than
    // every frame.
    if (!rend) plat::log::Error("RestartAgainMode", "no renderer on \"{}\" to switch", gameObject().name());
    Show(Opaque, kOpaqueAlpha);
}

void RestartAgainMode::Update() {
    const GamePlay* gp = GamePlay::instance.Get();
    if (!gp) return;
    if (gp->gameStartAgain)
        Show(Transparent, kSeeThroughAlpha);
    else
        Show(Opaque, kOpaqueAlpha);
}

}  // namespace game
