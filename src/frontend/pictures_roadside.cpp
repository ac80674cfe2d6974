// Pictures of the roadside's big props, laid out as street_atlas.h says their models take
// them: the billboards' advert for an invented soda with their steel, and the pillars' concrete.
#include "frontend/picture_kit.h"
#include "frontend/pictures_props.h"
#include "frontend/street_atlas.h"

#include <cmath>

namespace fe {
namespace {

using namespace kit;

void Text(Canvas& cv, std::string_view text, V2 centre, float unit, float width, Rgba colour, Rgba shadow) {
    const V2 origin{centre.x - TextWidth(text, unit) * 0.5f, centre.y - 3 * unit};
    const TextShape shadowShape(text, origin + V2{unit * 0.6f, unit * 0.6f}, unit, width);
    Fill(cv, shadowShape.box(), shadowShape, shadow, 2.0f);
    const TextShape shape(text, origin, unit, width);
    Fill(cv, shape.box(), shape, colour);
}

// "POLAR SODA, ice cold": a frosted can in a blue night sky over ice floes, bubbles rising,
// the lamps' light pooled along the bottom. Big shapes and two words, read at a glance.
Image Billboard(std::uint32_t seed) {
    Canvas cv(512, 384);
    const Box ad = Pixels(cv, atlas::kAdvert);
    const float w = ad.x1 - ad.x0, h = ad.y1 - ad.y0;
    const auto at = [&](float s, float t) { return V2{ad.x0 + s * w, ad.y0 + t * h}; };  // t down
    Wash(cv, ad, [&](V2 p) {
        const float t = (p.y - ad.y0) / h;
        const Rgba sky = Ramp(Hex(0x0B2A6B), Hex(0x1E6FC4), Hex(0x7FD3F5), t);
        const float lit = Smooth(0.55f, 1.0f, t) * 0.25f;  // the floodlights from below
        return Mix(sky, Hex(0xFFF6DA), lit);
    });
    // A sweep of light across the sky and a few stars.
    Poly(cv, {at(0.05f, 0), at(0.3f, 0), at(0.75f, 1), at(0.45f, 1)}, Fade(pal::kWhite, 0.08f));
    Rng rng(seed);
    for (int i = 0; i < 18; ++i) Disc(cv, at(rng.Range(0.02f, 0.98f), rng.Range(0.02f, 0.3f)), rng.Range(0.8f, 1.8f), Fade(pal::kWhite, 0.7f));
    // Ice floes along the bottom.
    Poly(cv, {at(0, 0.78f), at(0.18f, 0.7f), at(0.34f, 0.76f), at(0.52f, 0.68f), at(0.7f, 0.75f), at(0.86f, 0.69f),
              at(1, 0.74f), at(1, 1), at(0, 1)},
         Hex(0xE8F6FF));
    Poly(cv, {at(0, 0.88f), at(0.25f, 0.84f), at(0.55f, 0.9f), at(0.8f, 0.85f), at(1, 0.88f), at(1, 1), at(0, 1)}, Hex(0xB8DDF0));
    // The can: red body, white band and a silver top, with a highlight down its side.
    const V2 can = at(0.78f, 0.46f);
    const float cw = w * 0.1f, ch = h * 0.3f;
    Rect(cv, can + V2{8, 10}, {cw, ch}, 14, Fade(pal::kInk, 0.35f));
    Rect(cv, can, {cw, ch}, 14, Linear(can - V2{cw, 0}, can + V2{cw, 0}, Hex(0xA0101C), Hex(0xE8303C)));
    Rect(cv, can + V2{0, ch * 0.1f}, {cw, ch * 0.22f}, 0, Hex(0xF4F8FF));
    Rect(cv, can - V2{0, ch * 0.96f}, {cw * 0.86f, ch * 0.08f}, 6, Hex(0xC8D0D8));
    Rect(cv, can + V2{-cw * 0.45f, 0}, {cw * 0.12f, ch * 0.8f}, 5, Fade(pal::kWhite, 0.35f));
    const std::vector<V2> flake = Star(can + V2{0, ch * 0.1f}, 6, cw * 0.5f, cw * 0.2f);
    Poly(cv, flake, Hex(0x2B7FD0));
    // Frost drops on the can, bubbles rising beside it.
    for (int i = 0; i < 14; ++i)
        Disc(cv, can + V2{rng.Range(-cw * 0.8f, cw * 0.8f), rng.Range(-ch * 0.8f, ch * 0.8f)}, rng.Range(1.2f, 2.6f), Fade(pal::kWhite, 0.6f));
    for (int i = 0; i < 16; ++i) {
        const V2 c = at(rng.Range(0.6f, 0.97f), rng.Range(0.08f, 0.7f));
        const float r = rng.Range(3.0f, 9.0f);
        Outline(cv, Around(c, r + 2), [&](V2 p) { return SdCircle(p, c, r); }, 1.6f, Fade(pal::kIce, 0.8f));
    }
    // The words, on the left, and a thin border of light round the panel.
    Text(cv, "POLAR", at(0.32f, 0.2f), 9.0f, 8.0f, pal::kWhite, Fade(Hex(0x061433), 0.7f));
    Text(cv, "SODA", at(0.32f, 0.42f), 9.0f, 8.0f, Hex(0xFFD23A), Fade(Hex(0x061433), 0.7f));
    Text(cv, "ICE COLD", at(0.32f, 0.6f), 4.2f, 4.0f, pal::kIce, Fade(Hex(0x061433), 0.7f));
    Outline(cv, ad, [&](V2 p) { return SdBox(p, {(ad.x0 + ad.x1) * 0.5f, (ad.y0 + ad.y1) * 0.5f}, {w * 0.5f - 6, h * 0.5f - 6}, 4); },
            2.0f, Fade(pal::kWhite, 0.5f));

    // The frame's dark green paint with a little wear; the floodlight's glass in it.
    const Box frame = Pixels(cv, atlas::kFrameSteel);
    Wash(cv, frame, [&](V2 p) { return Shade(Hex(0x2E3A34), 0.95f + 0.12f * Grain(p, 0.15f, seed + 1)); });
    Rect(cv, {atlas::kLampU * F(cv.w), (1 - atlas::kLampV) * F(cv.h)}, {10, 10}, 3, Hex(0xFFF4C8));
    // The back: galvanised sheets with seams and rivets, streaked by rain.
    const Box back = Pixels(cv, atlas::kPanelBack);
    ForPixels(cv, back, [&](int x, int y, V2 p) {
        const float seam = std::fabs(Fract((p.x - back.x0) / 32.0f) - 0.5f) * 32;
        const float streak = Smooth(0.55f, 0.85f, Fbm({p.x * 0.25f, p.y * 0.02f}, seed + 2, 2));
        const float k = 0.92f + 0.08f * Grain(p, 0.12f, seed + 3) - 0.15f * streak - 0.25f * Smooth(1.5f, 0.3f, seam);
        cv.Blend(x, y, Shade(Hex(0xA4ACB2), k), 1.0f);
    });
    return cv.ToImage();
}

// Board-marked concrete: the forms' joints every metre and a half, rain stains hanging from
// the head, road grime rising from the foot, and the foot's black and yellow stripes.
Image Pillar(std::uint32_t seed) {
    constexpr int kW = 128, kH = 512;
    constexpr float kPerMetre = kH / 24.0f;
    Canvas cv(kW, kH);
    ForPixels(cv, cv.All(), [&](int x, int y, V2 p) {
        const float up = (F(kH) - p.y) / kPerMetre;  // metres above the foot
        const float joint = std::fabs(Fract(up / 1.5f) - 0.5f) * 1.5f * kPerMetre;
        const float stains = Smooth(0.45f, 0.8f, Fbm({p.x * 0.12f, p.y * 0.006f}, seed, 3)) * Smooth(14.0f, 21.0f, up);
        const float grime = Smooth(5.0f, 0.9f, up) * (0.6f + 0.4f * Fbm({p.x * 0.05f, p.y * 0.05f}, seed + 1, 2));
        float k = 0.93f + 0.08f * Grain(p, 0.1f, seed + 2) - 0.25f * stains - 0.3f * grime;
        k -= 0.18f * Smooth(1.2f, 0.2f, joint);
        cv.Blend(x, y, Shade(Hex(0xB9B6AE), k), 1.0f);
    });
    // Chevrons round the foot, 0.9 m tall, worn.
    const float footTop = F(kH) - 0.9f * kPerMetre;
    ForPixels(cv, {0, footTop, F(kW), F(kH)}, [&](int x, int y, V2 p) {
        const float band = Fract((p.x + (F(kH) - p.y)) / 32.0f);
        const float wear = Fbm({p.x * 0.15f, p.y * 0.15f}, seed + 3, 2);
        const Rgba c = band < 0.5f ? Hex(0xF0B81E) : Hex(0x141414);
        cv.Blend(x, y, Shade(c, 0.8f + 0.3f * wear), Smooth(0.25f, 0.4f, wear) * 0.9f + 0.1f);
    });
    Line(cv, {0, footTop}, {F(kW), footTop}, 2, Fade(pal::kInk, 0.5f));
    return cv.ToImage();
}

}  // namespace

void AddRoadsidePictures(const std::function<void(std::string, PictureMaker)>& add) {
    add("billboard", Billboard);
    add("pillar", Pillar);
}

}  // namespace fe
