// Pictures the enemies wear: the gunmen's rifle, the faces, the visor, and the helicopter's
// paint and canopy. Each is laid out for its model (meshes_enemies.cpp): side views for the
// rifle and the hull, a wrap around the head for the faces (the front in the middle).
#include "frontend/pictures_props.h"

#include "frontend/picture_kit.h"

#include <algorithm>
#include <cmath>

namespace fe {
namespace {

using namespace kit;

Paint Grainy(Rgba base, float scaleX, float scaleY, std::uint32_t seed, float amount) {
    return [=](V2 p) { return Shade(base, 1.0f + amount * (Fbm({p.x * scaleX, p.y * scaleY}, seed, 3) * 2 - 1)); };
}

// The rifle from its right side, muzzle to the right: 0.95 m along, 0.14 m up.
Image SoldierRifle(std::uint32_t seed) {
    constexpr int kW = 256, kH = 64;
    Canvas cv(kW, kH);
    const auto x = [](float z) { return (z + 0.475f) / 0.95f * F(kW); };
    const auto y = [](float h) { return (1 - (h + 0.07f) / 0.14f) * F(kH); };
    const Rgba polymer = Hex(0x1E2120), metal = Hex(0x3C4246), steel = Hex(0x60686E);
    Wash(cv, cv.All(), Grainy(polymer, 0.2f, 0.4f, seed, 0.15f));
    Rect(cv, {(x(-0.225f) + x(0.055f)) * 0.5f, (y(0.038f) + y(-0.022f)) * 0.5f},
         {(x(0.055f) - x(-0.225f)) * 0.5f, (y(-0.022f) - y(0.038f)) * 0.5f}, 1, Vertical(y(0.038f), y(-0.022f), steel, metal));
    Rect(cv, {x(-0.03f), y(0.012f)}, {7, 2.5f}, 1, Hex(0x0C0E0F));  // ejection port
    Line(cv, {x(-0.2f), y(0.036f)}, {x(0.05f), y(0.036f)}, 1, Fade(pal::kSteelLight, 0.6f));
    for (int i = 0; i < 5; ++i) Rect(cv, {x(0.08f + F(i) * 0.035f), y(0.012f)}, {2.5f, 2}, 1, Hex(0x0A0B0C));  // vents
    Rect(cv, {(x(0.26f) + x(0.475f)) * 0.5f, y(0.01f)}, {(x(0.475f) - x(0.26f)) * 0.5f, 2.5f}, 1, steel);  // barrel
    for (int i = 0; i < 4; ++i)  // magazine ribs
        Line(cv, {x(-0.055f + F(i) * 0.006f), y(-0.03f - F(i) * 0.01f)}, {x(-0.012f + F(i) * 0.008f), y(-0.03f - F(i) * 0.01f)},
             1, Fade(pal::kSteelLight, 0.25f));
    Line(cv, {x(-0.44f), y(-0.04f)}, {x(-0.26f), y(0.0f)}, 1, Fade(pal::kSteelLight, 0.2f));  // stock's edge
    return cv.ToImage();
}

// A head's picture wrapped round it: the back at both edges, the face in the middle.
// Soldiers wear a balaclava with an opening for the eyes (the visor covers it); the cop
// shows his face under short hair.
Image Face(std::uint32_t seed, bool soldier) {
    constexpr int kW = 128, kH = 64;
    Canvas cv(kW, kH);
    const Rgba skin = Hex(0xC79A7A), shadow = Hex(0x9C6F55);
    if (soldier) {
        const Rgba wool = Hex(0x2C3226);
        Wash(cv, cv.All(), Grainy(wool, 0.5f, 0.5f, seed, 0.18f));
        Rect(cv, {64, 27}, {15, 4.5f}, 4, skin);  // the eye opening
        for (float ex : {57.0f, 71.0f}) Disc(cv, {ex, 27}, 1.8f, Hex(0x101010));
        Rect(cv, {64, 43}, {6, 3}, 2.5f, Shade(wool, 0.55f));  // breathing mesh
        for (int i = 0; i < 4; ++i) Line(cv, {59, 41.5f + F(i)}, {69, 41.5f + F(i)}, 0.6f, Fade(pal::kInk, 0.4f));
        return cv.ToImage();
    }
    const Rgba hair = Hex(0x2E2118);
    Wash(cv, cv.All(), [&](V2 p) { return Shade(skin, 0.96f + 0.08f * Fbm({p.x * 0.2f, p.y * 0.2f}, seed, 2)); });
    // Hair over the back and the crown, cut above the ears.
    Fill(cv, cv.All(), [](V2 p) { return std::min(p.y - 16.0f, std::fabs(p.x - 64) > 30 ? p.y - 38.0f : 1e3f); },
         Grainy(hair, 0.6f, 0.3f, seed + 1, 0.2f));
    for (float ex : {32.0f, 96.0f}) Rect(cv, {ex, 32}, {3.5f, 6}, 3, shadow);  // ears
    for (float ex : {56.0f, 72.0f}) {
        Rect(cv, {ex, 24}, {5, 1.2f}, 1, hair);  // brows
        Rect(cv, {ex, 29}, {3.5f, 2}, 2, Hex(0xF2EEE8));
        Disc(cv, {ex, 29}, 1.5f, Hex(0x2A1C12));
    }
    Line(cv, {64, 30}, {62, 37}, 1.4f, Fade(shadow, 0.8f));  // nose's shadow
    Line(cv, {58, 43}, {70, 43}, 1.4f, Hex(0x7A3E36));        // mouth
    Rect(cv, {64, 50}, {16, 4}, 4, Fade(shadow, 0.35f));      // jaw
    return cv.ToImage();
}

// A red visor, brighter at its middle, with a glint across it.
Image Visor() {
    constexpr int kW = 64, kH = 64;
    Canvas cv(kW, kH);
    Wash(cv, cv.All(), [](V2 p) {
        const float mid = 1 - std::fabs(p.x - 32) / 32;
        return Mix(Hex(0x5A0A08), Hex(0xFF3A20), Clamp01(mid * 1.2f) * (1 - std::fabs(p.y - 32) / 40));
    });
    Line(cv, {14, 16}, {34, 16}, 5, Fade(Hex(0xFFD8C8), 0.8f));
    Rect(cv, {32, 2}, {32, 2}, 0, Hex(0x1A1A1A));
    Rect(cv, {32, 62}, {32, 2}, 0, Hex(0x1A1A1A));
    return cv.ToImage();
}

// The gunship's paint: the hull's side view (5.5 m along, nose to the right, 2.6 m up) in
// the top 100 rows, the tail boom's band under it (tail end at the left, warning stripes
// by the fin), and plain metal along the bottom for the skids and blades.
Image Helicopter(std::uint32_t seed) {
    constexpr int kW = 256, kH = 128;
    constexpr float kHull = 100;
    Canvas cv(kW, kH);
    const auto at = [&](float z, float y) { return V2{(z + 2.75f) / 5.5f * F(kW), (1 - (y + 1.3f) / 2.6f) * kHull}; };
    const Rgba olive = Hex(0x6A7450), dark = Hex(0x454D36);
    // Two-tone camouflage over the whole picture, lighter underneath.
    Wash(cv, cv.All(), [&](V2 p) {
        const float blot = Fbm({p.x * 0.03f, p.y * 0.05f}, seed, 3);
        const Rgba c = blot > 0.55f ? dark : olive;
        return Shade(c, 0.9f + 0.2f * Fbm({p.x * 0.3f, p.y * 0.3f}, seed + 3, 2));
    });
    Rect(cv, {128, kHull - 9}, {128, 9}, 0, Vertical(kHull - 18, kHull, Hex(0x949A84), Hex(0x80866E)));  // belly, lighter as seen from below
    // Panel lines and the sliding door with its window.
    for (float z : {-1.9f, -0.9f, 1.6f}) Line(cv, at(z, 1.2f), at(z, -1.1f), 1, Fade(pal::kInk, 0.45f));
    Line(cv, at(-2.75f, 0.75f), at(2.75f, 0.75f), 1, Fade(pal::kInk, 0.35f));
    Outline(cv, cv.All(), [&](V2 p) { return SdBox(p, (at(-0.7f, -0.8f) + at(0.9f, 0.6f)) * 0.5f, {(at(0.9f, 0).x - at(-0.7f, 0).x) * 0.5f, (at(0, -0.8f).y - at(0, 0.6f).y) * 0.5f}, 2); },
            1.4f, Fade(pal::kInk, 0.7f));
    Rect(cv, (at(-0.4f, 0.05f) + at(0.6f, 0.5f)) * 0.5f, {(at(0.6f, 0).x - at(-0.4f, 0).x) * 0.5f, (at(0, 0.05f).y - at(0, 0.5f).y) * 0.5f}, 2,
         Vertical(at(0, 0.5f).y, at(0, 0.05f).y, Hex(0x2A3A48), Hex(0x121A22)));
    Line(cv, at(0.6f, -0.2f), at(0.8f, -0.2f), 2, Hex(0x8A8E80));  // door handle
    // A star in a roundel on the tail end of the cabin; it reads the same from both sides.
    const V2 badge = at(-1.5f, 0.1f);
    Disc(cv, badge, 9, Hex(0xD8D4C0));
    Poly(cv, Star(badge, 5, 8, 3.4f), Hex(0x8C1A16));
    // Intakes and rivets along the engine, exhaust soot behind it.
    Rect(cv, at(0.6f, 1.05f), {9, 3}, 1.5f, Hex(0x15181A));
    for (int i = 0; i < 12; ++i) Disc(cv, at(-2.2f + F(i) * 0.4f, 0.7f), 0.9f, Fade(pal::kSteelLight, 0.5f));
    Fill(cv, cv.All(), [&](V2 p) { return SdEllipse(p, at(-2.1f, 1.0f), {18, 6}); }, Fade(pal::kInk, 0.5f), 6);
    // The tail boom's band: paint with a red and white band by the fin.
    Rect(cv, {128, 113}, {128, 11}, 0, Grainy(olive, 0.05f, 0.3f, seed + 5, 0.12f));
    for (int i = 0; i < 4; ++i) Rect(cv, {6.0f + F(i) * 9, 113}, {4.5f, 11}, 0, i % 2 ? Hex(0xE8E4D8) : Hex(0xB8201A));
    Line(cv, {0, 102}, {256, 102}, 1, Fade(pal::kInk, 0.5f));
    // Plain metal: skids on the left, rotor blades on the right.
    Rect(cv, {64, 126}, {64, 2}, 0, Hex(0x3A3E42));
    Rect(cv, {192, 126}, {64, 2}, 0, Hex(0x26292C));
    return cv.ToImage();
}

// The canopy's glass wrapped round its bubble (the front in the middle): tinted panes
// split by a frame, the hull's paint at the back where the bubble sinks into it.
Image HeliCanopy(std::uint32_t seed) {
    constexpr int kW = 128, kH = 64;
    Canvas cv(kW, kH);
    Wash(cv, cv.All(), [&](V2 p) {
        const Rgba glass = Mix(Hex(0x6FA6C0), Hex(0x14242E), Clamp01(p.y / 48));
        return Shade(glass, 0.92f + 0.16f * Fbm({p.x * 0.05f, p.y * 0.05f}, seed, 2));
    });
    const Rgba frame = Hex(0x3A4230);
    for (float x : {64.0f, 40.0f, 88.0f}) Line(cv, {x, 0}, {x, 64}, x == 64 ? 2.5f : 2.0f, frame);
    Line(cv, {0, 40}, {128, 40}, 2.5f, frame);  // the sill
    Rect(cv, {64, 54}, {64, 10}, 0, Hex(0x6A7450));  // below the sill, painted
    Rect(cv, {10, 32}, {10, 32}, 0, Hex(0x6A7450));
    Rect(cv, {118, 32}, {10, 32}, 0, Hex(0x6A7450));
    Poly(cv, {{48, 8}, {56, 8}, {50, 30}, {44, 30}}, Fade(pal::kIce, 0.35f));  // glints
    Poly(cv, {{74, 10}, {78, 10}, {72, 28}, {69, 28}}, Fade(pal::kIce, 0.25f));
    return cv.ToImage();
}

}  // namespace

void AddEnemyPictures(const std::function<void(std::string, PictureMaker)>& add) {
    add("soldier_rifle", SoldierRifle);
    add("face_soldier", [](std::uint32_t seed) { return Face(seed, true); });
    add("face_cop", [](std::uint32_t seed) { return Face(seed, false); });
    add("visor", [](std::uint32_t) { return Visor(); });
    add("heli_paint", Helicopter);
    add("heli_canopy", HeliCanopy);
}

}  // namespace fe
