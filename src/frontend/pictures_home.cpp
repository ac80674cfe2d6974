// The home screen's pictures. The icons share one look so the hub reads as one set: a
// light silhouette on a dark rim (it must read on the bright buttons and on the dark
// panels alike), a drop shadow and a soft halo in the icon's own accent colour.
#include "frontend/pictures_home.h"

#include "frontend/picture_kit.h"

namespace fe {
namespace {

using namespace kit;

// Everything inside the rim is dark, so holes in a shape (the gear's) read as holes.
template <class D, class P>
void Emblem(Canvas& cv, const D& shape, const P& fill, Rgba halo, float rim = 4.0f) {
    const auto rimmed = [&](V2 p) { return shape(p) - rim; };
    Glow(cv, cv.All(), rimmed, Fade(halo, 0.42f), 12);
    Fill(cv, cv.All(), [&](V2 p) { return rimmed(p - V2{0, 3}); }, Fade(pal::kInk, 0.5f), 4);
    Fill(cv, cv.All(), rimmed, Fade(Hex(0x06101C), 0.94f));
    Fill(cv, cv.All(), shape, fill);
}

// Polished metal lit from the top left.
Paint Metal(float y0, float y1) { return Linear({30, y0}, {70, y1}, pal::kWhite, Hex(0x8FA3B6)); }

// A line through `pts` as one distance.
float SdPath(V2 p, const std::vector<V2>& pts, float r) {
    float d = 1e9f;
    for (std::size_t i = 1; i < pts.size(); ++i) d = std::min(d, SdSegment(p, pts[i - 1], pts[i], r));
    return d;
}

// A four-pointed glint.
void Twinkle(Canvas& cv, V2 c, float s) {
    const auto pts = Star(c, 4, s, s * 0.28f);
    Glow(cv, Bounds(pts), [&](V2 p) { return SdPolygon(p, pts); }, Fade(pal::kIce, 0.5f), 5);
    Poly(cv, pts, pal::kWhite);
}

// ---------------------------------------------------------------- icons

Image IconGuns() {
    Canvas cv(128, 128);
    const std::vector<V2> grip{{31, 54}, {57, 54}, {51, 100}, {25, 97}};
    const auto gun = [&](V2 p) {
        const float guard = std::max(std::abs(SdCircle(p, {68, 62}, 11)) - 3.5f, 62 - p.y);
        return std::min({SdBox(p, {66, 42}, {42, 12}, 4),  // slide
                         SdBox(p, {100, 28}, {3.5f, 4}, 1.5f),  // front sight
                         SdBox(p, {30, 29}, {4, 3}, 1),  // rear sight
                         SdBox(p, {74, 58}, {28, 5}, 2),  // frame under the barrel
                         SdPolygon(p, grip) - 4, guard});
    };
    Emblem(cv, gun, Metal(28, 104), pal::kCyan);
    // The slide's top light, its grip serrations and the seam above the frame.
    Line(cv, {30, 32.5f}, {104, 32.5f}, 2, Fade(pal::kWhite, 0.85f));
    for (float x : {33.0f, 39.0f, 45.0f}) Line(cv, {x, 35}, {x, 50}, 2.5f, Fade(pal::kSteel, 0.9f));
    Line(cv, {30, 54.5f}, {106, 54.5f}, 2, Fade(pal::kSteelDark, 0.85f));
    Line(cv, {62, 59}, {61, 68}, 4.5f, Fade(pal::kSteelDark, 0.95f));  // the trigger
    // A lit strip along the slide: the game's guns carry the visor's cyan.
    const auto strip = [](V2 p) { return SdSegment(p, {56, 46.5f}, {101, 46.5f}, 1.8f); };
    Glow(cv, Around({78, 46}, 26, 6), strip, Fade(pal::kCyan, 0.6f), 5);
    Fill(cv, Around({78, 46}, 26, 6), strip, Mix(pal::kCyan, pal::kIce, 0.4f));
    // Grip panel with crossed texture.
    const std::vector<V2> panel{{35, 62}, {53, 62}, {49, 92}, {31, 90}};
    Poly(cv, panel, Vertical(62, 92, Hex(0x3A4A5C), Hex(0x1C2632)), 2);
    for (float y = 66; y < 90; y += 6) Line(cv, {34, y + 2}, {51, y - 1}, 1.2f, Fade(pal::kSteelLight, 0.45f));
    return cv.ToImage();
}

Image IconCards() {
    Canvas cv(128, 128);
    const V2 pivot{64, 110};
    const V2 half{19, 28};
    struct Pose {
        V2 c;
        float angle;
    };
    const auto pose = [&](float a) { return Pose{pivot + Rotate({0, -44}, a), a}; };
    const auto local = [](V2 p, const Pose& k) { return Rotate(p - k.c, -k.angle); };
    // The two backs first, fanned out, then the prize card in front.
    for (float a : {-0.5f, 0.5f}) {
        const Pose k = pose(a);
        const auto card = [&](V2 p) { return SdBox(local(p, k), {0, 0}, half, 5); };
        Emblem(cv, card, [&](V2 p) { return Mix(Hex(0x3A8CC0), Hex(0x123052), Clamp01((local(p, k).y + 28) / 56)); },
               pal::kCyan);
        Outline(cv, cv.All(), [&](V2 p) { return card(p) + 5; }, 1.8f, Fade(pal::kCyan, 0.9f));
        const auto hex = Hexagon({0, 0}, 9);
        Fill(cv, cv.All(), [&](V2 p) { return std::abs(SdPolygon(local(p, k), hex)) - 1.5f; }, pal::kCyan);
    }
    const Pose front = pose(0);
    const auto card = [&](V2 p) { return SdBox(local(p, front), {0, 0}, half, 5); };
    Emblem(cv, card, Linear({50, 36}, {78, 92}, pal::kGoldLight, pal::kGold), pal::kAmber);
    Outline(cv, cv.All(), [&](V2 p) { return card(p) + 5; }, 1.8f, Fade(pal::kGoldDark, 0.9f));
    const V2 g = front.c;
    const std::vector<V2> gem{g + V2{0, -15}, g + V2{12, 0}, g + V2{0, 15}, g + V2{-12, 0}};
    Glow(cv, Bounds(gem), [&](V2 p) { return SdPolygon(p, gem); }, Fade(pal::kWhite, 0.5f), 6);
    Poly(cv, gem, Linear(g + V2{-8, -10}, g + V2{8, 12}, pal::kIce, pal::kCyanDeep));
    Poly(cv, {g + V2{0, -15}, g + V2{12, 0}, g}, Fade(pal::kWhite, 0.55f));  // a facet catching the light
    Outline(cv, Bounds(gem), [&](V2 p) { return SdPolygon(p, gem); }, 1.5f, Hex(0x06405E));
    return cv.ToImage();
}

Image IconVideo() {
    Canvas cv(128, 128);
    const std::vector<V2> neck{{56, 88}, {72, 88}, {77, 101}, {51, 101}};
    const auto monitor = [&](V2 p) {
        return std::min({SdBox(p, {64, 55}, {46, 33}, 9), SdPolygon(p, neck), SdBox(p, {64, 103}, {24, 4}, 3)});
    };
    Emblem(cv, monitor, Metal(22, 108), pal::kCyan);
    // The glass: dark, with faint scan lines and a sheen across one corner.
    const auto glass = [](V2 p) { return SdBox(p, {64, 55}, {38, 25}, 5); };
    Fill(cv, cv.All(), glass, Vertical(30, 80, Hex(0x123A5C), Hex(0x050E1A)));
    Wash(cv, Around({64, 55}, 38, 25), [&](V2 p) {
        if (glass(p) > -1) return Rgba{0, 0, 0, 0};
        const float scan = std::sin(p.y * 1.4f) > 0.6f ? 0.06f : 0.0f;
        const float sheen = (p.x + p.y * 1.3f < 96) ? 0.12f : 0.0f;
        return Fade(pal::kIce, scan + sheen);
    });
    const std::vector<V2> play{{55, 41}, {55, 69}, {80, 55}};
    Glow(cv, Bounds(play), [&](V2 p) { return SdPolygon(p, play) - 2; }, Fade(pal::kOrange, 0.6f), 9);
    Poly(cv, play, Vertical(41, 69, Hex(0xFFE6A8), pal::kOrange), 2);
    Disc(cv, {98, 82}, 2.2f, Hex(0x5CFF9C));  // power light
    return cv.ToImage();
}

Image IconSettings() {
    Canvas cv(128, 128);
    const V2 c{64, 64};
    constexpr int kTeeth = 8;
    const auto gear = [&](V2 p) {
        const V2 q = p - c;
        const float step = 2 * kPi / F(kTeeth);
        const float k = std::round(std::atan2(q.y, q.x) / step);
        const float tooth = SdBox(Rotate(q, -k * step), {38, 0}, {8, 8.5f}, 2.5f);
        return std::max(std::min(SdCircle(p, c, 33), tooth), 14 - Len(q));
    };
    Emblem(cv, gear, Linear({30, 26}, {98, 102}, pal::kWhite, Hex(0x7E93A8)), pal::kCyan);
    // A machined groove with a lit ring in it, and a bevel round the hole.
    Outline(cv, cv.All(), [&](V2 p) { return SdCircle(p, c, 24); }, 6, Fade(Hex(0x2A3A4C), 0.9f));
    const auto ring = [&](V2 p) { return std::abs(SdCircle(p, c, 24)) - 1.6f; };
    Glow(cv, cv.All(), ring, Fade(pal::kCyan, 0.7f), 4);
    Fill(cv, cv.All(), ring, Mix(pal::kCyan, pal::kIce, 0.3f));
    Outline(cv, cv.All(), [&](V2 p) { return SdCircle(p, c, 15.5f); }, 2, Vertical(48, 80, pal::kSteel, pal::kWhite));
    return cv.ToImage();
}

Image IconSupport() {
    Canvas cv(128, 128);
    const std::vector<V2> tail{{38, 76}, {62, 80}, {29, 104}};
    const auto bubble = [&](V2 p) { return std::min(SdBox(p, {64, 53}, {44, 32}, 20), SdPolygon(p, tail) - 2); };
    Emblem(cv, bubble, Vertical(20, 106, pal::kWhite, Hex(0x8EDDF2)), pal::kCyan);
    Outline(cv, cv.All(), [&](V2 p) { return SdBox(p, {64, 53}, {39, 27}, 16); }, 1.5f, Fade(pal::kCyanDeep, 0.35f));
    // The question mark: a hook over a short stem, then the dot.
    std::vector<V2> hook;
    for (int i = 0; i <= 24; ++i) hook.push_back(V2{64, 44} + Dir(kPi + (kPi + 0.9f) * F(i) / 24.0f) * 11.0f);
    hook.push_back({64, 59});
    hook.push_back({64, 63});
    const Rgba ink = Hex(0x0B2A48);
    Fill(cv, Around({64, 50}, 20, 22), [&](V2 p) { return SdPath(p, hook, 4.5f); }, ink);
    Disc(cv, {64, 74}, 5.5f, ink);
    return cv.ToImage();
}

Image IconStar() {
    Canvas cv(128, 128);
    const V2 c{64, 69};
    const auto star = Star(c, 5, 45, 19);
    const auto shape = [&](V2 p) { return SdPolygon(p, star) - 3; };
    // Cut into facets: each point has a lit and a shaded half.
    const Paint faceted = [&](V2 p) {
        const float a = std::atan2(p.y - c.y, p.x - c.x) + kPi / 2;
        const int facet = static_cast<int>(std::floor(a / (kPi / 5) + 20.0f)) % 2;
        const Rgba lit = Mix(pal::kGoldLight, pal::kWhite, 0.25f), shaded = pal::kGold;
        return Shade(facet == 0 ? lit : shaded, 1.0f - 0.18f * Clamp01(Len(p - c) / 45));
    };
    Emblem(cv, shape, faceted, pal::kAmber);
    Outline(cv, Bounds(star), [&](V2 p) { return SdPolygon(p, star) + 2; }, 1.2f, Fade(pal::kGoldDark, 0.6f));
    Twinkle(cv, {104, 26}, 11);
    Twinkle(cv, {22, 30}, 7);
    return cv.ToImage();
}

Image BadgeExclaim() {
    Canvas cv(128, 128);
    const V2 c{64, 64};
    Glow(cv, cv.All(), [&](V2 p) { return SdCircle(p, c, 50); }, Fade(pal::kRed, 0.45f), 12);
    Disc(cv, c + V2{0, 3}, 51, Fade(pal::kInk, 0.5f));
    Disc(cv, c, 50, pal::kWhite);
    Disc(cv, c, 44, Radial({50, 44}, 72, Hex(0xFF9A3C), Hex(0xC8142A)));
    Fill(cv, cv.All(), [&](V2 p) { return std::max(SdCircle(p, c, 41), p.y - 52); }, Fade(pal::kWhite, 0.16f));
    const std::vector<V2> bar{{57, 30}, {71, 30}, {67, 74}, {61, 74}};
    Poly(cv, bar, Fade(Hex(0x6A0A12), 0.5f), 4);  // shadow, offset below
    Poly(cv, bar, pal::kWhite, 3);
    Disc(cv, {64, 91}, 7.5f, Fade(Hex(0x6A0A12), 0.5f));
    Disc(cv, {64, 89}, 7, pal::kWhite);
    return cv.ToImage();
}

// Plain white: the dim layer gets its colour from the image's tint.
Image UiDim() {
    Canvas cv(64, 64);
    Wash(cv, cv.All(), [](V2) { return pal::kWhite; });
    return cv.ToImage();
}

// ---------------------------------------------------------------- the city at dusk

Image HomeBackground(std::uint32_t seed) {
    constexpr float kW = 512, kH = 288, kHorizon = 198;
    Canvas cv(512, 288);
    Rng rng(seed);
    const Rgba dusk = Hex(0xF08850);
    // Night overhead, violet lower down, the last of the sun at the horizon.
    Wash(cv, cv.All(), [&](V2 p) {
        if (p.y > kHorizon) return Mix(Hex(0x140E22), Hex(0x06070D), Smooth(kHorizon, kH, p.y));
        const float t = p.y / kHorizon;
        Rgba sky = Mix(Hex(0x050A1C), Hex(0x1A2452), Smooth(0.0f, 0.55f, t));
        sky = Mix(sky, Hex(0x5C2C62), Smooth(0.45f, 0.86f, t));
        sky = Mix(sky, dusk, Smooth(0.78f, 1.0f, t));
        return Mix(sky, Hex(0xFFD08A), 0.8f * Smooth(0.96f, 1.0f, t));
    });
    for (int i = 0; i < 90; ++i) {
        const V2 at{rng.Range(0, kW), rng.Range(0, 120)};
        Disc(cv, at, rng.Range(0.45f, 1.2f), Fade(pal::kIce, rng.Range(0.25f, 0.9f) * (1 - at.y / 140)));
    }
    // Long thin clouds, lit orange from below as they near the horizon.
    Wash(cv, {0, 70, kW, kHorizon}, [&](V2 p) {
        const float n = Fbm({p.x * 0.006f, p.y * 0.055f}, seed + 3, 4);
        const float band = Smooth(70, 120, p.y) * (1 - Smooth(170, kHorizon, p.y));
        const float density = Smooth(0.5f, 0.7f, n) * band;
        return Fade(Mix(Hex(0x3A2C5A), Hex(0xF3A070), Smooth(100, 180, p.y)), 0.75f * density);
    });
    // The sun has just set behind the middle of the city.
    Wash(cv, {0, 0, kW, kHorizon + 6}, [&](V2 p) {
        const float d = Len({(p.x - 256) / 1.8f, (p.y - kHorizon) * 1.4f});
        const float t = Clamp01(1 - d / 190);
        return Fade(Hex(0xFFB070), 0.55f * t * t);
    });

    // Three rows of towers, far to near: the far ones fade into the haze, the nearer ones
    // are darker, taller and lit. The track's corridor in the middle stays low.
    struct Row {
        Rgba body;
        float minH, maxH, minW, maxW, windows;
    };
    const std::array<Row, 3> rows{{
        {Hex(0x3A2E5A), 16, 70, 10, 26, 0.0f},
        {Hex(0x1C1A36), 30, 96, 16, 38, 0.12f},
        {Hex(0x0A0C18), 44, 128, 22, 50, 0.24f},
    }};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        float x = rng.Range(-20, 0);
        while (x < kW) {
            const float w = rng.Range(row.minW, row.maxW);
            const float fromTrack = std::abs(x + w * 0.5f - 256) / 256;
            const float lift = r == 0 ? 1.0f : Smooth(0.12f, 0.5f, fromTrack) * 0.8f + 0.2f;
            const float top = kHorizon - rng.Range(row.minH, row.maxH) * lift;
            const float x0 = x, x1 = x + w;
            Rect(cv, {(x0 + x1) * 0.5f, (top + kHorizon + 6) * 0.5f}, {w * 0.5f, (kHorizon + 6 - top) * 0.5f}, 0, row.body);
            // Stepped crowns and masts on some.
            if (rng.Uniform() < 0.35f) {
                const float cw = w * rng.Range(0.3f, 0.6f), ch = rng.Range(6, 16);
                Rect(cv, {(x0 + x1) * 0.5f, top - ch * 0.5f + 0.5f}, {cw * 0.5f, ch * 0.5f}, 0, row.body);
                if (r > 0 && rng.Uniform() < 0.6f) {
                    const V2 tip{(x0 + x1) * 0.5f, top - ch - rng.Range(8, 22)};
                    Line(cv, {tip.x, top - ch}, tip, 1.2f, row.body);
                    Glow(cv, Around(tip, 2), [&](V2 p) { return SdCircle(p, tip, 1.2f); }, Fade(pal::kRed, 0.6f), 6);
                    Disc(cv, tip, 1.3f, Hex(0xFF5A5A));
                }
            }
            if (r == 0) {
                // Haze: the far row takes on the sky's colour towards the horizon.
                Wash(cv, {x0, top, x1, kHorizon + 6}, [&](V2 p) { return Fade(dusk, 0.35f * Smooth(top, kHorizon, p.y)); });
            } else {
                // Sunset catches the edge that faces the middle.
                const float edge = x0 + w * 0.5f < 256 ? x1 - 0.75f : x0 + 0.75f;
                Line(cv, {edge, top + 1}, {edge, kHorizon}, 1.5f, Fade(dusk, r == 1 ? 0.45f : 0.3f));
                for (float wy = top + 5; wy < kHorizon - 3; wy += 6)
                    for (float wx = x0 + 3; wx < x1 - 4; wx += 5)
                        if (rng.Uniform() < row.windows) {
                            const bool warm = rng.Uniform() < 0.7f;
                            const Rgba lit = warm ? Hex(0xFFC46A) : Hex(0x7FE8FF);
                            Rect(cv, {wx + 1.25f, wy + 1.5f}, {1.25f, 1.5f}, 0, Fade(lit, r == 1 ? 0.6f : 0.9f));
                        }
            }
            x += w + rng.Range(r == 0 ? 0.0f : 2.0f, 8);
        }
    }
    // A band of light where the city meets the glow.
    Wash(cv, {0, kHorizon - 14, kW, kHorizon + 10}, [&](V2 p) {
        return Fade(dusk, 0.35f * (1 - Smooth(0, 12, std::abs(p.y - kHorizon - 2))));
    });

    // Low roofs below the horizon, the nearest city, under a haze.
    for (float x = rng.Range(-30, 0); x < kW;) {
        const float w = rng.Range(28, 70), top = kHorizon + rng.Range(5, 36);
        const float x0 = x, x1 = x + w;
        Rect(cv, {(x0 + x1) * 0.5f, (top + kH) * 0.5f}, {w * 0.5f, (kH - top) * 0.5f}, 0, Hex(0x0C0E1C));
        Line(cv, {x0, top}, {x1, top}, 1.2f, Fade(dusk, 0.3f));
        for (float wy = top + 5; wy < kH - 3; wy += 7)
            for (float wx = x0 + 4; wx < x1 - 4; wx += 6)
                if (rng.Uniform() < 0.07f) Rect(cv, {wx + 1.5f, wy + 1.5f}, {1.5f, 1.5f}, 0, Fade(Hex(0xFFB45A), 0.7f));
        x += w + rng.Range(1, 10);
    }
    Wash(cv, {0, kHorizon, kW, kH}, [&](V2 p) { return Fade(Hex(0x3A2A4A), 0.45f * (1 - Smooth(kHorizon, kHorizon + 60, p.y))); });

    // The elevated track runs out of the city towards the viewer, lamps along its sides.
    Poly(cv, {{248, kHorizon + 4}, {264, kHorizon + 4}, {420, kH}, {92, kH}}, Vertical(kHorizon, kH, Hex(0x101426), Hex(0x080A12)));
    for (int k = 1; k <= 14; ++k) {
        const float t = F(k) / 14.0f;
        const float y = kHorizon + 4 + (kH - kHorizon - 4) * t * t;
        const float half = 6 + 150 * t * t;
        Line(cv, {256 - half, y}, {256 + half, y}, 1 + 4 * t, Hex(0x1E2436));
    }
    for (float side : {-1.0f, 1.0f}) {
        const V2 far{256 + side * 6, kHorizon + 4}, near{256 + side * 156, kH};
        Line(cv, far, near, 4, pal::kSteelLight);
        Line(cv, far, near, 1.2f, pal::kCyan);
        for (int k = 1; k <= 6; ++k) {
            const float t = F(k) / 6.0f;
            const V2 lamp = far + (near - far + V2{side * 40, 0}) * (t * t) + V2{side * 8 * t, 0};
            const float r = 0.8f + 2.2f * t;
            Glow(cv, Around(lamp, r), [&](V2 p) { return SdCircle(p, lamp, r); }, Fade(pal::kAmber, 0.45f), 4 + 10 * t);
            Disc(cv, lamp, r, Hex(0xFFE2A0));
        }
    }
    Wash(cv, cv.All(), [](V2 p) { return Fade(pal::kInk, 0.55f * Smooth(0.7f, 1.15f, EdgeNorm<3>(p, kW, kH))); });
    return cv.ToImage();
}

}  // namespace

void AddHomePictures(const std::function<void(std::string, PictureMaker)>& add) {
    add("home_background", HomeBackground);
    add("icon_guns", [](std::uint32_t) { return IconGuns(); });
    add("icon_cards", [](std::uint32_t) { return IconCards(); });
    add("icon_video", [](std::uint32_t) { return IconVideo(); });
    add("icon_settings", [](std::uint32_t) { return IconSettings(); });
    add("icon_support", [](std::uint32_t) { return IconSupport(); });
    add("icon_star", [](std::uint32_t) { return IconStar(); });
    add("badge_exclaim", [](std::uint32_t) { return BadgeExclaim(); });
    add("ui_dim", [](std::uint32_t) { return UiDim(); });
}

}  // namespace fe
