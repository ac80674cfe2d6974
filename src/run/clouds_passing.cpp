/*
 * Drifts a cloud while the world moves, fades it in and replaces it at the end of its path. The
 * fade and the end check also run while the world is frozen.
 */
#include "run/clouds_passing.h"

#include "run/game_play.h"

#include <algorithm>
#include <cstdint>

namespace game {

namespace {
constexpr int kPictureChoices = 4;
constexpr float kFadeStep = 0.4f;
constexpr float kFullAlpha = 255.0f;
constexpr float kDriftRatio = 0.65f;  // clouds lag behind the street, which reads as depth
}  // namespace

void CloudsPassing::Start() {
    rend = GetComponent<plat::SpriteRenderer>();
    plat::SpriteRenderer* r = rend.Get();
    if (!r) return;
    // A short picture list must not send the draw past its end.
    const int choices = std::min(kPictureChoices, static_cast<int>(cloudImg.size()));
    if (choices > 0) r->sprite = cloudImg[static_cast<std::size_t>(ctx().random->Range(0, choices))];
    r->color = plat::Color32{255, 255, 255, 0};
}

void CloudsPassing::Update() {
    GamePlay* gp = GamePlay::instance.Get();
    // The drift follows the cloud's own y axis but the end is tested on z, so the cloud must be
    // placed turned, with its y axis pointing towards lower z.
    if (gp && gp->gameOngoing && gp->BuildingsPan)
        transform().Translate({0, gp->speed * kDriftRatio * ctx().time->deltaTime(), 0},
                              plat::Space::Self);
    // The step is per frame, not per second: at 0.4 a frame, full opacity takes about 638 frames.
    if (cloudDisp < kFullAlpha) {
        cloudDisp += kFadeStep;
        if (plat::SpriteRenderer* r = rend.Get())
            r->color.a = static_cast<std::uint8_t>(std::min(cloudDisp, kFullAlpha));
    }
    if (transform().position().z <= 0) {
        scene().Destroy(gameObject());
        if (gp) gp->SpwanNewCloud();
    }
}

}  // namespace game
