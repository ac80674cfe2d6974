// The armoury's item pictures. An item must look like the gun the run hands the player,
// so each one starts from the run's own texture of that gun in that skin (same parts,
// same paint, same camouflage pattern) and only stages it for a card: centred, sitting
// on a soft floor shadow, its top edges caught by a light in the skin's own colour, and
// the gold skin glinting.
#include "frontend/pictures_guns.h"

#include "frontend/picture_kit.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace fe {
namespace {

using namespace kit;

constexpr int kW = 256, kH = 128;
constexpr float kMargin = 8.0f;
constexpr float kShadowRoom = 12.0f;  // kept free under the gun for its shadow

// Straight-alpha pixels of an image, premultiplied and bilinearly filtered.
struct Source {
    const Image& img;
    std::array<float, 4> At(int x, int y) const {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return {0, 0, 0, 0};
        const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                                           static_cast<std::size_t>(x)) * 4];
        const float a = F(p[3]) / 255.0f;
        return {F(p[0]) / 255.0f * a, F(p[1]) / 255.0f * a, F(p[2]) / 255.0f * a, a};
    }
    // The colour at `q` in image pixels (pixel centres at +0.5), straight alpha.
    Rgba Sample(V2 q) const {
        const float fx = q.x - 0.5f, fy = q.y - 0.5f;
        const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        const float tx = fx - F(x0), ty = fy - F(y0);
        std::array<float, 4> s{0, 0, 0, 0};
        const std::array<std::pair<int, int>, 4> taps{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
        for (auto [dx, dy] : taps) {
            const float w = (dx ? tx : 1 - tx) * (dy ? ty : 1 - ty);
            const auto c = At(x0 + dx, y0 + dy);
            for (std::size_t i = 0; i < 4; ++i) s[i] += c[i] * w;
        }
        if (s[3] <= 1e-4f) return {0, 0, 0, 0};
        return {s[0] / s[3], s[1] / s[3], s[2] / s[3], s[3]};
    }
    float Alpha(V2 q) const { return Sample(q).a; }
};

Box Opaque(const Image& img) {
    Box b{F(img.width), F(img.height), 0, 0};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4 + 3] > 8)
                b = {std::min(b.x0, F(x)), std::min(b.y0, F(y)), std::max(b.x1, F(x + 1)), std::max(b.y1, F(y + 1))};
    if (b.x1 <= b.x0) return {0, 0, F(img.width), F(img.height)};
    return b;
}

struct Finish {
    Rgba rim;           // the light along the top edges
    float rimStrength;
    Rgba halo;          // a faint aura behind the gun; alpha 0 for none
    bool glints;
};

Finish FinishOf(int skin) {
    switch (skin) {
        case 1: return {Hex(0xD8CFA0), 0.45f, Fade(Hex(0x55633A), 0.0f), false};  // camouflage: matte, no shine
        case 2: return {pal::kWhite, 0.8f, Fade(pal::kAmber, 0.35f), true};        // gold
        default: return {pal::kIce, 0.55f, Fade(pal::kCyan, 0.0f), false};        // the plain gun
    }
}

// A four-pointed glint.
void Glint(Canvas& cv, V2 c, float s) {
    const auto pts = Star(c, 4, s, s * 0.25f);
    Glow(cv, Bounds(pts), [&](V2 p) { return SdPolygon(p, pts); }, Fade(pal::kGoldLight, 0.55f), 5);
    Poly(cv, pts, pal::kWhite);
}

Image GunItem(int gun, int skin) {
    const Image run = GeneratePicture(fmt::format("gun_{}", gun + 6 * skin));
    const Source src{run};
    const Box b = Opaque(run);
    const float bw = b.x1 - b.x0, bh = b.y1 - b.y0;
    const float scale = std::min({1.0f, (F(kW) - 2 * kMargin) / bw, (F(kH) - 2 * kMargin - kShadowRoom) / bh});
    const V2 size{bw * scale, bh * scale};
    const V2 origin{(F(kW) - size.x) * 0.5f, (F(kH) - kShadowRoom - size.y) * 0.5f};
    // Picture point -> run texture point.
    const auto toRun = [&](V2 p) { return V2{b.x0 + (p.x - origin.x) / scale, b.y0 + (p.y - origin.y) / scale}; };
    const Finish finish = FinishOf(skin);

    Canvas cv(kW, kH);
    // The floor shadow: wide and soft, darker under the middle.
    const V2 floor{origin.x + size.x * 0.5f, origin.y + size.y + kShadowRoom * 0.45f};
    const V2 spread{size.x * 0.46f, 4.5f};
    Fill(cv, cv.All(), [&](V2 p) { return SdEllipse(p, floor, spread); }, Fade(pal::kInk, 0.38f), 7);
    if (finish.halo.a > 0) {
        // A soft aura: how close the gun comes, looked for on rings around each pixel.
        constexpr float kReach = 12.0f;
        const Box around{origin.x - kReach, origin.y - kReach, origin.x + size.x + kReach, origin.y + size.y + kReach};
        ForPixels(cv, around, [&](int x, int y, V2 p) {
            float near = 0;
            for (float r = 2; r <= kReach; r += 2)
                for (int k = 0; k < 8; ++k)
                    near = std::max(near, src.Alpha(toRun(p + Dir(F(k) * kPi / 4) * r)) * (1 - r / (kReach + 2)));
            if (near > 0) cv.Blend(x, y, finish.halo, near * near);
        });
    }
    // The gun itself, then the light catching every edge that faces up.
    ForPixels(cv, cv.All(), [&](int x, int y, V2 p) {
        const Rgba c = src.Sample(toRun(p));
        if (c.a <= 0) return;
        cv.Blend(x, y, {c.r, c.g, c.b, 1.0f}, c.a);
        const float above = src.Alpha(toRun(p - V2{0, 2.0f}));
        const float edge = Clamp01(c.a - above) * Clamp01(c.a * 1.5f);
        if (edge > 0) cv.Blend(x, y, finish.rim, edge * finish.rimStrength);
    });
    if (finish.glints) {
        // On the highest metal near each end of the gun and over its middle.
        for (const float at : {0.22f, 0.55f, 0.86f}) {
            const float x = origin.x + size.x * at;
            float top = -1;
            for (float y = origin.y; y < origin.y + size.y; y += 1)
                if (src.Alpha(toRun({x, y})) > 0.6f) {
                    top = y;
                    break;
                }
            if (top >= 0) Glint(cv, {x, top + 1.5f}, at == 0.55f ? 9.0f : 6.0f);
        }
    }
    return cv.ToImage();
}

}  // namespace

void AddGunPictures(const std::function<void(std::string, PictureMaker)>& add) {
    // index = gun + 6 x skin, as for the run's gun textures
    for (int i = 0; i < 18; ++i) add(fmt::format("gun_item_{}", i), [i](std::uint32_t) { return GunItem(i % 6, i / 6); });
}

}  // namespace fe
