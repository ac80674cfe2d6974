// Pictures of the street's last props, laid out as street_atlas.h says their models take
// them: the balconies' and fire escapes' concrete and steel, the train's side, cab and roof,
// and the face of a soldier's radio.
#include "frontend/picture_kit.h"
#include "frontend/pictures_props.h"
#include "frontend/street_atlas.h"

#include <cmath>

namespace fe {
namespace {

using namespace kit;

// Pavers for a balcony's floor, a fire escape's bar grating, weathered concrete streaked by
// rain below the slab's edge, the railings' grey paint and rust.
Image Balcony(std::uint32_t seed) {
    Canvas cv(256, 256);
    const Box pavers = Pixels(cv, atlas::kPavers);
    // 7 by 6 slabs over a 7 m by 6 m floor, each a little different, with dark joints.
    ForPixels(cv, pavers, [&](int x, int y, V2 p) {
        const float tx = (p.x - pavers.x0) / (pavers.x1 - pavers.x0) * 7, ty = (p.y - pavers.y0) / (pavers.y1 - pavers.y0) * 6;
        const float own = Lattice(static_cast<int>(tx), static_cast<int>(ty), seed) * 0.14f;
        const float joint = std::min(std::min(Fract(tx), 1 - Fract(tx)) * 18.3f, std::min(Fract(ty), 1 - Fract(ty)) * 21.3f);
        const Rgba slab = Shade(Hex(0xB4ADA0), 0.9f + own + 0.08f * Grain(p, 0.15f, seed + 1));
        cv.Blend(x, y, Mix(Hex(0x3A3632), slab, Smooth(0.6f, 1.6f, joint)), 1.0f);
    });
    const Box grating = Pixels(cv, atlas::kGrating);
    ForPixels(cv, grating, [&](int x, int y, V2 p) {
        const float bar = std::fabs(Fract((p.x - grating.x0) / 5.0f) - 0.5f) * 5;   // bearing bars
        const float cross = std::fabs(Fract((p.y - grating.y0) / 16.0f) - 0.5f) * 16;  // and the rods across
        const float steel = std::max(Smooth(1.6f, 0.8f, bar), Smooth(1.2f, 0.5f, cross));
        const Rgba rusty = Mix(Hex(0x4A4E52), Hex(0x6E4A30), Clamp01(0.5f + Grain(p, 0.08f, seed + 2)));
        cv.Blend(x, y, Mix(Hex(0x0C0D0F), rusty, steel), 1.0f);
    });
    const Box concrete = Pixels(cv, atlas::kConcrete);
    ForPixels(cv, concrete, [&](int x, int y, V2 p) {
        const float down = (p.y - concrete.y0) / (concrete.y1 - concrete.y0);  // 0 at the slab's top
        const float streak = Smooth(0.5f, 0.85f, Fbm({p.x * 0.3f, p.y * 0.015f}, seed + 3, 2)) * Smooth(0.15f, 0.6f, down);
        const float k = 0.95f + 0.1f * Grain(p, 0.09f, seed + 4) - 0.22f * streak - 0.12f * down;
        cv.Blend(x, y, Shade(Hex(0xC2BEB6), k), 1.0f);
    });
    // The slab's drip groove, where its edge meets the brackets' height.
    const float groove = concrete.y0 + (concrete.y1 - concrete.y0) * 0.2f;
    Line(cv, {0, groove}, {256, groove}, 1.5f, Fade(pal::kInk, 0.4f));
    const Box rail = Pixels(cv, atlas::kRailSteel), rust = Pixels(cv, atlas::kRust);
    Wash(cv, rail, [&](V2 p) { return Shade(Hex(0x9098A0), 0.95f + 0.08f * Grain(p, 0.2f, seed + 5)); });
    Wash(cv, rust, [&](V2 p) { return Mix(Hex(0x3E3A38), Hex(0x7A4426), Clamp01(0.45f + Grain(p, 0.12f, seed + 6))); });
    return cv.ToImage();
}

// The commuter train: silver with a red skirt and waist line, windows and sliding doors
// along half its side, the cab's raked windscreen, lamps and route board, a ribbed roof.
Image Train(std::uint32_t seed) {
    Canvas cv(256, 256);
    const Rgba silver = Hex(0xD4D8DC), red = Hex(0xC21C22), glass = Hex(0x1B2430), rubber = Hex(0x222629);
    constexpr float kNose = 9.85f;
    const float floorY = atlas::kTrainFloor, roofY = atlas::kTrainRoofEdge;
    const Box side = Pixels(cv, atlas::kTrainSide);
    // From metres along the half side (0 the car's middle) and above the rail to pixels.
    const auto at = [&](float z, float h) {
        return V2{side.x0 + z / kNose * (side.x1 - side.x0), side.y1 - (h - floorY) / (roofY - floorY) * (side.y1 - side.y0)};
    };
    Wash(cv, side, [&](V2 p) { return Shade(Mix(silver, Hex(0x9EA4AA), Clamp01((p.y - side.y0) / 128)), 0.97f + 0.05f * Grain(p, 0.1f, seed)); });
    const auto band = [&](float h0, float h1, Rgba c) {
        const V2 a = at(0, h1), b = at(kNose, h0);
        Rect(cv, (a + b) * 0.5f, {(b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f}, 0, c);
    };
    band(floorY, -0.55f, red);
    band(0.02f, 0.12f, red);
    band(1.0f, 1.3f, Hex(0x7C8288));  // the gutter under the roof's edge
    // Windows between pillars, a door pair at the middle of each half, and the cab's.
    for (auto [z0, z1] : {std::pair{0.15f, 1.25f}, std::pair{1.4f, 2.55f}, std::pair{4.25f, 5.5f}, std::pair{5.65f, 6.9f}}) {
        const V2 a = at(z0, 0.92f), b = at(z1, 0.22f);
        Rect(cv, (a + b) * 0.5f, {(b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f}, 2, glass);
        Line(cv, a + V2{2, 3}, {a.x + (b.x - a.x) * 0.45f, a.y + 3}, 1.5f, Fade(pal::kIce, 0.3f));
    }
    for (float zc : {3.4f, 7.75f}) {
        const V2 a = at(zc - 0.65f, 0.98f), b = at(zc + 0.65f, -0.85f);
        Rect(cv, (a + b) * 0.5f, {(b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f}, 1.5f, Hex(0xBFC4C9));
        Outline(cv, cv.All(), [&](V2 p) { return SdBox(p, (a + b) * 0.5f, {(b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f}, 1.5f); }, 1.2f, rubber);
        Line(cv, {(a.x + b.x) * 0.5f, a.y}, {(a.x + b.x) * 0.5f, b.y}, 1.2f, rubber);
        for (float s : {-1.0f, 1.0f}) {
            const V2 w0 = at(zc + s * 0.1f, 0.9f), w1 = at(zc + s * 0.55f, 0.3f);
            Rect(cv, (w0 + w1) * 0.5f, {std::fabs(w1.x - w0.x) * 0.5f, (w1.y - w0.y) * 0.5f}, 1.5f, glass);
        }
        Rect(cv, at(zc, 1.15f), {4, 2.5f}, 1, Hex(0xFFB030));  // the door lamp
    }
    Poly(cv, {at(8.55f, 0.92f), at(9.2f, 0.92f), at(9.6f, 0.35f), at(8.55f, 0.3f)}, glass, 1);  // cab window
    Line(cv, at(0, 0.96f), at(0, -0.5f), 1.2f, Fade(pal::kInk, 0.35f));  // the car's middle joint

    const Box front = Pixels(cv, atlas::kTrainFront);
    const auto fat = [&](float x, float h) {
        return V2{front.x0 + (x + 1.5f) / 3 * (front.x1 - front.x0), front.y1 - (h - floorY) / (roofY - floorY) * (front.y1 - front.y0)};
    };
    Wash(cv, front, [&](V2 p) { return Shade(silver, 0.95f + 0.05f * Grain(p, 0.1f, seed + 1)); });
    {
        const V2 a = fat(-1.5f, -0.55f), b = fat(1.5f, floorY);
        Rect(cv, (a + b) * 0.5f, {(b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f}, 0, red);
    }
    Poly(cv, {fat(-1.2f, 0.3f), fat(1.2f, 0.3f), fat(1.05f, 1.18f), fat(-1.05f, 1.18f)}, glass, 2);  // windscreen
    Line(cv, fat(0, 0.32f), fat(0, 1.16f), 2, rubber);
    Rect(cv, fat(0, 1.06f), {30, 4}, 1, Hex(0x0A0A0A));  // the route board
    for (int i = 0; i < 12; ++i) Disc(cv, fat(-0.55f + 0.1f * F(i), 1.06f), 1.0f, Hex(0xFFA020));
    for (float s : {-1.0f, 1.0f}) {
        Disc(cv, fat(s * 0.95f, -0.25f), 6.5f, Hex(0x2A2E32));
        Disc(cv, fat(s * 0.95f, -0.25f), 4.5f, Hex(0xFFF4D0));  // head lamp
        Rect(cv, fat(s * 0.6f, -0.25f), {4, 3}, 1, Hex(0xB01018));  // tail lamp
    }
    Line(cv, fat(-1.5f, 0.08f), fat(1.5f, 0.08f), 4, red);

    const Box roof = Pixels(cv, atlas::kTrainRoof);
    ForPixels(cv, roof, [&](int x, int y, V2 p) {
        const float rib = std::fabs(Fract((p.y - roof.y0) / 9.0f) - 0.5f);
        cv.Blend(x, y, Shade(Hex(0x8C9196), 0.9f + 0.08f * Grain(p, 0.12f, seed + 2) - 0.12f * Smooth(0.1f, 0.0f, rib)), 1.0f);
    });
    Wash(cv, Pixels(cv, atlas::kTrainUnder), [&](V2 p) { return Shade(Hex(0x2C2E30), 0.9f + 0.15f * Grain(p, 0.2f, seed + 3)); });
    return cv.ToImage();
}

// A field radio's face: a speaker grille, a lit display and a keypad in an olive case.
Image Radio() {
    constexpr int kW = 64, kH = 96;
    Canvas cv(kW, kH);
    const Rgba olive = Hex(0x3C4330);
    Wash(cv, cv.All(), [&](V2 p) { return Mix(Hex(0x4A523C), olive, Clamp01(p.y / F(kH))); });
    Rect(cv, {32, 24}, {24, 16}, 3, Hex(0x16181A));
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c) Disc(cv, {14.0f + F(c) * 6, 13.0f + F(r) * 5.5f}, 1.5f, Hex(0x050606));
    Rect(cv, {32, 51}, {18, 6}, 1.5f, Hex(0x9FCB6A));  // the display
    Line(cv, {18, 51}, {40, 51}, 1.5f, Fade(Hex(0x24381A), 0.8f));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) Rect(cv, {20.0f + F(c) * 12, 66.0f + F(r) * 9}, {4, 3}, 1, Hex(0x1E211C));
    Outline(cv, cv.All(), [](V2 p) { return SdBox(p, {32, 48}, {29, 45}, 4); }, 1.5f, Fade(pal::kInk, 0.6f));
    return cv.ToImage();
}

}  // namespace

void AddStreetPictures(const std::function<void(std::string, PictureMaker)>& add) {
    add("balcony", Balcony);
    add("train", Train);
    add("radio", [](std::uint32_t) { return Radio(); });
}

}  // namespace fe
