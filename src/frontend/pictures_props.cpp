// Pictures the street's props wear: the ammunition crate's faces, the overpasses' concrete,
// the soldiers' riot shield and the cop car's side. Each is laid out for the model that
// wears it (meshes_props.cpp): a face picture for boxes, a side view for the car.
#include "frontend/pictures_props.h"

#include "frontend/picture_kit.h"

#include <cmath>
#include <string_view>

namespace fe {
namespace {

using namespace kit;

// Paint with a grain of noise over it, `amount` either way.
Paint Grainy(Rgba base, float scaleX, float scaleY, std::uint32_t seed, float amount) {
    return [=](V2 p) { return Shade(base, 1.0f + amount * (Fbm({p.x * scaleX, p.y * scaleY}, seed, 3) * 2 - 1)); };
}

void Stencil(Canvas& cv, std::string_view text, V2 centre, float unit, float width, Rgba colour) {
    const TextShape shape(text, {centre.x - TextWidth(text, unit) * 0.5f, centre.y - 3 * unit}, unit, width);
    Fill(cv, shape.box(), shape, colour);
}

// Olive boards inside a darker frame, "AMMO" stencilled over three rounds, bolts in the corners.
Image AmmoCrate(std::uint32_t seed) {
    constexpr int kS = 128;
    Canvas cv(kS, kS);
    const Rgba olive = Hex(0x5B6B34), frame = Hex(0x3A4422);
    Wash(cv, cv.All(), Grainy(olive, 0.02f, 0.25f, seed, 0.12f));
    for (int i = 1; i < 4; ++i) Line(cv, {12, F(i) * 26.0f + 12}, {116, F(i) * 26.0f + 12}, 1.6f, Fade(pal::kInk, 0.6f));
    // The frame: four boards, their joins mitred.
    const Paint board = Grainy(frame, 0.25f, 0.02f, seed + 1, 0.12f);
    Fill(cv, cv.All(), [](V2 p) { return -SdBox(p, {64, 64}, {52, 52}); }, board);
    Outline(cv, cv.All(), [](V2 p) { return SdBox(p, {64, 64}, {52, 52}); }, 1.6f, Fade(pal::kInk, 0.7f));
    Outline(cv, cv.All(), [](V2 p) { return SdBox(p, {64, 64}, {63, 63}); }, 1.6f, Fade(pal::kInk, 0.7f));
    for (V2 c : {V2{6, 6}, V2{122, 6}, V2{6, 122}, V2{122, 122}}) Line(cv, c, {64 + (c.x - 64) * 0.82f, 64 + (c.y - 64) * 0.82f}, 1.2f, Fade(pal::kInk, 0.5f));
    const Rgba paint = Hex(0xE9D98C);
    Stencil(cv, "AMMO", {64, 50}, 3.4f, 3.2f, paint);
    for (int i = 0; i < 3; ++i) {
        const float x = 46.0f + F(i) * 18;
        Rect(cv, {x, 86}, {4.5f, 9}, 1, Vertical(76, 96, Hex(0xF2C45A), Hex(0xA0701E)));  // case
        Poly(cv, {{x - 4.5f, 77}, {x + 4.5f, 77}, {x + 2.5f, 70}, {x, 66}, {x - 2.5f, 70}}, Hex(0xC0703A));  // tip
        Line(cv, {x - 4.5f, 93}, {x + 4.5f, 93}, 1.4f, Hex(0x7A4E12));
    }
    for (V2 c : {V2{18, 18}, V2{110, 18}, V2{18, 110}, V2{110, 110}}) {
        Disc(cv, c, 3.2f, Hex(0x9AA09A));
        Disc(cv, c - V2{0.8f, 0.8f}, 1.4f, Hex(0xD8DCD6));
    }
    return cv.ToImage();
}

// Cast concrete: a parapet along the top, panels with joints and rain streaks, a steel
// girder at the foot with hazard stripes, so the deck reads as a bridge from any side.
Image Overpass(std::uint32_t seed) {
    constexpr int kW = 256, kH = 128;
    Canvas cv(kW, kH);
    Wash(cv, cv.All(), [&](V2 p) {
        const float n = Fbm({p.x * 0.04f, p.y * 0.05f}, seed, 4);
        const float streak = Fbm({p.x * 0.35f, p.y * 0.012f}, seed + 7, 2);
        return Shade(Hex(0xA9A8A2), 0.85f + 0.3f * n - 0.18f * Smooth(0.55f, 0.8f, streak) * Clamp01((p.y - 16) / 60));
    });
    Rect(cv, {128, 8}, {128, 8}, 0, Grainy(Hex(0xC4C3BC), 0.1f, 0.3f, seed + 2, 0.08f));  // parapet
    Line(cv, {0, 17}, {256, 17}, 2.5f, Fade(pal::kInk, 0.55f));
    for (int i = 1; i < 8; ++i) Line(cv, {F(i) * 32, 18}, {F(i) * 32, 98}, 1.6f, Fade(pal::kInk, 0.35f));
    Rect(cv, {128, 109}, {128, 11}, 0, Vertical(98, 120, Hex(0x4D5560), Hex(0x2A3038)));  // girder
    Line(cv, {0, 98}, {256, 98}, 2, Fade(pal::kInk, 0.7f));
    for (int i = 0; i < 16; ++i) Disc(cv, {F(i) * 16 + 8, 103}, 1.6f, Hex(0x8B96A2));
    ForPixels(cv, {0, 120, F(kW), F(kH)}, [&](int x, int y, V2 p) {
        const bool yellow = Fract((p.x + p.y) / 16.0f) < 0.5f;
        cv.Blend(x, y, yellow ? Hex(0xE8B420) : Hex(0x16181A), 1.0f);
    });
    return cv.ToImage();
}

// A steel riot shield: a rim, a dark viewing slot with a glint, rivets and a stencilled word.
Image RiotShield(std::uint32_t seed) {
    constexpr int kW = 128, kH = 192;
    Canvas cv(kW, kH);
    Wash(cv, cv.All(), [&](V2 p) {
        const Rgba base = Mix(Hex(0x8C97A3), Hex(0x4E5864), Clamp01(p.y / 192 + 0.2f * p.x / 128));
        return Shade(base, 0.92f + 0.16f * Fbm({p.x * 0.08f, p.y * 0.08f}, seed, 3));
    });
    Outline(cv, cv.All(), [](V2 p) { return SdBox(p, {64, 96}, {58, 90}, 6); }, 4, Hex(0xB8C2CC));
    Outline(cv, cv.All(), [](V2 p) { return SdBox(p, {64, 96}, {55, 87}, 5); }, 1.5f, Fade(pal::kInk, 0.6f));
    Rect(cv, {64, 46}, {40, 12}, 4, Hex(0x10161E));  // viewing slot
    Poly(cv, {{30, 56}, {44, 36}, {52, 36}, {38, 56}}, Fade(pal::kIce, 0.35f));
    Outline(cv, cv.All(), [](V2 p) { return SdBox(p, {64, 46}, {40, 12}, 4); }, 2, Hex(0x2A323C));
    for (int i = 0; i < 5; ++i)
        for (float x : {14.0f, 114.0f}) Disc(cv, {x, 30.0f + F(i) * 33}, 2.4f, Hex(0xD4DCE4));
    Stencil(cv, "POLICE", {64, 110}, 2.8f, 2.8f, Hex(0xF2F4F6));
    Rect(cv, {64, 150}, {44, 6}, 2, Hex(0x1C2A5A));
    return cv.ToImage();
}

// The car's side as its model maps it: 4.6 m along the picture, 1.6 m up it.
Image CopCar() {
    constexpr int kW = 256, kH = 96;
    Canvas cv(kW, kH);
    const auto at = [](float x, float h) { return V2{(x + 2.3f) / 4.6f * F(kW), (1 - h / 1.6f) * F(kH)}; };
    const Rgba white = Hex(0xECEFF2), navy = Hex(0x142352), glass = Hex(0x1A2430), tyre = Hex(0x141517);
    Wash(cv, cv.All(), [&](V2 p) { return Mix(white, Hex(0xB9C0C8), Clamp01((p.y - at(0, 1.4f).y) / F(kH))); });
    Rect(cv, (at(-2.3f, 0.28f) + at(2.3f, 0.56f)) * 0.5f, {F(kW) * 0.5f, (at(0, 0.28f).y - at(0, 0.56f).y) * 0.5f}, 0, navy);
    Line(cv, at(-2.3f, 0.6f), at(2.3f, 0.6f), 3, Hex(0x2F7BFF));
    Stencil(cv, "POLICE", at(0, 0.71f), 2.1f, 2.4f, navy);
    // The cabin's windows, split by the pillar between the doors.
    Poly(cv, {at(-1.22f, 0.9f), at(-0.06f, 0.9f), at(-0.06f, 1.33f), at(-0.76f, 1.33f)}, glass);
    Poly(cv, {at(0.06f, 0.9f), at(1.22f, 0.9f), at(0.76f, 1.33f), at(0.06f, 1.33f)}, glass);
    for (float x : {-0.9f, 0.3f}) Poly(cv, {at(x, 0.95f), at(x + 0.18f, 0.95f), at(x + 0.42f, 1.3f), at(x + 0.24f, 1.3f)}, Fade(pal::kIce, 0.25f));
    Rect(cv, (at(-0.72f, 1.4f) + at(0.72f, 1.52f)) * 0.5f, {(at(0.72f, 0).x - at(-0.72f, 0).x) * 0.5f, 3.5f}, 1, Hex(0x2A2E34));
    for (float x : {-1.25f, 0.0f, 1.25f}) Line(cv, at(x, 0.3f), at(x, 0.88f), 1.2f, Fade(pal::kInk, 0.6f));
    for (float x : {-0.3f, 0.95f}) Rect(cv, at(x, 0.78f), {5, 1.5f}, 1, Hex(0x5A636E));
    // Lamps: head at the right end, tail at the left; bumpers dark.
    Rect(cv, at(2.26f, 0.72f), {5, 4}, 1.5f, Hex(0xFFF2C0));
    Rect(cv, at(-2.26f, 0.72f), {5, 4}, 1.5f, Hex(0xD81E28));
    for (float x : {-2.3f, 2.3f}) Rect(cv, at(x, 0.42f), {9, 6}, 2, Hex(0x25282C));
    const float r = 0.36f / 1.6f * F(kH);
    for (float x : {-1.45f, 1.45f}) {
        const V2 c = at(x, 0.36f);
        Disc(cv, c, r * 1.16f, Hex(0x0C0E12));  // the arch
        Disc(cv, c, r, tyre);
        Disc(cv, c, r * 0.6f, Vertical(c.y - r, c.y + r, Hex(0xC8CED6), Hex(0x6A727C)));
        for (int k = 0; k < 5; ++k) Disc(cv, c + Dir(F(k) * 2 * kPi / 5) * (r * 0.35f), 1.6f, Hex(0x3A4048));
        Disc(cv, c, r * 0.14f, Hex(0x2A3038));
    }
    return cv.ToImage();
}

// Road works' boards as the barrier's model maps them: a "road closed" sign in the top
// rows, a strip of lamp amber and post steel, and red and white chevrons below, pointing
// left (the model turns them to the open lane).
Image RoadBarrier(std::uint32_t seed) {
    constexpr int kW = 256, kH = 256;
    constexpr float kChevronTips = 193;
    Canvas cv(kW, kH);
    const Rgba red = Hex(0xC8221C), white = Hex(0xEEEDE6);
    ForPixels(cv, {0, 130, F(kW), F(kH)}, [&](int x, int y, V2 p) {
        // Each board maps these rows whole, so every board's chevrons have their tips on its middle row.
        const bool stripe = Fract((p.x - std::fabs(p.y - kChevronTips) * 0.9f) / 40.0f) < 0.5f;
        const float grain = 0.92f + 0.12f * Fbm({p.x * 0.1f, p.y * 0.1f}, seed, 2);
        cv.Blend(x, y, Shade(stripe ? red : white, grain), 1.0f);
    });
    Outline(cv, cv.All(), [](V2 p) { return SdBox(p, {128, 193}, {125, 60}, 3); }, 3, Hex(0x2A2C2E));
    // The sign: white with a red border, two lines of black letters.
    Rect(cv, {128, 59}, {128, 59}, 0, Grainy(white, 0.1f, 0.1f, seed + 1, 0.05f));
    Outline(cv, cv.All(), [](V2 p) { return SdBox(p, {128, 59}, {118, 51}, 6); }, 8, red);
    Stencil(cv, "ROAD", {128, 40}, 5.0f, 4.2f, Hex(0x141414));
    Stencil(cv, "CLOSED", {128, 80}, 5.0f, 4.2f, Hex(0x141414));
    Rect(cv, {64, 124}, {64, 6}, 0, Vertical(118, 130, Hex(0xFFD060), Hex(0xFF8A10)));
    Rect(cv, {192, 124}, {64, 6}, 0, Grainy(Hex(0x4A5058), 0.3f, 0.3f, seed + 2, 0.1f));
    return cv.ToImage();
}

// The stunt hoop's ring: white chevrons running round it on a hot pink band, with bright
// edges; v goes round the tube, so every side of it shows the arrows.
Image FlipperHoop() {
    constexpr int kW = 256, kH = 64;
    Canvas cv(kW, kH);
    ForPixels(cv, cv.All(), [&](int x, int y, V2 p) {
        const float chevron = Fract((p.x + std::fabs(p.y - 32) * 0.4f) / 32.0f);
        const Rgba band = Mix(Hex(0xFF3CC8), Hex(0xB0108A), std::fabs(p.y - 32) / 32);
        cv.Blend(x, y, chevron < 0.35f ? Hex(0xFFF4FC) : band, 1.0f);
    });
    return cv.ToImage();
}

}  // namespace

void AddPropPictures(const std::function<void(std::string, PictureMaker)>& add) {
    add("ammo_crate", AmmoCrate);
    add("overpass", Overpass);
    add("riot_shield", RiotShield);
    add("cop_car", [](std::uint32_t) { return CopCar(); });
    add("road_barrier", RoadBarrier);
    add("flipper_hoop", [](std::uint32_t) { return FlipperHoop(); });
    AddEnemyPictures(add);
    AddStreetPictures(add);
    AddRoadsidePictures(add);
}

}  // namespace fe
