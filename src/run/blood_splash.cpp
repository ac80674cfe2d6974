#include "run/blood_splash.h"

#include "platform/core/render.h"
#include "platform/core/scene.h"
#include "platform/core/ui.h"
#include "run/motion_comfort.h"

namespace game {

namespace {
constexpr std::uint8_t kFadeStep = 2;
constexpr std::uint8_t kGoneAlpha = 9;
constexpr int kMaxTurnDegrees = 90;  // exclusive
}  // namespace

void BloodSplash::SetPicture(const std::string& sprite) {
    if (auto* image = GetComponent<plat::UIImage>())
        image->sprite = sprite;
    else if (auto* renderer = GetComponent<plat::SpriteRenderer>())
        renderer->sprite = sprite;
}

void BloodSplash::SetAlpha(std::uint8_t alpha) {
    // Fainter with reduced motion on; the fade keeps its pace, so a splash lasts as long.
    alpha = static_cast<std::uint8_t>(static_cast<float>(alpha) * MotionScale(ctx()) + 0.5f);
    const plat::Color32 tint{255, 255, 255, alpha};
    if (auto* image = image_.Get(gameObject()))
        image->color = tint;
    else if (auto* renderer = renderer_.Get(gameObject()))
        renderer->color = tint;
}

void BloodSplash::Start() {
    plat::Random& random = *ctx().random;
    transform().SetLocalScale({0.1f, 0.1f, 1.0f});
    transform().Rotate({0, 0, static_cast<float>(random.Range(0, kMaxTurnDegrees))}, plat::Space::Self);
    // With no pictures configured the splash keeps whatever its image already shows.
    if (!splashes.empty())
        SetPicture(splashes[static_cast<std::size_t>(random.Range(0, static_cast<int>(splashes.size())))]);
}

void BloodSplash::Update() {
    SetAlpha(tintVal);
    // Saturating, so a splash set up with a tiny alpha fades out instead of flashing back.
    tintVal = tintVal > kFadeStep ? static_cast<std::uint8_t>(tintVal - kFadeStep) : std::uint8_t{0};

    if (animNow) {
        plat::Vec3 s = transform().localScale();
        if (s.x < 1.0f) {
            const float grow = animateVal * animateSmooth;
            s.x += grow;
            s.y += grow;
            transform().SetLocalScale(s);
        }
        if (s.x >= 1.0f) animNow = false;
    }

    if (tintVal <= kGoneAlpha) scene().Destroy(gameObject());
}

}  // namespace game
