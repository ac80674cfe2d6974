// The pictures the game's clips are put together from, and the loading screen's. A clip
// frame is a few of these moved, scaled and faded (video_frames.cpp), so each one is a
// layer: sky, skylines, the rail, the rooftop, the visor, the studio's emblem.
#include "frontend/pictures_video.h"

#include "frontend/picture_kit.h"

namespace fe {
namespace {

using namespace kit;

constexpr Rgba kDusk = Hex(0xF08850);

// Night overhead through violet to the glow of the set sun at `horizon`; the ground
// below it is dark haze.
void DuskSky(Canvas& cv, float horizon, float starsTo, std::uint32_t seed) {
    const float w = F(cv.w), h = F(cv.h);
    Rng rng(seed);
    Wash(cv, cv.All(), [&](V2 p) {
        if (p.y > horizon) return Mix(Hex(0x0C0B18), Hex(0x06070D), Smooth(horizon, std::max(horizon + 1, h), p.y));
        const float t = p.y / horizon;
        Rgba sky = Mix(Hex(0x040817), Hex(0x18224E), Smooth(0.0f, 0.55f, t));
        sky = Mix(sky, Hex(0x5A2A60), Smooth(0.5f, 0.88f, t));
        sky = Mix(sky, kDusk, Smooth(0.8f, 1.0f, t));
        return Mix(sky, Hex(0xFFD08A), 0.8f * Smooth(0.965f, 1.0f, t));
    });
    for (int i = 0; i < static_cast<int>(w * starsTo / 600); ++i) {
        const V2 at{rng.Range(0, w), rng.Range(0, starsTo)};
        const float fade = 1 - at.y / (starsTo * 1.15f);
        Disc(cv, at, rng.Range(0.45f, 1.3f), Fade(pal::kIce, rng.Range(0.25f, 0.95f) * fade));
    }
    // The city's streets below the horizon: specks of light, denser far off.
    for (int i = 0; i < static_cast<int>(w * (h - horizon) / 300); ++i) {
        const float depth = rng.Uniform();
        const V2 at{rng.Range(0, w), horizon + 2 + (h - horizon) * depth * depth};
        const Rgba c = rng.Uniform() < 0.75f ? Hex(0xFFC46A) : Hex(0x7FE8FF);
        Disc(cv, at, 0.5f + 1.2f * depth, Fade(c, rng.Range(0.3f, 0.8f)));
    }
    // Long thin clouds, lit from below as they near the horizon.
    const float top = horizon * 0.45f;
    Wash(cv, {0, top, w, horizon}, [&](V2 p) {
        const float n = Fbm({p.x * 0.006f, p.y * 0.05f}, seed + 3, 4);
        const float band = Smooth(top, top + 40, p.y) * (1 - Smooth(horizon - 24, horizon, p.y));
        return Fade(Mix(Hex(0x3A2C5A), Hex(0xF3A070), Smooth(top + 20, horizon - 10, p.y)), 0.75f * Smooth(0.5f, 0.7f, n) * band);
    });
    Wash(cv, {0, 0, w, std::min(h, horizon + 8)}, [&](V2 p) {
        const float d = Len({(p.x - w * 0.5f) / 1.8f, (p.y - horizon) * 1.4f});
        const float t = Clamp01(1 - d / (w * 0.37f));
        return Fade(Hex(0xFFB070), 0.55f * t * t);
    });
}

// Rows of towers standing on `base`, far to near; `corridor` keeps the middle low where
// the rail runs (0: no corridor) and `gap` keeps it clear (a fraction of the half width).
// `lit` is how many windows burn.
void Skyline(Canvas& cv, float base, float minH, float maxH, float minW, float maxW, Rgba body, float lit,
             float corridor, bool masts, std::uint32_t seed, float gap = 0, float foot = -1) {
    Rng rng(seed);
    const float w = F(cv.w), mid = w * 0.5f;
    if (foot < 0) foot = F(cv.h);
    for (float x = rng.Range(-20, 0); x < w;) {
        const float bw = rng.Range(minW, maxW);
        const float fromMid = std::abs(x + bw * 0.5f - mid) / mid;
        if (std::min(std::abs(x - mid), std::abs(x + bw - mid)) / mid < gap || (x < mid && x + bw > mid && gap > 0)) {
            x += bw + rng.Range(1, 8);
            continue;
        }
        const float lift = corridor > 0 ? Smooth(corridor * 0.5f, corridor, fromMid) * 0.8f + 0.2f : 1.0f;
        const float top = base - rng.Range(minH, maxH) * lift;
        const float x0 = x, x1 = x + bw;
        Rect(cv, {(x0 + x1) * 0.5f, (top + foot) * 0.5f}, {bw * 0.5f, (foot - top) * 0.5f}, 0, body);
        if (rng.Uniform() < 0.35f) {
            const float cw = bw * rng.Range(0.3f, 0.6f), ch = rng.Range(5, 14);
            Rect(cv, {(x0 + x1) * 0.5f, top - ch * 0.5f + 0.5f}, {cw * 0.5f, ch * 0.5f}, 0, body);
            if (masts && rng.Uniform() < 0.6f) {
                const V2 tip{(x0 + x1) * 0.5f, top - ch - rng.Range(8, 22)};
                Line(cv, {tip.x, top - ch}, tip, 1.2f, body);
                Glow(cv, Around(tip, 2), [&](V2 p) { return SdCircle(p, tip, 1.2f); }, Fade(pal::kRed, 0.6f), 6);
                Disc(cv, tip, 1.3f, Hex(0xFF5A5A));
            }
        }
        // The edge facing the sunset catches it.
        const float edge = x0 + bw * 0.5f < mid ? x1 - 0.75f : x0 + 0.75f;
        Line(cv, {edge, top + 1}, {edge, base}, 1.5f, Fade(kDusk, 0.35f));
        if (lit > 0)
            for (float wy = top + 5; wy < foot - 3; wy += 6)
                for (float wx = x0 + 3; wx < x1 - 4; wx += 5)
                    if (rng.Uniform() < lit) {
                        const Rgba c = rng.Uniform() < 0.7f ? Hex(0xFFC46A) : Hex(0x7FE8FF);
                        Rect(cv, {wx + 1.25f, wy + 1.5f}, {1.25f, 1.5f}, 0, Fade(c, 0.85f));
                    }
        x += bw + rng.Range(1, 8);
    }
}

// The elevated rail seen along its length: a deck from the foot of the picture to a
// vanishing point at `vanish`, lamps along both sides.
void RailDeck(Canvas& cv, V2 vanish, float halfFoot) {
    const float h = F(cv.h);
    const float span = h - vanish.y;
    Poly(cv, {{vanish.x - 4, vanish.y}, {vanish.x + 4, vanish.y}, {vanish.x + halfFoot, h}, {vanish.x - halfFoot, h}},
         Vertical(vanish.y, h, Hex(0x121628), Hex(0x080A12)));
    for (int k = 1; k <= 16; ++k) {
        const float t = F(k) / 16.0f;
        const float y = vanish.y + span * t * t;
        const float half = 4 + (halfFoot - 6) * t * t;
        Line(cv, {vanish.x - half, y}, {vanish.x + half, y}, 1 + 5 * t, Hex(0x1E2436));
    }
    for (float side : {-1.0f, 1.0f}) {
        const V2 far{vanish.x + side * 4, vanish.y}, near{vanish.x + side * halfFoot, h};
        Line(cv, far, near, 5, pal::kSteelLight);
        Line(cv, far, near, 1.6f, pal::kCyan);
        Glow(cv, Union(Around(far, 3), Around(near, 3)), [&](V2 p) { return SdSegment(p, far, near, 1.5f); },
             Fade(pal::kCyan, 0.3f), 6);
        for (int k = 1; k <= 7; ++k) {
            const float t = F(k) / 7.0f;
            const V2 lamp = far + (near - far + V2{side * 36, 0}) * (t * t) + V2{side * 6 * t, 0};
            const float r = 0.8f + 2.6f * t;
            Glow(cv, Around(lamp, r), [&](V2 p) { return SdCircle(p, lamp, r); }, Fade(pal::kAmber, 0.5f), 4 + 12 * t);
            Disc(cv, lamp, r, Hex(0xFFE2A0));
        }
    }
}

// ---------------------------------------------------------------- clip layers

Image ClipSky(std::uint32_t seed) {
    Canvas cv(512, 512);
    DuskSky(cv, 300, 220, seed);
    return cv.ToImage();
}

Image ClipCityFar(std::uint32_t seed) {
    Canvas cv(512, 160);
    Skyline(cv, 130, 16, 70, 10, 26, Hex(0x3A2E5A), 0.0f, 0, false, seed, 0, 136);
    Skyline(cv, 134, 26, 90, 14, 34, Hex(0x1E1B38), 0.08f, 0, true, seed + 7, 0, 140);
    // Haze where the far city meets the glow; the ground under it fades to night.
    Wash(cv, {0, 60, 512, 160}, [](V2 p) {
        const float haze = 0.35f * (1 - Smooth(0, 30, std::abs(p.y - 128))) * (1 - Smooth(131, 137, p.y));
        return Fade(kDusk, haze);
    });
    // Its foot fades out, so the streets below the horizon show through.
    Wash(cv, {0, 126, 512, 142}, [](V2 p) { return Fade(Hex(0x0C0B18), 0.7f * Smooth(126, 136, p.y) * (1 - Smooth(136, 142, p.y))); });
    return cv.ToImage();
}

Image ClipCityNear(std::uint32_t seed) {
    Canvas cv(512, 256);
    Skyline(cv, 200, 60, 170, 30, 64, Hex(0x0A0C18), 0.22f, 0.9f, true, seed, 0.2f);
    return cv.ToImage();
}

Image ClipTrack() {
    Canvas cv(512, 256);
    RailDeck(cv, {256, 6}, 230);
    return cv.ToImage();
}

// Standing at a roof's edge: the parapet along the foot, a vent box and an aerial, the
// sunset on their edges.
Image ClipRooftop(std::uint32_t seed) {
    Canvas cv(512, 192);
    Rng rng(seed);
    const Paint concrete = Vertical(120, 192, Hex(0x2A2636), Hex(0x0C0B12));
    Poly(cv, {{0, 128}, {512, 120}, {512, 192}, {0, 192}}, concrete);
    Line(cv, {0, 128}, {512, 120}, 3, Fade(kDusk, 0.8f));
    for (int i = 0; i < 60; ++i) {
        const V2 at{rng.Range(0, 512), rng.Range(134, 190)};
        Disc(cv, at, rng.Range(0.6f, 1.8f), Fade(pal::kInk, rng.Range(0.2f, 0.5f)));
    }
    // The vent box on the left and its grille.
    Rect(cv, {90, 100}, {54, 28}, 3, Vertical(72, 128, Hex(0x3A3848), Hex(0x15141E)));
    Line(cv, {38, 73}, {142, 73}, 2, Fade(kDusk, 0.7f));
    for (float x = 50; x < 136; x += 9) Line(cv, {x, 84}, {x, 118}, 3, Fade(pal::kInk, 0.6f));
    // An aerial on the right with its warning light.
    Line(cv, {430, 122}, {430, 30}, 3, Hex(0x1A1822));
    for (float y : {50.0f, 74.0f}) Line(cv, {414, y}, {446, y}, 2, Hex(0x1A1822));
    Glow(cv, Around({430, 28}, 3), [](V2 p) { return SdCircle(p, {430, 28}, 2.5f); }, Fade(pal::kRed, 0.7f), 10);
    Disc(cv, {430, 28}, 2.8f, Hex(0xFF6A6A));
    return cv.ToImage();
}

// Looking straight down on the rail while falling towards it: the street far below with
// its traffic, the roofs of the blocks beside it, the deck with its two lit rails.
Image ClipRailBelow(std::uint32_t seed) {
    Canvas cv(512, 288);
    Rng rng(seed);
    Wash(cv, cv.All(), [&](V2 p) {
        const float n = Fbm({p.x * 0.02f, p.y * 0.02f}, seed, 3);
        return Mix(Hex(0x0A0B14), Hex(0x181522), n);
    });
    // Roofs: each a slab with a lit rim, vents throwing short shadows, a few skylights.
    for (float side : {-1.0f, 1.0f})
        for (float y = rng.Range(-30, 0); y < 288;) {
            const float bh = rng.Range(44, 90), bw = rng.Range(90, 150);
            const V2 c{256 + side * (112 + bw * 0.5f + rng.Range(0, 24)), y + bh * 0.5f};
            const V2 half{bw * 0.5f, bh * 0.5f - 4};
            Rect(cv, c + V2{6, 6}, half, 2, Fade(pal::kInk, 0.6f));
            Rect(cv, c, half, 2, Linear(c - half, c + half, Hex(0x24222E), Hex(0x121119)));
            Outline(cv, Around(c, half.x, half.y), [&](V2 p) { return SdBox(p, c, half, 2); }, 1.5f, Fade(kDusk, 0.4f));
            for (int k = 0; k < 3; ++k) {
                const V2 v = c + V2{rng.Range(-half.x * 0.6f, half.x * 0.6f), rng.Range(-half.y * 0.5f, half.y * 0.5f)};
                const V2 vh{rng.Range(5, 11), rng.Range(4, 8)};
                Rect(cv, v + V2{3, 3}, vh, 1, Fade(pal::kInk, 0.7f));
                Rect(cv, v, vh, 1, Vertical(v.y - vh.y, v.y + vh.y, Hex(0x4A4856), Hex(0x2A2834)));
            }
            if (rng.Uniform() < 0.6f) {
                const V2 sky = c + V2{rng.Range(-half.x * 0.5f, half.x * 0.5f), rng.Range(-half.y * 0.4f, half.y * 0.4f)};
                Glow(cv, Around(sky, 8, 6), [&](V2 p) { return SdBox(p, sky, {6, 4}, 1); }, Fade(Hex(0xFFC46A), 0.4f), 6);
                Rect(cv, sky, {6, 4}, 1, Hex(0xFFD690));
            }
            y += bh + rng.Range(6, 16);
        }
    // Traffic on the streets either side: head and tail lights drawn out by the speed.
    for (float x : {148.0f, 364.0f})
        for (int i = 0; i < 8; ++i) {
            const float y = rng.Range(0, 288), len = rng.Range(12, 26);
            const bool coming = (i % 2 == 0) == (x < 256);
            const Rgba c = coming ? Hex(0xFFF0C0) : Hex(0xFF4A3A);
            for (float dx : {-3.0f, 3.0f}) Line(cv, {x + dx + (coming ? -7.0f : 7.0f), y}, {x + dx + (coming ? -7.0f : 7.0f), y + len}, 1.8f, Fade(c, 0.85f));
        }
    // The deck with its shadow on the street, its sleepers and the two rails.
    Rect(cv, {270, 144}, {64, 150}, 0, Fade(pal::kInk, 0.55f));
    Rect(cv, {256, 144}, {64, 150}, 0, Vertical(0, 288, Hex(0x1E2232), Hex(0x151928)));
    for (float y = 4; y < 288; y += 14) Line(cv, {202, y}, {310, y}, 5, Hex(0x2A3042));
    for (float x : {226.0f, 286.0f}) {
        Glow(cv, {x - 10, 0, x + 10, 288}, [x](V2 p) { return std::abs(p.x - x) - 2; }, Fade(pal::kCyan, 0.45f), 9);
        Line(cv, {x, -2}, {x, 290}, 5, pal::kSteelLight);
        Line(cv, {x, -2}, {x, 290}, 1.6f, pal::kIce);
    }
    for (float x : {193.0f, 319.0f}) Line(cv, {x, -2}, {x, 290}, 3, Fade(pal::kAmber, 0.75f));
    Wash(cv, cv.All(), [](V2 p) { return Fade(pal::kInk, 0.6f * Smooth(0.5f, 1.2f, EdgeNorm<2>(p, 512, 288))); });
    return cv.ToImage();
}

// Wind past the helmet: thin streaks pointing away from the middle, clear in the centre.
Image ClipWind(std::uint32_t seed) {
    Canvas cv(512, 288);
    Rng rng(seed);
    const V2 c{256, 144};
    for (int i = 0; i < 110; ++i) {
        const float a = rng.Range(0, 2 * kPi);
        const float r0 = rng.Range(110, 220), r1 = r0 + rng.Range(40, 120);
        const V2 d = Dir(a);
        const V2 p0 = c + V2{d.x * r0 * 1.6f, d.y * r0}, p1 = c + V2{d.x * r1 * 1.6f, d.y * r1};
        Line(cv, p0, p1, rng.Range(1.0f, 2.6f), Fade(pal::kIce, rng.Range(0.25f, 0.7f)));
    }
    return cv.ToImage();
}

// One half of the helmet's visor shell closing over the view: dark steel with a lit seam
// along its edge, which bows away from the middle so the last of the view is a slit.
Image ClipVisor(bool top) {
    Canvas cv(512, 192);
    const auto edgeY = [](float x) {
        const float u = (x - 256) / 256;
        return 184.0f - 28.0f * (1 - u * u);
    };
    // y measured from the shell's back (the top of the top half, the foot of the bottom one).
    const auto back = [top](V2 p) { return top ? p.y : 192 - p.y; };
    const auto shell = [&](V2 p) { return back(p) - edgeY(p.x); };
    const Rgba deep = Hex(0x0A0F16), lit = Hex(0x2C3948);
    Wash(cv, cv.All(), [&](V2 p) {
        const float cover = Clamp01(0.5f - shell(p));
        if (cover <= 0) return Rgba{0, 0, 0, 0};
        Rgba c = Mix(deep, lit, Smooth(0, 150, back(p)));
        c = Mix(c, Hex(0x3A4A5C), 0.35f * Clamp01(1 - std::abs(p.x - 256) / 120) * Smooth(100, 150, back(p)));
        return Fade(c, cover);
    });
    // Panel seams and rivets, then the lit seam along the edge.
    for (float x : {118.0f, 394.0f}) {
        const float dir = x < 256 ? -1.0f : 1.0f;
        const V2 a = top ? V2{x, 8} : V2{x, 184}, b = top ? V2{x + dir * 12, edgeY(x) - 16} : V2{x + dir * 12, 192 - edgeY(x) + 16};
        Line(cv, a, b, 2.5f, Fade(pal::kInk, 0.8f));
        Line(cv, a + V2{1.5f, 0}, b + V2{1.5f, 0}, 1, Fade(pal::kSteelLight, 0.25f));
        for (float k : {0.25f, 0.6f}) Disc(cv, a + (b - a) * k + V2{dir * -9, 0}, 2.2f, Hex(0x5E6E80));
    }
    const auto seam = [&](V2 p) { return std::abs(shell(p) + 5) - 2.0f; };
    Glow(cv, cv.All(), seam, Fade(pal::kCyan, 0.55f), 10);
    FillEveryPixel(cv, cv.All(), seam, Mix(pal::kCyan, pal::kIce, 0.4f));
    return cv.ToImage();
}

Image ClipGlow() {
    Canvas cv(256, 256);
    Wash(cv, cv.All(), [](V2 p) {
        const float t = Clamp01(1 - Len(p - V2{128, 128}) / 126);
        return Fade(pal::kWhite, t * t * t);
    });
    return cv.ToImage();
}

// The studio's emblem: a steel hexagon with the visor's slit across it.
Image ClipLogoMark() {
    Canvas cv(256, 256);
    const V2 c{128, 128};
    const auto hex = Hexagon(c, 104);
    const auto outer = [&](V2 p) { return SdPolygon(p, hex) + 4; };
    Glow(cv, cv.All(), outer, Fade(pal::kCyan, 0.4f), 14);
    Fill(cv, cv.All(), outer, Linear({60, 30}, {190, 230}, Hex(0xE8F0F8), Hex(0x59697A)));
    const auto inner = Hexagon(c, 86);
    Poly(cv, inner, Vertical(40, 216, Hex(0x17283E), Hex(0x070D16)), 4);
    // The slit: a chevron of light.
    const std::vector<V2> slit{{58, 112}, {128, 138}, {198, 112}, {198, 132}, {128, 160}, {58, 132}};
    Glow(cv, Bounds(slit), [&](V2 p) { return SdPolygon(p, slit); }, Fade(pal::kCyan, 0.7f), 12);
    Poly(cv, slit, Vertical(112, 160, pal::kIce, pal::kCyan), 1.5f);
    Line(cv, {78, 86}, {178, 86}, 3, Fade(pal::kSteelLight, 0.6f));
    Line(cv, {92, 188}, {164, 188}, 3, Fade(pal::kAmber, 0.9f));
    return cv.ToImage();
}

// A four-pointed glint that runs along the emblem's rim.
Image ClipGlint() {
    Canvas cv(128, 128);
    const V2 c{64, 64};
    Glow(cv, cv.All(), [&](V2 p) { return SdCircle(p, c, 6); }, Fade(pal::kIce, 0.6f), 30);
    const auto star = Star(c, 4, 60, 7);
    Poly(cv, star, Fade(pal::kWhite, 0.9f));
    Disc(cv, c, 7, pal::kWhite);
    return cv.ToImage();
}

// A line that brightens towards its middle, under the studio's name.
Image ClipLine() {
    Canvas cv(256, 64);
    Wash(cv, cv.All(), [](V2 p) {
        const float along = 1 - std::abs(p.x - 128) / 128;
        const float across = Clamp01(1 - std::abs(p.y - 32) / 5);
        return Fade(Mix(pal::kAmber, Hex(0xFFE8B0), along), along * across);
    });
    return cv.ToImage();
}

Image ClipVignette() {
    Canvas cv(512, 288);
    Wash(cv, cv.All(), [](V2 p) { return Fade(pal::kInk, 0.75f * Smooth(0.55f, 1.2f, EdgeNorm<3>(p, 512, 288))); });
    return cv.ToImage();
}

// ---------------------------------------------------------------- the loading screen

// The rail at dusk as the intro left it, darker so the title and the bar read over it.
Image LoadBackdrop(std::uint32_t seed) {
    Canvas cv(512, 288);
    DuskSky(cv, 176, 110, seed);
    {
        Canvas far(512, 160);
        Skyline(far, 130, 14, 60, 10, 26, Hex(0x3A2E5A), 0.0f, 0.4f, false, seed + 1, 0, 136);
        Skyline(far, 134, 20, 80, 14, 34, Hex(0x1A1834), 0.1f, 0.45f, true, seed + 2, 0, 140);
        const Image layer = far.ToImage();
        // Laid in with the skyline's foot on the horizon.
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 512; ++x) {
                const std::uint8_t* px = &layer.rgba[(static_cast<std::size_t>(y) * 512 + static_cast<std::size_t>(x)) * 4];
                const int ty = y + 176 - 132;
                if (ty < 0 || ty >= 288 || px[3] == 0) continue;
                cv.Blend(x, ty, {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1}, px[3] / 255.0f);
            }
    }
    Wash(cv, {0, 176, 512, 288}, [](V2 p) { return Fade(Hex(0x0A0A16), 0.85f * Smooth(176, 200, p.y)); });
    RailDeck(cv, {256, 180}, 190);
    Wash(cv, cv.All(), [](V2 p) {
        const float edge = 0.6f * Smooth(0.6f, 1.15f, EdgeNorm<3>(p, 512, 288));
        return Fade(pal::kInk, std::max(edge, 0.25f));
    });
    return cv.ToImage();
}

float LoadBarShape(V2 p) { return SdBox(p, {128, 64}, {120, 50}, 50); }

Image LoadBarBack() {
    Canvas cv(256, 128);
    Fill(cv, cv.All(), [](V2 p) { return LoadBarShape(p - V2{0, 4}); }, Fade(pal::kInk, 0.5f), 6);
    Fill(cv, cv.All(), LoadBarShape, Vertical(14, 114, Hex(0x03070D, 0.96f), Hex(0x15243A, 0.96f)));
    // Ticks along the groove, like the visor's range markings.
    for (float x = 44; x <= 212; x += 12) Line(cv, {x, 88}, {x, 100}, 2, Fade(pal::kSteel, 0.7f));
    Outline(cv, cv.All(), LoadBarShape, 4, Vertical(14, 114, pal::kSteelLight, pal::kSteelDark));
    Outline(cv, cv.All(), [](V2 p) { return LoadBarShape(p) + 6; }, 1.5f, Fade(pal::kCyan, 0.35f));
    return cv.ToImage();
}

Image LoadBarFill() {
    Canvas cv(256, 128);
    Glow(cv, cv.All(), LoadBarShape, Fade(pal::kCyan, 0.35f), 8);
    Fill(cv, cv.All(), LoadBarShape, Vertical(14, 114, Hex(0x8AF4FF), Hex(0x0A6E9C)));
    // Slanted bands give the bar its run.
    Wash(cv, cv.All(), [](V2 p) {
        if (LoadBarShape(p) > -1) return Rgba{0, 0, 0, 0};
        const float band = Fract((p.x + p.y * 0.6f) / 28.0f);
        return Fade(pal::kWhite, 0.16f * Smooth(0.45f, 0.55f, band) * (1 - Smooth(0.9f, 1.0f, band)));
    });
    Fill(cv, cv.All(), [](V2 p) { return std::max(LoadBarShape(p) + 8, p.y - 52); }, Fade(pal::kWhite, 0.25f));
    Outline(cv, cv.All(), LoadBarShape, 3, Fade(pal::kIce, 0.9f));
    return cv.ToImage();
}

// The bar's leading edge: a hot spark.
Image LoadBarHead() {
    Canvas cv(128, 128);
    const V2 c{64, 64};
    Glow(cv, cv.All(), [&](V2 p) { return SdCircle(p, c, 14); }, Fade(pal::kCyan, 0.7f), 44);
    Poly(cv, Star(c, 4, 50, 6), Fade(pal::kIce, 0.85f));
    Disc(cv, c, 15, Radial(c, 15, pal::kWhite, pal::kIce));
    return cv.ToImage();
}

// Two chevrons pointing on, for the skip button.
Image UiSkipArrow() {
    Canvas cv(128, 128);
    for (float x : {34.0f, 70.0f}) {
        const std::vector<V2> chevron{{x, 26}, {x + 16, 26}, {x + 46, 64}, {x + 16, 102}, {x, 102}, {x + 30, 64}};
        Glow(cv, Bounds(chevron), [&](V2 p) { return SdPolygon(p, chevron); }, Fade(pal::kCyan, 0.45f), 6);
        Poly(cv, chevron, Vertical(26, 102, pal::kIce, pal::kCyan), 2);
    }
    return cv.ToImage();
}

}  // namespace

void AddVideoPictures(const std::function<void(std::string, PictureMaker)>& add) {
    add("clip_sky", ClipSky);
    add("clip_city_far", ClipCityFar);
    add("clip_city_near", ClipCityNear);
    add("clip_track", [](std::uint32_t) { return ClipTrack(); });
    add("clip_rooftop", ClipRooftop);
    add("clip_rail_below", ClipRailBelow);
    add("clip_wind", ClipWind);
    add("clip_visor_top", [](std::uint32_t) { return ClipVisor(true); });
    add("clip_visor_bottom", [](std::uint32_t) { return ClipVisor(false); });
    add("clip_glow", [](std::uint32_t) { return ClipGlow(); });
    add("clip_logo_mark", [](std::uint32_t) { return ClipLogoMark(); });
    add("clip_glint", [](std::uint32_t) { return ClipGlint(); });
    add("clip_line", [](std::uint32_t) { return ClipLine(); });
    add("clip_vignette", [](std::uint32_t) { return ClipVignette(); });
    add("load_backdrop", LoadBackdrop);
    add("load_bar_back", [](std::uint32_t) { return LoadBarBack(); });
    add("load_bar_fill", [](std::uint32_t) { return LoadBarFill(); });
    add("load_bar_head", [](std::uint32_t) { return LoadBarHead(); });
    add("ui_skip_arrow", [](std::uint32_t) { return UiSkipArrow(); });
}

}  // namespace fe
