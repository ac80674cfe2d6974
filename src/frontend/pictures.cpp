// Every picture of the game, drawn from shapes at start-up. Shapes are signed distance
// functions filled with one pixel of anti-aliasing; colours come from one palette so
// the whole game reads as the inside of the same helmet.
#include "frontend/media.h"
#include "frontend/picture_kit.h"
#include "frontend/pictures_controls.h"
#include "frontend/pictures_guns.h"
#include "frontend/pictures_home.h"
#include "frontend/pictures_hud.h"
#include "frontend/pictures_props.h"
#include "frontend/pictures_rewards.h"
#include "frontend/pictures_video.h"
#include "platform/core/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <mutex>
#include <numbers>
#include <set>
#include <span>
#include <type_traits>
#include <utility>

namespace fe {
namespace {

using namespace kit;

// One straight piece of a crack. DrawSegs adds its own widening to width, so the same list can be
// drawn twice: wide and faint first, then thin and bright.
struct Seg {
    V2 a, b;
    float width;
};

// Cracks wander out from an impact point, thinning and sometimes forking.
std::vector<Seg> CrackPaths(V2 origin, int arms, float reach, float width, Rng& rng) {
    // An arm still to be followed: the point it has reached, its heading, its present width, the
    // length it may still run and how many forks lie between it and the impact.
    struct Arm {
        V2 p;
        float angle, width, left;
        int depth;
    };
    std::vector<Arm> todo;
    // The arms are spread evenly from a random start, then each is turned by up to 0.3 radians.
    // With five arms the spacing is 1.26, so neighbours stay at least 0.66 apart; with eleven it
    // is 0.57, and two may run together.
    const float start = rng.Range(0, 2 * kPi);
    for (int i = 0; i < arms; ++i)
        todo.push_back({origin, start + 2 * kPi * F(i) / F(arms) + rng.Range(-0.3f, 0.3f), width,
                        reach * rng.Range(0.55f, 1.0f), 0});
    std::vector<Seg> segs;
    while (!todo.empty()) {
        // The arm is copied out before it is popped, because a fork pushed below may move the
        // vector's storage. The list works as a stack: forks are followed before older arms. They
        // share one rng, so a change of order changes the cracks that come later.
        Arm a = todo.back();
        todo.pop_back();
        // An arm ends when its length is used up or it gets too thin. In Helmet (reach 150, width
        // 2.4) a main arm runs out of length first: 19 steps of at least 8 use it up, and it is
        // then still 0.9 wide. Length is checked before the step, so the last step may overshoot
        // by up to 18.
        while (a.left > 0 && a.width > 0.4f) {
            const float step = rng.Range(8.0f, 18.0f);
            a.angle += rng.Range(-0.25f, 0.25f);  // glass breaks in nearly straight runs
            const V2 q = a.p + Dir(a.angle) * step;
            segs.push_back({a.p, q, a.width});
            a.p = q;
            a.left -= step;
            a.width *= 0.95f;
            // The depth limit keeps the work finite: an arm may fork, its fork may fork, and that
            // one may not. A fork turns 0.5 to 0.9 radians to either side and gets three quarters
            // of the width and 0.6 of the length left, while its parent runs on. One made at the
            // very end of its parent has no length and draws nothing.
            if (a.depth < 2 && rng.Uniform() < 0.1f)
                todo.push_back({a.p, a.angle + rng.Range(0.5f, 0.9f) * (rng.Uniform() < 0.5f ? -1.0f : 1.0f),
                                a.width * 0.75f, a.left * 0.6f, a.depth + 1});
        }
    }
    return segs;
}

// Broken rings around an impact, the second shape glass takes.
std::vector<Seg> CrackRings(V2 origin, std::initializer_list<float> radii, float width, Rng& rng) {
    std::vector<Seg> segs;
    for (float r : radii) {
        // Larger rings get more corners, so a piece stays about 18 pixels long: radius 24 gives 8
        // steps, 52 gives 18 and 88 gives 30. The lower limit keeps a small ring from becoming a
        // triangle.
        const int steps = std::max(8, static_cast<int>(r * 0.35f));
        V2 prev{};
        bool drawing = false;
        for (int i = 0; i <= steps; ++i) {
            const float a = 2 * kPi * F(i) / F(steps);
            const V2 p = origin + Dir(a) * (r * rng.Range(0.9f, 1.1f));
            // Drawing starts false, so the first point only sets prev and no line runs in from the
            // picture's corner. After that a piece appears with a chance of 0.75 x 0.8 = 0.6. The
            // last step comes back to the first angle with its own jitter, so a ring need not
            // close exactly.
            if (drawing && rng.Uniform() < 0.8f) segs.push_back({prev, p, width});
            drawing = rng.Uniform() < 0.75f;
            prev = p;
        }
    }
    return segs;
}

template <class P>
void DrawSegs(Canvas& cv, const std::vector<Seg>& segs, float widen, const P& paint) {
    // Callers use a positive widen for a faint halo and 0 for the crack itself.
    for (const Seg& s : segs) Line(cv, s.a, s.b, s.width + widen, paint);
}

// A part of a figure (gun, soldier, vehicle): a shape with its own paint.
struct Part {
    std::function<float(V2)> dist;
    // Must hold the whole shape. DrawFigure looks for a part only in and near its box, so a box
    // that is too small cuts off the part or its outline.
    Box box;
    Paint paint;
};

Part PBox(V2 c, V2 half, float r, Paint paint) {
    // The half sizes count from the centre, so {70, 7} is a bar of 140 by 14. The shape is
    // captured by value, here and in the helpers below, because the part outlives this call.
    return {[=](V2 p) { return SdBox(p, c, half, r); }, Around(c, half.x, half.y), std::move(paint)};
}
Part PSeg(V2 a, V2 b, float r, Paint paint) {
    // r is a radius, not a width: a leg from (52, 160) to (50, 234) with r 10 is 20 across, and
    // its box runs from x 40 to 62 and y 150 to 244.
    return {[=](V2 p) { return SdSegment(p, a, b, r); }, Union(Around(a, r), Around(b, r)), std::move(paint)};
}
Part PCircle(V2 c, float r, Paint paint) {
    return {[=](V2 p) { return SdCircle(p, c, r); }, Around(c, r), std::move(paint)};
}
Part PEllipse(V2 c, V2 r, Paint paint) {
    return {[=](V2 p) { return SdEllipse(p, c, r); }, Around(c, r.x, r.y), std::move(paint)};
}
Part PPoly(std::vector<V2> pts, float round, Paint paint) {
    // The box is worked out first, because the return below moves pts into the shape. Taking round
    // off the distance pushes the edge outward and rounds the corners, so the part is larger than
    // its points: a grip given from x 58 to 114 with round 4 covers 54 to 118.
    const Box b = Bounds(pts).Grow(round);
    return {[pts = std::move(pts), round](V2 p) { return SdPolygon(p, pts) - round; }, b, std::move(paint)};
}
// The lower half of a ring: trigger guards.
Part PGuard(V2 c, float r, float width, Paint paint) {
    return {[=](V2 p) { return std::max(std::abs(Len(p - c) - r) - width * 0.5f, c.y - 2.0f - p.y); },
            Around(c, r + width), std::move(paint)};
}

// A part moved and scaled (the second pistol of a pair, a kneeling body); its paint
// stays in picture coordinates so patterns run on across copies.
Part Moved(const Part& part, V2 offset, float scale = 1.0f) {
    // A copy, since the new shape may outlive the part it was made from.
    auto d = part.dist;
    // The point is taken back into the old part's coordinates, and the distance is scaled up again
    // so that it still counts pixels; without that, outlines and soft edges would change width
    // with the scale. Scaling is about the picture's origin, before the offset: a centre at (126,
    // 45) with scale 0.8 and offset (6, 0) lands at (106.8, 36).
    return {[=](V2 p) { return d((p - offset) * (1.0f / scale)) * scale; },
            {part.box.x0 * scale + offset.x, part.box.y0 * scale + offset.y, part.box.x1 * scale + offset.x,
             part.box.y1 * scale + offset.y},
            part.paint};
}

// Parts in order over one dark silhouette outline, so figures read on any background.
void DrawFigure(Canvas& cv, const std::vector<Part>& parts, float outline, Rgba outlineColour) {
    if (outline > 0) {
        // With an outline the list must not be empty, since its first part is read here.
        Box all = parts.front().box;
        for (const Part& p : parts) all = Union(all, p.box);
        Fill(cv, all.Grow(outline), [&](V2 q) {
            // The nearest part decides, which joins them into one silhouette, and taking outline
            // off makes it larger all round. A part whose box is more than outline + 2 pixels away
            // cannot reach this pixel and is passed over. If none is near, d stays huge and
            // nothing is painted.
            float d = 1e9f;
            for (const Part& p : parts)
                if (q.x >= p.box.x0 - outline - 2 && q.x <= p.box.x1 + outline + 2 && q.y >= p.box.y0 - outline - 2 &&
                    q.y <= p.box.y1 + outline + 2)
                    d = std::min(d, p.dist(q));
            return d - outline;
        }, outlineColour);
    }
    // Later parts cover earlier ones, so part lists run from back to front. The outline is already
    // underneath, so no dark line shows where two parts meet.
    for (const Part& p : parts) Fill(cv, p.box, p.dist, p.paint);
}

// ---------------------------------------------------------------- helmet

enum class HelmetLook { Normal, Broken, Idle };

// The helpers opening (negative on the glass) and frame (negative on the shell) place the layers
// that follow the visor's edge. Steel comes first, then bevel, vents, rim and lamps, and last the
// cracks or the darkened glass. The seed affects only the cracks of the broken look.
Image Helmet(HelmetLook look, std::uint32_t seed) {
    Canvas cv(512, 288);
    const V2 c{256, 146};
    const auto opening = [&](V2 p) {
        const float visor = SdBox(p, c, {226, 112}, 64);
        // The breathing unit pushes up into the bottom of the visor.
        const float chin = SdBox(p, {256, 266}, {74, 26}, 20);
        // Cuts the chin out of the visor. The glass spans y 34 to 258, and the chin takes away
        // what lies below y 240 between x 182 and 330, so the status strip at y 250 sits on the
        // shell.
        return std::max(visor, -chin);
    };
    const auto frame = [&](V2 p) { return -opening(p); };
    const bool idle = look == HelmetLook::Idle;
    // One shell for all three looks, so swapping between them changes only what should.
    constexpr std::uint32_t kShell = media::NameSeed("helmet");

    Fill(cv, cv.All(), frame, [&](V2 p) {
        const float brushed = Fbm({p.x * 0.015f, p.y * 0.25f}, kShell, 3);
        return Shade(Mix(Hex(0x33404D), Hex(0x12181F), p.y / 288.0f), 0.82f + 0.36f * brushed);
    });
    // A bevel of lighter steel around the glass, lit from above.
    Fill(cv, cv.All(), [&](V2 p) { return std::abs(frame(p) - 5.0f) - 4.5f; },
         Vertical(0, 288, Hex(0x6D8093), Hex(0x2A3541)));
    // Vents in the lower corners of the shell.
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 3; ++i) {
            // The two sides mirror each other about x 256: 22, 31 and 40 on the left lean right,
            // 490, 481 and 472 on the right lean left.
            const float x = side == 0 ? 22.0f + F(i) * 9.0f : 490.0f - F(i) * 9.0f;
            const float lean = side == 0 ? 10.0f : -10.0f;
            Line(cv, {x, 276}, {x + lean, 252}, 3.5f, pal::kInk);
            Line(cv, {x + 1.5f, 276}, {x + lean + 1.5f, 252}, 1.0f, Fade(pal::kSteelLight, 0.4f));
        }
    // Panel seams on the chin unit.
    Line(cv, {200, 270}, {312, 270}, 1.5f, Fade(pal::kInk, 0.8f));

    const Rgba rim = idle ? Fade(pal::kSteelLight, 0.35f) : pal::kCyan;
    if (!idle) {
        // The glass catches the rim light: a soft cyan tint along its edge.
        Wash(cv, cv.All(), [&](V2 p) {
            const float d = -opening(p);
            if (d > 0) return Rgba{0, 0, 0, 0};
            return Fade(pal::kCyan, 0.22f * (1.0f - Smooth(0, 28, -d)));
        });
    }
    Fill(cv, cv.All(), [&](V2 p) { return std::abs(frame(p) - 1.2f) - 1.1f; }, rim);
    // The status strip on the chin and three lamps over the brow.
    const Rgba strip = idle ? Fade(pal::kSteel, 0.6f) : (look == HelmetLook::Broken ? pal::kRed : pal::kCyan);
    // The glow goes underneath, so the strip drawn over it keeps a sharp edge. The lamps below
    // follow the same order, and the idle helmet gets no glow at all.
    if (!idle) Glow(cv, Around({256, 250}, 50, 2), [](V2 p) { return SdBox(p, {256, 250}, {48, 1.5f}, 1.5f); }, Fade(strip, 0.4f), 8);
    Rect(cv, {256, 250}, {48, 1.5f}, 1.5f, strip);
    const std::array<Rgba, 3> lamps = idle ? std::array<Rgba, 3>{pal::kSteelDark, pal::kSteelDark, pal::kSteelDark}
                                           : (look == HelmetLook::Broken ? std::array<Rgba, 3>{pal::kRed, pal::kAmber, pal::kSteelDark}
                                                                         : std::array<Rgba, 3>{pal::kCyan, pal::kCyan, pal::kAmber});
    for (int i = 0; i < 3; ++i) {
        const V2 lp{236.0f + F(i) * 20.0f, 17.0f};
        if (!idle) Glow(cv, Around(lp, 3.5f), [&](V2 p) { return SdCircle(p, lp, 3.5f); }, Fade(lamps[static_cast<std::size_t>(i)], 0.45f), 7);
        Disc(cv, lp, 3.5f, lamps[static_cast<std::size_t>(i)]);
    }

    if (look == HelmetLook::Broken) {
        // The three impacts draw from one rng in turn, so adding or reordering them changes the
        // cracks of those that follow.
        Rng rng(seed);
        for (V2 impact : {V2{64, 70}, V2{452, 238}, V2{300, 36}}) {
            const auto segs = CrackPaths(impact, 5, 150, 2.4f, rng);
            // Bright fissures in the glass, dark ones in the shell.
            const Paint crack = [&](V2 p) { return opening(p) < 0 ? Fade(pal::kIce, 0.85f) : Fade(pal::kInk, 0.9f); };
            // The wide, faint pass lies under the narrow, strong one. Both paints ask opening for
            // each pixel, so a crack that runs from the glass on to the shell changes colour
            // exactly at the edge.
            DrawSegs(cv, segs, 3.0f, [&](V2 p) { return opening(p) < 0 ? Fade(pal::kCyan, 0.18f) : Fade(pal::kSteelLight, 0.25f); });
            DrawSegs(cv, segs, 0.0f, crack);
        }
    }
    if (idle) {
        cv.Scale(0.72f, 1.0f);
        // The glass is dark until the interface wakes up.
        Wash(cv, cv.All(), [&](V2 p) { return opening(p) < 0 ? Fade(pal::kNavy, 0.45f) : Rgba{0, 0, 0, 0}; });
    }
    return cv.ToImage();
}

Image HelmetPointer(bool right) {
    Canvas cv(128, 128);
    // The chevron is laid out pointing left, with its tip at x 22. For the right-hand picture each
    // point is reflected, which puts the tip at x 106.
    const auto mirror = [&](V2 p) { return right ? V2{128.0f - p.x, p.y} : p; };
    // Counts down so that the fainter chevron, 30 pixels behind, is drawn first and the
    // full-strength one lies over its glow.
    for (int k = 1; k >= 0; --k) {
        const float dx = F(k) * 30.0f;
        std::vector<V2> chevron;
        for (V2 p : {V2{22, 64}, V2{58, 26}, V2{78, 26}, V2{42, 64}, V2{78, 102}, V2{58, 102}})
            chevron.push_back(mirror(p + V2{dx, 0}));
        const float strength = k == 0 ? 1.0f : 0.55f;
        Glow(cv, Bounds(chevron), [&](V2 p) { return SdPolygon(p, chevron) - 1; }, Fade(pal::kAmber, 0.35f * strength), 10);
        Poly(cv, chevron, [&](V2 p) { return Fade(Mix(pal::kGoldLight, pal::kOrange, Clamp01((p.y - 26) / 76)), strength); }, 1.5f);
    }
    return cv.ToImage();
}

Image VisorCracks(std::uint32_t seed) {
    Canvas cv(512, 288);
    Rng rng(seed);
    // The impact falls right of the centre, between x 300 and 370. It comes from the same rng as
    // the cracks, so it must stay the first draw if a seed is to keep its picture.
    const V2 impact{rng.Range(300, 370), rng.Range(90, 150)};
    std::vector<Seg> segs = CrackPaths(impact, 11, 280, 2.2f, rng);
    const auto rings = CrackRings(impact, {24, 52, 88}, 1.3f, rng);
    // Arms and rings share one list so that each pass covers both: the faint lines are all down
    // before the first bright one, and no halo dulls a crack already drawn.
    segs.insert(segs.end(), rings.begin(), rings.end());
    DrawSegs(cv, segs, 4.0f, Fade(pal::kCyan, 0.16f));
    DrawSegs(cv, segs, 0.0f, Fade(pal::kWhite, 0.85f));
    // The frosted spot where it hit.
    Fill(cv, Around(impact, 16), [&](V2 p) {
        // The noise is read along a circle of directions rather than along the angle, so the
        // spot's edge joins up where atan2 jumps from pi to -pi.
        const float wobble = 3.0f * ValueNoise(Dir(std::atan2(p.y - impact.y, p.x - impact.x)) * 3.0f, seed);
        return SdCircle(p, impact, 9 + wobble);
    }, Fade(pal::kIce, 0.7f), 3.0f);
    return cv.ToImage();
}

// ---------------------------------------------------------------- overlays

// The helmet's frame covers the picture's outer eighth, so the red wash and the corner
// marks sit inside the visor's glass, where the player looks.
Image TargetedOverlay() {
    Canvas cv(512, 288);
    Wash(cv, cv.All(), [&](V2 p) {
        // e steers both colour and strength. Where it is 0 the red has an alpha of 0.1, where it
        // is 1 it has 0.85. Both are then dimmed by scan, which swings between 0.76 and 1 about
        // every four rows.
        const float e = Smooth(0.35f, 0.95f, EdgeNorm<4>(p, 512, 288));
        const float scan = 0.88f + 0.12f * std::sin(p.y * 1.6f);
        return Fade(Mix(pal::kRed, Hex(0x7A0612), e), (0.1f + 0.75f * e) * scan);
    });
    // Corner brackets: the visor's own "locked on" marks, outlined so they read on red.
    for (int sx = 0; sx < 2; ++sx)
        for (int sy = 0; sy < 2; ++sy) {
            // The four corners mirror about the middle (62 + 450 = 512, 50 + 238 = 288). They just
            // clear the rounded corner of the opening in Helmet: its arc has centre (94, 98) and
            // radius 64, and (62, 50) is 57.7 from that centre.
            const V2 k{sx == 0 ? 62.0f : 450.0f, sy == 0 ? 50.0f : 238.0f};
            const float dx = sx == 0 ? 56.0f : -56.0f, dy = sy == 0 ? 34.0f : -34.0f;
            // Both dark arms go down before either red one. Drawn arm by arm, the second outline
            // would cut across the first red arm where they meet.
            Line(cv, k, k + V2{dx, 0}, 8, Fade(pal::kInk, 0.6f));
            Line(cv, k, k + V2{0, dy}, 8, Fade(pal::kInk, 0.6f));
            Line(cv, k, k + V2{dx, 0}, 4.5f, Hex(0xFF4A4A));
            Line(cv, k, k + V2{0, dy}, 4.5f, Hex(0xFF4A4A));
        }
    return cv.ToImage();
}

Image BloodOverlay(std::uint32_t seed) {
    Canvas cv(512, 288);
    Rng rng(seed);
    Wash(cv, cv.All(), [&](V2 p) {
        // Noise and closeness to the border add up, and the narrow step from 0.93 to 0.975 turns
        // the sum into blots with firm edges instead of a haze. Pixels without blood return before
        // the second noise is worked out.
        const float density = Fbm({p.x * 0.013f, p.y * 0.013f}, seed, 5) * 0.9f + Smooth(0.62f, 1.02f, EdgeNorm<6>(p, 512, 288)) * 0.7f;
        const float a = Smooth(0.93f, 0.975f, density);
        if (a <= 0) return Rgba{0, 0, 0, 0};
        const float tone = Fbm({p.x * 0.05f, p.y * 0.05f}, seed + 7, 2);
        return Fade(Mix(pal::kBloodDark, Hex(0xA5121A), tone), 0.9f * a);
    });
    for (int i = 0; i < 9; ++i) {
        // Nine runs start at the top edge, each 24 to 90 long. The disc at the lower end has a
        // radius of 0.8 w, so the run ends in a bead wider than itself.
        const float x = rng.Range(12, 500), len = rng.Range(24, 90), w = rng.Range(3.5f, 7);
        Line(cv, {x, 0}, {x, len}, w, Fade(pal::kBlood, 0.9f));
        Disc(cv, {x, len}, w * 0.8f, Fade(pal::kBlood, 0.9f));
    }
    for (int i = 0; i < 40; ++i) {
        V2 p{rng.Range(0, 512), rng.Range(0, 288)};
        // A rejected spot has already used two random numbers but not those for size and colour.
        // Forty is therefore the number of tries, not of spots drawn, and changing the limit
        // reshuffles the spots that follow.
        if (EdgeNorm<6>(p, 512, 288) < 0.7f) continue;
        Disc(cv, p, rng.Range(1.5f, 6), Fade(Mix(pal::kBloodDark, pal::kBlood, rng.Uniform()), 0.9f));
    }
    return cv.ToImage();
}

Image BloodSplash(int index, std::uint32_t seed) {
    Canvas cv(256, 256);
    Rng rng(seed);
    const V2 c{128 + rng.Range(-8, 8), 128 + rng.Range(-8, 8)};
    // The catalogue passes 0 to 2, so the base radius is 44, 50 or 56 and the spikes number 7, 9
    // or 11.
    const float base = 44.0f + F(index) * 6.0f;
    std::vector<std::pair<float, float>> spikes;  // angle, length
    for (int i = 0; i < 7 + index * 2; ++i) spikes.emplace_back(rng.Range(0, 2 * kPi), rng.Range(8, 34));
    const auto radius = [&](float angle) {
        // Sampling by direction instead of by angle makes the outline close without a step at the
        // left, where the angle wraps.
        float r = base * (0.78f + 0.4f * ValueNoise(Dir(angle) * 2.4f + V2{5, 5}, seed));
        for (auto [sa, len] : spikes) {
            // atan2 gives -pi to pi while the spikes lie between 0 and 2 pi, so the difference has
            // to be wrapped. For an angle of -0.1 and a spike at 6.2 the plain difference is -6.3,
            // but the two are only 0.017 apart.
            const float da = std::abs(std::remainder(angle - sa, 2 * kPi));
            // A narrow bell curve. At the cut-off of 0.3 it has fallen to about a
            // hundred-millionth of its height, so skipping the rest leaves no visible step. Spikes
            // that lie close together add up.
            if (da < 0.3f) r += len * std::exp(-(da / 0.07f) * (da / 0.07f));
        }
        return r;
    };
    FillEveryPixel(cv, Around(c, base * 1.2f + 36), [&](V2 p) {
        const V2 d = p - c;
        // This is measured along the ray from the centre, not to the nearest edge, so beside a
        // steep spike it is larger than the true distance.
        return Len(d) - radius(std::atan2(d.y, d.x));
    }, [&](V2 p) { return Fade(Mix(pal::kBloodDark, Hex(0xB0161C), Clamp01(Len(p - c) / (base * 1.3f))), 0.95f); });
    // A wet highlight.
    Fill(cv, Around(c + V2{-base * 0.3f, -base * 0.32f}, base * 0.3f),
         [&](V2 p) { return SdCircle(p, c + V2{-base * 0.3f, -base * 0.32f}, base * 0.22f); },
         Fade(pal::kWhite, 0.12f), 10.0f);
    for (int i = 0; i < 16; ++i) {
        // The drops start 1.25 to 2.1 base radii out and are drawn along the same ray, so they
        // seem thrown from the centre.
        const float a = rng.Range(0, 2 * kPi), dist = base * rng.Range(1.25f, 2.1f);
        const V2 p = c + Dir(a) * dist;
        const float r = rng.Range(2, 7);
        Line(cv, p, p + Dir(a) * rng.Range(0, 10), r * 2, Fade(pal::kBlood, 0.95f));
    }
    return cv.ToImage();
}

Image Cloud(int index, std::uint32_t seed) {
    Canvas cv(256, 128);
    Rng rng(seed);
    struct Puff {
        V2 c;
        float r;
    };
    std::vector<Puff> puffs;
    // Indices 0 to 3 give 5, 6, 7 and 5 puffs. The count must stay above 1, because the spacing
    // below divides by count - 1.
    const int count = 5 + index % 3;
    for (int i = 0; i < count; ++i) {
        const float t = F(i) / F(count - 1);
        // Puffs grow towards the middle: 28 at either end and 54 at the centre, before the random
        // factor. With six puffs, the third stands at t 0.4 and gets 28 + 26 x 0.8 = 48.8.
        const float r = Lerp(28, 54, 1.0f - std::abs(t - 0.5f) * 2.0f) * rng.Range(0.8f, 1.1f);
        puffs.push_back({{Lerp(44, 212, t) + rng.Range(-6, 6), 104 - r * 0.7f + rng.Range(-4, 4)}, r});
    }
    Wash(cv, cv.All(), [&](V2 p) {
        float density = 0;
        // The strongest puff counts rather than the sum, so overlapping puffs merge without a
        // bright seam. Density is 1 at a puff's centre and 0 at its radius.
        for (const Puff& pf : puffs) density = std::max(density, 1.0f - Len(p - pf.c) / pf.r);
        if (density <= 0) return Rgba{0, 0, 0, 0};
        // The noise is added only after the empty pixels have returned, so it can fray the puffs
        // but cannot make cloud away from them.
        density += (Fbm({p.x * 0.045f, p.y * 0.045f}, seed, 4) - 0.5f) * 0.4f;
        // Puffs hang below the line they stand on, to y 104 + 0.3 r, or about 120 for a radius of
        // 54. Fading between 100 and 118 trims those bulges to one level.
        density *= Smooth(118, 100, p.y);  // flat underside
        const float a = Smooth(0.04f, 0.32f, density);
        if (a <= 0) return Rgba{0, 0, 0, 0};
        const Rgba col = Mix(Hex(0x9FB0C2), Hex(0xF6FBFF), Clamp01(Smooth(112, 30, p.y) + density * 0.4f));
        return Fade(col, 0.95f * a);
    });
    return cv.ToImage();
}

Image SpeedLines(std::uint32_t seed) {
    Canvas cv(512, 288);
    constexpr int kBins = 160;
    Wash(cv, cv.All(), [&](V2 p) {
        const V2 d = p - V2{256, 144};
        const float angle = std::atan2(d.y, d.x);
        const float r = Len({d.x / 256.0f, d.y / 144.0f});
        // Cuts the circle into 160 wedges of 2.25 degrees, and each wedge holds at most one line.
        // An angle of exactly pi gives u = 160, which the remainder below folds back to wedge 0.
        const float u = (angle + kPi) / (2 * kPi) * F(kBins);
        const auto bin = static_cast<std::uint32_t>(static_cast<int>(std::floor(u)) % kBins);
        const std::uint32_t h = Hash(bin, seed);
        // One hash serves three purposes through separate bytes. The lowest decides whether the
        // wedge has a line: 141 of its 256 values do, about 55 in 100. The next sets where the
        // line starts and the third how wide it is.
        if ((h & 0xff) > 140) return Rgba{0, 0, 0, 0};
        const float start = 0.45f + 0.4f * static_cast<float>((h >> 8) & 0xff) / 255.0f;
        const float width = 0.12f + 0.22f * static_cast<float>((h >> 16) & 0xff) / 255.0f;
        // 0 in the middle of the wedge and 1 at its sides. The line is solid over the inner half
        // of its width, then fades to nothing at the full width; that is at most 0.34, so a line
        // stays clear of its neighbours.
        const float across = std::abs(Fract(u) - 0.5f) * 2.0f;
        const float line = Clamp01((width - across) / width * 2.0f);
        const float a = line * Smooth(start, start + 0.3f, r) * 0.6f;
        return Fade(Mix(pal::kIce, pal::kWhite, line), a);
    });
    return cv.ToImage();
}

// ---------------------------------------------------------------- HUD

Image Crosshair() {
    Canvas cv(128, 128);
    const V2 c{64, 64};
    const auto shape = [&](V2 p) {
        const V2 d = p - c;
        // The ring has radius 38, and the second term opens a gap in it at each of four spokes.
        // Multiplying by 38 turns the angle into pixels along the ring: 0.24 radians is about 9
        // pixels to either side of a spoke.
        const float ring = std::max(std::abs(Len(d) - 38) - 1.4f, (0.24f - SpokeDistance(std::atan2(d.y, d.x), 4)) * 38);
        float ticks = 1e9f;
        for (int i = 0; i < 4; ++i) {
            const V2 dir = Dir(F(i) * kPi / 2);
            ticks = std::min(ticks, SdSegment(p, c + dir * 12, c + dir * 30, 1.6f));
        }
        return std::min({ring, ticks, SdCircle(p, c, 2.6f)});
    };
    // Taking 1.6 off the distance grows the whole shape by that much, which leaves a dark edge
    // around the cyan one drawn last over it.
    FillEveryPixel(cv, cv.All(), [&](V2 p) { return shape(p) - 1.6f; }, Fade(pal::kNavy, 0.55f));
    Glow(cv, cv.All(), shape, Fade(pal::kCyan, 0.25f), 6);
    FillEveryPixel(cv, cv.All(), shape, pal::kCyan);
    return cv.ToImage();
}

// A gunman's lock-on: corner brackets closing on a ring, in warning red.
Image TargetReticle() {
    Canvas cv(128, 128);
    const V2 c{64, 64};
    const auto shape = [&](V2 p) {
        const V2 d = p - c;
        float brackets = 1e9f;
        for (int i = 0; i < 4; ++i) {
            const V2 k = c + Dir(kPi / 4 + F(i) * kPi / 2) * 58;
            // toC points from the corner to the centre and along is at right angles to it. Their
            // sum and difference lie 45 degrees to either side of the diagonal, so the arms come
            // out level and upright, each 14 x 1.41 = 19.8 long.
            const V2 toC = (c - k) * (1.0f / Len(c - k));
            const V2 along = {-toC.y, toC.x};
            brackets = std::min({brackets, SdSegment(p, k, k + (toC + along) * 14, 2.2f),
                                 SdSegment(p, k, k + (toC - along) * 14, 2.2f)});
        }
        const float ring = std::abs(Len(d) - 26) - 1.8f;
        return std::min({brackets, ring, SdCircle(p, c, 3.5f)});
    };
    Glow(cv, cv.All(), shape, Fade(pal::kRed, 0.35f), 8);
    FillEveryPixel(cv, cv.All(), shape, Hex(0xFF5A3C));
    return cv.ToImage();
}

// A soft halo that marks an enemy from afar.
Image EnemyGlow() {
    Canvas cv(128, 128);
    const V2 c{64, 64};
    Wash(cv, cv.All(), [&](V2 p) {
        // The glow reaches zero 62 pixels out, short of the picture's edge at 64, so the square
        // border never shows.
        const float t = Len(p - c) / 62.0f;
        return Fade(Hex(0xFFB040), 0.55f * (1.0f - Smooth(0.15f, 1.0f, t)));
    });
    return cv.ToImage();
}

Image KillIndicator() {
    Canvas cv(128, 128);
    const V2 c{64, 64};
    for (int i = 0; i < 4; ++i) {
        // Four strokes along the diagonals form a cross with an open middle. Starting 15 pixels
        // out keeps them apart, so each can be finished in its three layers without covering the
        // next.
        const V2 dir = Dir(kPi / 4 + F(i) * kPi / 2);
        Line(cv, c + dir * 15, c + dir * 46, 11, Fade(pal::kInk, 0.6f));
        Line(cv, c + dir * 16, c + dir * 45, 8, pal::kRed);
        Line(cv, c + dir * 19, c + dir * 42, 2.5f, Hex(0xFFD9A0));
    }
    return cv.ToImage();
}

Image KillWheel() {
    Canvas cv(256, 256);
    const V2 c{128, 128};
    Disc(cv, c, 120, Fade(pal::kNavy, 0.6f));
    // Twelve segments from calm cyan round to red.
    constexpr int kSegments = 12;
    FillEveryPixel(cv, Around(c, 118), [&](V2 p) {
        const V2 d = p - c;
        const float ring = std::abs(Len(d) - 106) - 10;
        // Spokes start at the top and open a gap of 0.05 radians to either side, about 5 pixels at
        // the ring's middle. Multiplying by the radius keeps the term in pixels, so the gap widens
        // outward like a slice.
        const float gap = (0.05f - SpokeDistance(std::atan2(d.y, d.x), kSegments, -kPi / 2)) * Len(d);
        return std::max(ring, gap);
    }, [&](V2 p) {
        const V2 d = p - c;
        // 0 at the top and rising clockwise, as y points down. The right-hand side gives 0.25,
        // which is segment 3 of 0 to 11 and so 3/11 of the way along the colours.
        const float turn = Fract((std::atan2(d.y, d.x) + kPi / 2) / (2 * kPi));
        // The min catches a turn just under 1 whose product rounds up to 12. The index is whole,
        // so a segment keeps one hue and varies only in brightness, from 0.7 at radius 96 to 1 at
        // 116.
        const int i = std::min(kSegments - 1, static_cast<int>(turn * F(kSegments)));
        return Shade(Ramp(pal::kCyan, pal::kAmber, pal::kRed, F(i) / F(kSegments - 1)), 0.7f + 0.3f * Clamp01((Len(d) - 96) / 20));
    });
    Outline(cv, cv.All(), [&](V2 p) { return SdCircle(p, c, 84); }, 2, Fade(pal::kSteelLight, 0.8f));
    // The target in the hub.
    Outline(cv, cv.All(), [&](V2 p) { return SdCircle(p, c, 30); }, 4, pal::kRed);
    for (int i = 0; i < 4; ++i) {
        const V2 dir = Dir(F(i) * kPi / 2);
        Line(cv, c + dir * 20, c + dir * 44, 3, pal::kRed);
    }
    Disc(cv, c, 5, pal::kIce);
    return cv.ToImage();
}

Image EnergyBar() {
    Canvas cv(512, 64);
    const V2 c{256, 32};
    Rect(cv, c, {250, 26}, 26, Vertical(6, 58, Hex(0x3A4857), Hex(0x161C24)));
    Outline(cv, cv.All(), [&](V2 p) { return SdBox(p, c, {249, 25}, 25); }, 2, pal::kCyanDeep);
    Rect(cv, c, {236, 15}, 15, Fade(pal::kNavy, 0.92f));
    for (int i = 1; i < 10; ++i) {
        // The trough runs from x 20 to 492, and nine marks split it into ten cells of 47.2 each.
        // If the trough changes size, both numbers here have to follow.
        const float x = 20.0f + F(i) * 47.2f;
        Line(cv, {x, 21}, {x, 43}, 1.5f, Fade(pal::kCyan, 0.18f));
    }
    Line(cv, {34, 9}, {478, 9}, 1.5f, Fade(pal::kSteelLight, 0.45f));
    return cv.ToImage();
}

Image EnergyPoint(bool on) {
    Canvas cv(128, 128);
    const V2 c{64, 64};
    const auto hex = Hexagon(c, 46);
    // Adding 2 draws the edge in by two pixels. Both states share this hexagon and the same bolt,
    // so nothing moves when a point is switched on or off.
    const auto shape = [&](V2 p) { return SdPolygon(p, hex) + 2; };
    if (on) {
        Glow(cv, Bounds(hex), shape, Fade(pal::kCyan, 0.45f), 16);
        Fill(cv, Bounds(hex), shape, Linear({64, 20}, {64, 108}, pal::kIce, pal::kCyanDeep));
        Poly(cv, Bolt(c, 24), Fade(pal::kWhite, 0.9f));
        Outline(cv, Bounds(hex), shape, 3, pal::kIce);
    } else {
        Fill(cv, Bounds(hex), shape, Fade(Hex(0x222B35), 0.9f));
        Poly(cv, Bolt(c, 24), Fade(pal::kSteel, 0.55f));
        Outline(cv, Bounds(hex), shape, 3, pal::kSteel);
    }
    return cv.ToImage();
}

// ---------------------------------------------------------------- interface

Image UiWindow() {
    Canvas cv(512, 384);
    const V2 c{256, 190};
    const V2 half{246, 180};
    const auto body = [&](V2 p) { return SdBox(p, c, half, 22); };
    Fill(cv, cv.All(), [&](V2 p) { return SdBox(p, c + V2{0, 4}, half, 22); }, Fade(pal::kInk, 0.4f), 8);
    Fill(cv, cv.All(), body, Hex(0x0C1624));  // solid: what is behind a window must not ghost through
    Wash(cv, cv.All(), [&](V2 p) {
        const float d = body(p);
        if (d > 0 || p.y > 66) return Rgba{0, 0, 0, 0};
        // A wash has no edge of its own, so the two clamps make one: the header fades over its
        // last pixel, both at the window's outline and at y 66. The cyan line then covers the
        // lower seam.
        return Fade(Hex(0x1E3550), 0.9f * Clamp01(-d) * Clamp01(66 - p.y));
    });
    Line(cv, {18, 66}, {494, 66}, 2, Fade(pal::kCyan, 0.8f));
    Rect(cv, {44, 38}, {18, 3}, 2, pal::kAmber);
    Outline(cv, cv.All(), [&](V2 p) { return SdBox(p, c, half - V2{8, 8}, 15); }, 1.5f, Fade(pal::kSteelLight, 0.3f));
    Outline(cv, cv.All(), body, 3, pal::kCyan);
    return cv.ToImage();
}

Image UiButton() {
    Canvas cv(256, 96);
    const V2 c{128, 45};
    const V2 half{120, 37};
    Fill(cv, cv.All(), [&](V2 p) { return SdBox(p, c + V2{0, 5}, half, 24); }, Fade(pal::kInk, 0.45f), 5);
    const auto body = [&](V2 p) { return SdBox(p, c, half, 24); };
    Fill(cv, cv.All(), body, Vertical(8, 82, Hex(0x3AD6F6), Hex(0x0B6A92)));
    // The highlight is the button drawn in by 3 pixels and kept only above y 42. The button spans
    // y 8 to 82, so that is roughly its upper half.
    Fill(cv, cv.All(), [&](V2 p) { return std::max(body(p) + 3, p.y - 42); }, Fade(pal::kWhite, 0.16f));
    Outline(cv, cv.All(), body, 2.5f, Fade(pal::kIce, 0.9f));
    return cv.ToImage();
}

void RoundBadge(Canvas& cv, Rgba ring, Rgba fill) {
    // The centre is fixed, so the canvas must be 128 square. Callers draw the badge before their
    // symbol, because the fill would cover it.
    const V2 c{64, 64};
    Disc(cv, c + V2{0, 3}, 58, Fade(pal::kInk, 0.35f));
    Disc(cv, c, 56, fill);
    Outline(cv, cv.All(), [&](V2 p) { return SdCircle(p, c, 54); }, 4, ring);
}

Image UiPause() {
    Canvas cv(128, 128);
    RoundBadge(cv, pal::kCyan, Fade(pal::kNavy, 0.88f));
    Rect(cv, {51, 64}, {7, 22}, 3, pal::kIce);
    Rect(cv, {77, 64}, {7, 22}, 3, pal::kIce);
    return cv.ToImage();
}

Image Ui2x() {
    Canvas cv(128, 128);
    Glow(cv, cv.All(), [](V2 p) { return SdCircle(p, {64, 64}, 56); }, Fade(pal::kAmber, 0.3f), 6);
    RoundBadge(cv, pal::kAmber, Fade(pal::kNavy, 0.9f));
    constexpr float kUnit = 6.5f;
    // The text starts half its width left of the centre and 3 units above it. At 6.5 a unit the
    // top lies at y 44.5, and the gradient from 44 to 84 spans the digits evenly about the middle.
    const float w = TextWidth("2x", kUnit);
    const TextShape text("2x", {64 - w * 0.5f, 64 - 3 * kUnit}, kUnit, 6);
    Fill(cv, text.box(), text, Vertical(44, 84, Hex(0xFFF1C8), pal::kAmber));
    return cv.ToImage();
}

Image UiClose() {
    Canvas cv(128, 128);
    const V2 c{64, 64};
    Disc(cv, c + V2{0, 3}, 58, Fade(pal::kInk, 0.35f));
    Disc(cv, c, 56, Radial({56, 52}, 64, Hex(0xF24A58), Hex(0x9E1624)));
    Outline(cv, cv.All(), [&](V2 p) { return SdCircle(p, c, 54); }, 3, Hex(0x6A0E18));
    Line(cv, {44, 44}, {84, 84}, 11, pal::kWhite);
    Line(cv, {84, 44}, {44, 84}, 11, pal::kWhite);
    return cv.ToImage();
}

// Kit pieces that stretch: the frame and the input box are cut in nine with their
// corners in the outer quarter of the picture; the bars are twice as wide as high with
// round ends in the outer quarters, so any width keeps the ends round.

Image UiFrame() {
    Canvas cv(128, 128);
    const V2 c{64, 64};
    const V2 half{57, 57};
    // The curve of a corner has to end inside the outer 32 pixels, or stretching would bend it.
    // Here the edge is at 7 and the radius 16, so it ends at 23. The bevel ends there too, with
    // its edge at 12 and radius 11.
    const auto body = [&](V2 p) { return SdBox(p, c, half, 16); };
    Fill(cv, cv.All(), [&](V2 p) { return SdBox(p, c + V2{0, 3}, half, 16); }, Fade(pal::kInk, 0.4f), 5);
    Fill(cv, cv.All(), body, Vertical(7, 121, Hex(0x1C3858, 0.95f), Hex(0x0A1424, 0.96f)));
    // Glass: a sheen across the top that fades before the middle.
    Wash(cv, cv.All(), [&](V2 p) {
        // The sheen starts two pixels inside the edge and gains full strength over the next one.
        // Downward it is strongest to y 8 and gone at 34.
        const float d = body(p);
        if (d > -2 || p.y > 34) return Rgba{0, 0, 0, 0};
        return Fade(pal::kIce, 0.13f * Clamp01((34 - p.y) / 26) * Clamp01(-d - 2));
    });
    // Bevel: lit along the top inside edge, shaded along the bottom.
    Outline(cv, cv.All(), [&](V2 p) { return SdBox(p, c, half - V2{5, 5}, 11); }, 2,
            Vertical(12, 116, Fade(pal::kIce, 0.5f), Fade(pal::kInk, 0.55f)));
    Outline(cv, cv.All(), body, 3.5f, Mix(pal::kIce, pal::kCyan, 0.35f));
    return cv.ToImage();
}

Image UiInput() {
    Canvas cv(128, 128);
    const V2 c{64, 64};
    const V2 half{59, 59};
    // With its edge at 5 and a radius of 12, the corner ends at 17, inside the outer quarter. The
    // glow line at the bottom starts at x 18, just past that curve.
    const auto body = [&](V2 p) { return SdBox(p, c, half, 12); };
    Fill(cv, cv.All(), body, Fade(Hex(0x050A12), 0.94f));
    // Sunk into the panel: shadow under the top edge, a faint glow along the bottom.
    Wash(cv, cv.All(), [&](V2 p) {
        const float d = body(p);
        if (d > 0) return Rgba{0, 0, 0, 0};
        // Strongest at the top edge, y 5, and gone 16 pixels below it. The last factor softens it
        // over the outermost pixel.
        const float shadow = Clamp01(1 - (p.y - 5) / 16) * Clamp01(-d);
        return Fade(pal::kInk, 0.7f * shadow);
    });
    Line(cv, {18, 116}, {110, 116}, 1.5f, Fade(pal::kCyan, 0.35f));
    Outline(cv, cv.All(), body, 3, Vertical(5, 123, Fade(pal::kSteel, 0.9f), Fade(pal::kSteelLight, 0.95f)));
    return cv.ToImage();
}

// The shared outline of the bars and the switch, spanning x 5 to 123 and y 7 to 57. The radius is
// half the height, so the ends are half circles, and they finish at x 30 and 98, inside the outer
// quarters. The slider's back and fill line up because both use it.
float BarShape(V2 p) { return SdBox(p, {64, 32}, {59, 25}, 25); }

// A white bar with soft shading, tinted to a slider's plain colours.
Image UiBar() {
    Canvas cv(128, 64);
    Fill(cv, cv.All(), BarShape, Vertical(7, 57, pal::kWhite, Hex(0xB8C4D0)));
    // Drawn in by 4 pixels and cut at y 24, which leaves a bright strip along the top of the bar.
    Fill(cv, cv.All(), [](V2 p) { return std::max(BarShape(p) + 4, p.y - 24); }, Fade(pal::kWhite, 0.5f));
    Outline(cv, cv.All(), BarShape, 2, Hex(0xD8E0E8));
    return cv.ToImage();
}

Image UiSliderBack() {
    Canvas cv(128, 64);
    Fill(cv, cv.All(), BarShape, Vertical(7, 57, Hex(0x04080E, 0.95f), Hex(0x1A2838, 0.95f)));
    Wash(cv, cv.All(), [](V2 p) {
        const float d = BarShape(p);
        if (d > 0) return Rgba{0, 0, 0, 0};
        // The shadow lies under the upper edge only, from y 7 to 19, so the groove looks hollow
        // and the fill drawn with the same outline looks raised.
        return Fade(pal::kInk, 0.6f * Clamp01(1 - (p.y - 7) / 12) * Clamp01(-d));
    });
    Outline(cv, cv.All(), BarShape, 2.5f, Vertical(7, 57, pal::kSteelDark, pal::kSteelLight));
    return cv.ToImage();
}

Image UiSliderFill() {
    Canvas cv(128, 64);
    Glow(cv, cv.All(), BarShape, Fade(pal::kCyan, 0.35f), 4);
    Fill(cv, cv.All(), BarShape, Vertical(7, 57, Hex(0x7EF2FF), Hex(0x0B78A4)));
    Fill(cv, cv.All(), [](V2 p) { return std::max(BarShape(p) + 4, p.y - 28); }, Fade(pal::kWhite, 0.22f));
    Outline(cv, cv.All(), BarShape, 2, Fade(pal::kIce, 0.85f));
    return cv.ToImage();
}

Image UiSliderHandle() {
    Canvas cv(128, 128);
    // The knob sits 2 pixels above the middle to leave room for the shadow, which is 4 lower and
    // reaches y 122.
    const V2 c{64, 62};
    Disc(cv, c + V2{0, 4}, 56, Fade(pal::kInk, 0.45f));
    Disc(cv, c, 54, Radial({52, 46}, 76, pal::kWhite, pal::kSteel));
    Outline(cv, cv.All(), [&](V2 p) { return SdCircle(p, c, 50); }, 5, pal::kCyan);
    Disc(cv, c, 17, Radial(c - V2{5, 5}, 26, pal::kIce, pal::kCyanDeep));
    Outline(cv, cv.All(), [&](V2 p) { return SdCircle(p, c, 54); }, 2, Fade(pal::kSteelDark, 0.9f));
    return cv.ToImage();
}

// A switch: lit green with the knob to the right when on, grey with it to the left off.
Image UiToggle(bool on) {
    Canvas cv(128, 64);
    Fill(cv, cv.All(), [](V2 p) { return BarShape(p - V2{0, 2}); }, Fade(pal::kInk, 0.4f), 3);
    if (on) {
        Glow(cv, cv.All(), BarShape, Fade(Hex(0x3CF08A), 0.35f), 4);
        Fill(cv, cv.All(), BarShape, Vertical(7, 57, Hex(0x6CF5A8), Hex(0x138A48)));
        Fill(cv, cv.All(), [](V2 p) { return std::max(BarShape(p) + 4, p.y - 28); }, Fade(pal::kWhite, 0.2f));
        Line(cv, {36, 22}, {36, 42}, 5, Fade(pal::kWhite, 0.9f));  // the "on" mark
        Outline(cv, cv.All(), BarShape, 2, Hex(0xC8FFDE));
    } else {
        Fill(cv, cv.All(), BarShape, Vertical(7, 57, Hex(0x1C232B), Hex(0x3A4550)));
        Outline(cv, cv.All(), [](V2 p) { return SdCircle(p, {92, 32}, 9); }, 3.5f, Fade(pal::kSteelLight, 0.6f));
        Outline(cv, cv.All(), BarShape, 2, pal::kSteel);
    }
    // The two positions mirror about x 64. Each state draws its mark where the knob is not: the
    // bar at 36 when on, the ring at 92 when off. The knob comes last and would hide a mark at its
    // own place.
    const V2 knob{on ? 92.0f : 36.0f, 32};
    Disc(cv, knob + V2{0, 2}, 22, Fade(pal::kInk, 0.4f));
    Disc(cv, knob, 21, on ? Radial(knob - V2{6, 7}, 30, pal::kWhite, pal::kIce)
                          : Radial(knob - V2{6, 7}, 30, pal::kSteelLight, pal::kSteel));
    Outline(cv, cv.All(), [&](V2 p) { return SdCircle(p, knob, 21); }, 1.5f,
            on ? Fade(Hex(0x0E6A38), 0.8f) : Fade(pal::kSteelDark, 0.9f));
    return cv.ToImage();
}

// ---------------------------------------------------------------- guns

enum class Role { Body, Metal, Dark, Accent, Glass };

struct Skin {
    Paint body, metal, dark, accent, glass;
    // Hands back a reference into this skin, so the skin must outlive its use. The return after
    // the switch covers a value outside the enum.
    const Paint& operator[](Role r) const {
        switch (r) {
            case Role::Body: return body;
            case Role::Metal: return metal;
            case Role::Dark: return dark;
            case Role::Accent: return accent;
            case Role::Glass: return glass;
        }
        return body;
    }
};

Skin MakeSkin(int skin, std::uint32_t seed) {
    const Paint gunmetal = Vertical(30, 100, Hex(0x67727E), Hex(0x262C33));
    const Paint steel = Vertical(30, 100, Hex(0x4A535D), Hex(0x1C2126));
    const Paint polymer = Vertical(30, 110, Hex(0x2A3038), Hex(0x121519));
    if (skin == 1) {
        const std::array<Rgba, 4> camo{Hex(0x55633A), Hex(0x2F3B22), Hex(0x8E7E55), Hex(0x5E4A30)};
        const Paint pattern = [=](V2 p) {
            const float n = Fbm({p.x * 0.045f, p.y * 0.06f}, seed, 3);
            const float m = Fbm({p.x * 0.08f + 40, p.y * 0.08f}, seed + 3, 2);
            // Two noises choose among four colours. The first makes the large patches; the second,
            // with another seed and scale, splits them. For n = 0.5 and m = 0.7 the index is 3,
            // the brown; below n = 0.42 it is 1 whatever m is.
            const std::size_t i = n < 0.42f ? 1 : n < 0.55f ? (m < 0.5f ? 0 : 3) : (m < 0.45f ? 2 : 0);
            return Shade(camo[i], 1.15f - 0.35f * Clamp01((p.y - 30) / 80));
        };
        return {pattern, steel, Solid(Hex(0x23271D)), Solid(Hex(0xC2B27C)), Solid(Hex(0x2F6E5A))};
    }
    if (skin == 2) {
        const Paint gold = [](V2 p) {
            const Rgba base = Ramp(pal::kGoldLight, pal::kGold, pal::kGoldDark, (p.y - 30) / 75);
            // Slanted bands of light repeat every 90 pixels of 0.6 x + y. Each is a bell curve
            // centred in its period, and it has faded to nothing where the fraction wraps, so no
            // seam shows.
            const float sheen = std::exp(-std::pow((Fract((p.x * 0.6f + p.y) / 90.0f) - 0.5f) * 9.0f, 2.0f));
            return Mix(base, pal::kWhite, 0.35f * sheen);
        };
        const Paint darkGold = [](V2 p) { return Ramp(pal::kGold, pal::kGoldDark, Hex(0x5A3A0A), (p.y - 30) / 75); };
        return {gold, darkGold, Solid(Hex(0x2B1D10)), Solid(Hex(0xFFF6DA)), Solid(pal::kAmber)};
    }
    // Any number other than 1 or 2 gets the standard finish.
    return {gunmetal, steel, polymer, Solid(pal::kCyan), Solid(pal::kCyanDeep)};
}

struct GunPart {
    Part part;
    Role role;
    float shade = 1.0f;
};

// Gun parts are shapes and roles only; the skin paints them.
std::vector<GunPart> PistolParts() {
    // Stands in for a paint until Gun puts in the skin's. These parts must not be drawn before
    // that.
    const Paint none;
    return {
        {PBox({42, 42}, {5, 6}, 2, none), Role::Metal},                                         // hammer
        {PPoly({{70, 62}, {114, 62}, {106, 114}, {66, 114}, {58, 106}}, 4, none), Role::Dark},  // grip
        {PBox({136, 63}, {70, 7}, 3, none), Role::Dark},                                        // frame
        {PGuard({128, 70}, 13, 3.5f, none), Role::Dark},
        {PSeg({124, 66}, {121, 78}, 2.2f, none), Role::Metal},  // trigger
        {PBox({214, 46}, {4, 6}, 1, none), Role::Metal},        // muzzle
        {PBox({126, 45}, {86, 12}, 3, none), Role::Body},       // slide
        {PBox({204, 31}, {3, 3}, 0.5f, none), Role::Metal},
        {PBox({52, 31}, {5, 3}, 0.5f, none), Role::Metal},
        {PSeg({98, 44}, {196, 44}, 1.1f, none), Role::Accent},
    };
}

std::vector<GunPart> GunParts(int gun) {
    const Paint none;
    switch (gun) {
        case 0: return PistolParts();
        case 1: {
            // The pair: one pistol behind the other, a little darker.
            std::vector<GunPart> out;
            // The farther pistol comes first so that the nearer one covers it. At scale 0.8 the
            // nearer grip ends at y 118 x 0.8 + 30 = 124.4, which with the 2.2 outline still fits
            // the 128 rows.
            for (auto [offset, shade] : {std::pair{V2{6, 0}, 0.7f}, std::pair{V2{46, 30}, 1.0f}})
                for (const GunPart& gp : PistolParts()) out.push_back({Moved(gp.part, offset, 0.8f), gp.role, shade});
            return out;
        }
        case 2:
            // As with the pistol, the order is back to front. Grips, magazines and guards reach a
            // few pixels up behind the body drawn after them, so moving a receiver can open a gap.
            return {
                {PPoly({{6, 54}, {72, 42}, {72, 64}, {44, 70}, {14, 90}, {4, 88}}, 3, none), Role::Body},  // stock
                {PBox({6, 71}, {3, 17}, 1.5f, none), Role::Dark},                                            // butt pad
                {PGuard({104, 64}, 9, 3, none), Role::Dark},
                {PSeg({101, 62}, {99, 71}, 2, none), Role::Metal},
                {PBox({170, 42}, {74, 4.5f}, 2, none), Role::Metal},  // barrel
                {PBox({160, 53}, {60, 4.5f}, 2, none), Role::Metal},  // magazine tube
                {PBox({172, 55}, {28, 8}, 4, none), Role::Dark},      // pump
                {PBox({100, 50}, {30, 12}, 3, none), Role::Body},     // receiver
                {PBox({106, 45}, {10, 3}, 1.5f, none), Role::Dark},   // ejection port
                {PSeg({78, 56}, {124, 56}, 1.2f, none), Role::Accent},
                {PCircle({240, 36}, 2.2f, none), Role::Accent},
            };
        case 3:
            // The magazine begins at y 59 once its rounding is counted, and the receiver reaches
            // down to 63, so four pixels of overlap hide the joint. The scope's glass comes after
            // its housing to lie on top.
            return {
                {PPoly({{8, 46}, {58, 44}, {64, 52}, {64, 66}, {20, 78}, {8, 78}}, 2, none), Role::Body},  // stock
                {PBox({9, 62}, {4, 17}, 2, none), Role::Dark},
                {PPoly({{112, 62}, {130, 62}, {140, 98}, {122, 103}}, 3, none), Role::Dark},  // magazine
                {PPoly({{74, 62}, {92, 62}, {86, 94}, {70, 94}}, 3, none), Role::Dark},      // grip
                {PGuard({100, 66}, 8, 3, none), Role::Dark},
                {PSeg({100, 63}, {98, 71}, 1.8f, none), Role::Metal},
                {PBox({226, 51}, {18, 3}, 1, none), Role::Metal},    // barrel
                {PBox({244, 51}, {5, 4.5f}, 1, none), Role::Metal},  // muzzle brake
                {PBox({178, 51}, {32, 8}, 3, none), Role::Dark},     // handguard
                {PBox({104, 52}, {42, 11}, 3, none), Role::Body},    // receiver
                {PBox({110, 38}, {32, 3}, 1, none), Role::Metal},    // rail
                {PBox({98, 34}, {3, 4}, 1, none), Role::Metal},
                {PBox({122, 34}, {3, 4}, 1, none), Role::Metal},
                {PBox({110, 27}, {26, 6}, 5, none), Role::Metal},  // scope
                {PBox({139, 27}, {3, 8}, 2, none), Role::Metal},
                {PBox({142, 27}, {1.2f, 5}, 1, none), Role::Glass},
                {PSeg({68, 48}, {140, 48}, 1.2f, none), Role::Accent},
            };
        case 4:
            return {
                {PSeg({76, 44}, {26, 48}, 2.2f, none), Role::Metal},  // folding stock
                {PSeg({76, 58}, {26, 54}, 2.2f, none), Role::Metal},
                {PBox({24, 51}, {4, 12}, 2, none), Role::Dark},
                {PPoly({{86, 60}, {104, 60}, {100, 96}, {82, 96}}, 3, none), Role::Dark},  // grip
                {PBox({140, 84}, {8, 24}, 2, none), Role::Dark},                          // magazine
                {PGuard({114, 64}, 8, 3, none), Role::Dark},
                {PSeg({114, 62}, {112, 70}, 1.8f, none), Role::Metal},
                {PBox({198, 50}, {22, 6}, 3, none), Role::Metal},  // shroud
                {PBox({222, 50}, {3, 4}, 1, none), Role::Metal},
                {PBox({126, 50}, {50, 12}, 4, none), Role::Body},  // body
                {PBox({86, 35}, {4, 3}, 1, none), Role::Metal},
                {PBox({170, 35}, {2, 3}, 0.5f, none), Role::Metal},
                {PBox({150, 38}, {6, 2}, 1, none), Role::Metal},
                {PSeg({86, 52}, {170, 52}, 1.2f, none), Role::Accent},
            };
        default:
            // Takes number 5 and anything unknown. The legs of the bipod both start at (212, 56),
            // under the barrel jacket, which is drawn later and covers the point where they meet.
            return {
                {PPoly({{4, 44}, {56, 40}, {56, 70}, {10, 82}, {4, 82}}, 2, none), Role::Body},  // stock
                {PSeg({212, 56}, {198, 102}, 2.5f, none), Role::Metal},                        // bipod
                {PSeg({212, 56}, {228, 102}, 2.5f, none), Role::Metal},
                {PPoly({{60, 66}, {78, 66}, {72, 102}, {56, 102}}, 3, none), Role::Dark},  // grip
                {PBox({106, 82}, {18, 14}, 2, none), Role::Dark},                          // ammunition box
                {PGuard({84, 70}, 8, 3, none), Role::Dark},
                {PBox({190, 50}, {44, 7}, 3, none), Role::Metal},  // barrel jacket
                {PBox({240, 50}, {8, 3}, 1, none), Role::Metal},
                {PBox({249, 50}, {3, 5}, 1, none), Role::Metal},
                {PBox({100, 52}, {46, 15}, 3, none), Role::Body},  // receiver
                {PBox({104, 36}, {30, 4}, 2, none), Role::Metal},  // feed cover
                {PSeg({120, 28}, {150, 28}, 3, none), Role::Metal},
                {PSeg({122, 28}, {122, 36}, 2, none), Role::Metal},
                {PSeg({148, 28}, {148, 40}, 2, none), Role::Metal},
                {PSeg({62, 46}, {140, 46}, 1.2f, none), Role::Accent},
                {PSeg({94, 80}, {118, 80}, 1.5f, none), Role::Accent},
            };
    }
}

Image Gun(int gun, int skin, std::uint32_t seed) {
    Canvas cv(256, 128);
    const Skin paints = MakeSkin(skin, seed);
    std::vector<Part> parts;
    for (GunPart& gp : GunParts(gun)) {
        Part p = gp.part;
        // A reference into paints, which lives until the end of this function. The shaded paint
        // below captures a copy of it, so a part does not depend on the skin once it has been
        // painted.
        const Paint& skinPaint = paints[gp.role];
        if (gp.shade < 1.0f)
            p.paint = [skinPaint, shade = gp.shade](V2 q) { return Shade(skinPaint(q), shade); };
        else
            p.paint = skinPaint;
        parts.push_back(std::move(p));
    }
    DrawFigure(cv, parts, 2.2f, Fade(pal::kInk, 0.95f));
    // Machined details over the skin.
    const Rgba groove = Fade(pal::kInk, 0.55f);
    // These marks repeat positions from GunParts and must move with them. The pump, for example,
    // spans x 144 to 200, and its seven grooves run from 152 to 191. The pair of pistols gets
    // none.
    switch (gun) {
        case 0:
            for (int i = 0; i < 6; ++i) Line(cv, {56.0f + F(i) * 5, 37}, {56.0f + F(i) * 5, 53}, 1.5f, groove);
            break;
        case 2:
            for (int i = 0; i < 7; ++i) Line(cv, {152.0f + F(i) * 6.5f, 49}, {152.0f + F(i) * 6.5f, 61}, 1.5f, groove);
            break;
        case 3:
            for (int i = 0; i < 4; ++i) Rect(cv, {160.0f + F(i) * 12, 51}, {4, 2}, 2, groove);
            break;
        case 4:
            for (int i = 0; i < 4; ++i) Disc(cv, {186.0f + F(i) * 8, 50}, 2, groove);
            break;
        case 5:
            for (int i = 0; i < 8; ++i) Disc(cv, {156.0f + F(i) * 10, 50}, 2.5f, groove);
            break;
        default: break;
    }
    return cv.ToImage();
}

// ---------------------------------------------------------------- cards and posters

constexpr V2 kCardCentre{128, 176};
// Leaves a margin of 8 pixels around the card on the 256 by 352 canvas. Both sides of a card use
// it, so front and back have the same outline.
constexpr V2 kCardHalf{120, 168};

Image CardBack() {
    Canvas cv(256, 352);
    const auto card = [](V2 p) { return SdBox(p, kCardCentre, kCardHalf, 18); };
    Fill(cv, cv.All(), card, Vertical(0, 352, Hex(0x13243A), Hex(0x0A1320)));
    Wash(cv, cv.All(), [&](V2 p) {
        if (card(p) > -12) return Rgba{0, 0, 0, 0};
        // Two sets of diagonals cross to form diamonds. Lines repeat every 24 pixels along a row,
        // which is 17 measured straight across. The smaller of u and 1 - u is the distance to the
        // nearest line, so both of its sides fade alike.
        const float u = Fract((p.x + p.y) / 24.0f), v = Fract((p.x - p.y) / 24.0f);
        const float line = std::max(Smooth(0.09f, 0.0f, std::min(u, 1 - u)), Smooth(0.09f, 0.0f, std::min(v, 1 - v)));
        return Fade(pal::kCyan, 0.16f * line);
    });
    const auto hex = Hexagon(kCardCentre, 54);
    Glow(cv, Bounds(hex), [&](V2 p) { return SdPolygon(p, hex); }, Fade(pal::kCyan, 0.3f), 14);
    Poly(cv, hex, Hex(0x132A44));
    Outline(cv, Bounds(hex), [&](V2 p) { return SdPolygon(p, hex); }, 3, pal::kCyan);
    Glow(cv, Around(kCardCentre, 30, 9), [](V2 p) { return SdBox(p, kCardCentre, {30, 9}, 9); }, Fade(pal::kCyan, 0.5f), 10);
    Rect(cv, kCardCentre, {30, 9}, 9, Vertical(167, 185, pal::kIce, pal::kCyan));
    for (V2 k : {V2{26, 26}, V2{230, 26}, V2{26, 326}, V2{230, 326}}) Poly(cv, {k + V2{0, -6}, k + V2{6, 0}, k + V2{0, 6}, k + V2{-6, 0}}, pal::kAmber);
    Outline(cv, cv.All(), [](V2 p) { return SdBox(p, kCardCentre, kCardHalf - V2{10, 10}, 10); }, 1.5f, Fade(pal::kSteelLight, 0.4f));
    Outline(cv, cv.All(), [&](V2 p) { return card(p) + 2; }, 4, pal::kCyan);
    return cv.ToImage();
}

// A city skyline against a sky, for posters (in local picture coordinates).
Rgba SkylineAt(V2 p, Box area, std::uint32_t seed, Rgba skyTop, Rgba skyLow, Rgba building) {
    const float u = (p.x - area.x0) / (area.x1 - area.x0), v = (p.y - area.y0) / (area.y1 - area.y0);
    const float column = std::floor(u * 14.0f);
    // There are 14 columns across the area, each with one height looked up by its number. The
    // result depends only on the point, area and seed, so a second call with the same values draws
    // the same city; the moonlit poster relies on that.
    const float height = 0.35f + 0.45f * Lattice(static_cast<int>(column), 0, seed);
    if (1.0f - v < height) {
        // Windows on a grid with walls between them; some are lit.
        const float wx = u * 56.0f, wy = v * 48.0f;
        const bool window = Fract(wx) > 0.3f && Fract(wy) > 0.35f;
        // Each of the 14 columns holds four windows across. The seed is shifted by one so that the
        // lights do not follow the same numbers as the heights.
        const bool lit = window && Lattice(static_cast<int>(wx), static_cast<int>(wy), seed + 1) > 0.8f;
        return lit ? Mix(building, pal::kAmber, 0.75f) : building;
    }
    return Mix(skyTop, skyLow, v);
}

}  // namespace

// Lies outside the unnamed namespace, so other files can link to it. It draws on a canvas the
// caller has prepared, around (128, 150), the centre of the dark panel in CardFace. The seed
// matters only for face 2.
void CardIcon(Canvas& cv, int face, std::uint32_t seed) {
    const V2 c{128, 150};
    switch (face) {
        case 0: {
            const auto bolt = Bolt(c, 70);
            Glow(cv, Bounds(bolt), [&](V2 p) { return SdPolygon(p, bolt); }, Fade(pal::kCyan, 0.45f), 18);
            Poly(cv, bolt, Vertical(80, 220, pal::kIce, pal::kCyan), 1.5f);
            break;
        }
        case 1: {
            // An ellipse with a smaller one cut out. It is drawn twice, the darker copy 10 pixels
            // lower, so the lower one reads as the thickness of the ring.
            const auto band = [&](V2 p, V2 at) {
                return std::max(SdEllipse(p, at, {70, 36}), -SdEllipse(p, at, {52, 22}));
            };
            Fill(cv, Around(c + V2{0, 10}, 72, 40), [&](V2 p) { return band(p, c + V2{0, 10}); }, Hex(0xA8600E));
            Fill(cv, Around(c, 72, 40), [&](V2 p) { return band(p, c); }, Vertical(114, 186, pal::kGoldLight, pal::kAmber));
            Rect(cv, c + V2{0, 40}, {16, 8}, 3, Vertical(182, 198, pal::kSteelLight, pal::kSteel));
            break;
        }
        case 2: {
            const float tilt = -0.14f;
            // Turns a pixel back into the upright frame of the picture, where plain boxes can be
            // tested. Placing something on the picture needs the opposite turn, which is why the
            // pin below uses tilt without the minus sign. The skyline gets local points too, so it
            // leans with the frame.
            const auto local = [&](V2 p) { return Rotate(p - c, -tilt); };
            Fill(cv, Around(c, 80), [&](V2 p) { return SdBox(local(p), {0, 0}, {58, 76}, 2); }, pal::kWhite);
            const Box inner{-50, -68, 50, 68};
            Fill(cv, Around(c, 80), [&](V2 p) { return SdBox(local(p), {0, 0}, {50, 68}, 0); }, [&](V2 p) {
                return SkylineAt(local(p), inner, seed, pal::kNavy, pal::kCyanDeep, pal::kSteelDark);
            });
            Disc(cv, c + Rotate({0, -70}, tilt), 6, pal::kRed);
            break;
        }
        case 3: {
            Outline(cv, cv.All(), [](V2 p) { return SdCircle(p, {96, 96}, 20); }, 5, Vertical(76, 116, pal::kSteelLight, pal::kSteel));
            for (int i = 0; i < 3; ++i) {
                const V2 link{112.0f + F(i) * 8, 114.0f + F(i) * 8};
                Outline(cv, cv.All(), [&](V2 p) { return SdEllipse(p, link, {6, 4}); }, 2.5f, pal::kSteelLight);
            }
            const V2 bow{146, 150};
            const auto key = [&](V2 p) {
                // The bow is a disc with a hole, and the shaft and teeth are joined to it by
                // taking the smaller distance. Because it is one shape, growing it by 2 gives a
                // single dark outline with no lines inside.
                float d = std::max(SdCircle(p, bow, 20), -SdCircle(p, bow, 7));
                d = std::min(d, SdSegment(p, bow + V2{12, 14}, {194, 216}, 6));
                for (int i = 0; i < 3; ++i) {
                    // The teeth start at (176, 192), (183, 200) and (190, 208), stepping along the
                    // shaft, and each sticks out up and to the right.
                    const V2 at = V2{176, 192} + V2{F(i) * 7, F(i) * 8};
                    d = std::min(d, SdSegment(p, at, at + V2{10, -8}, 3));
                }
                return d;
            };
            Fill(cv, cv.All(), [&](V2 p) { return key(p) - 2; }, Fade(pal::kInk, 0.6f));
            Fill(cv, cv.All(), key, Vertical(130, 220, pal::kGoldLight, pal::kGoldDark));
            break;
        }
        case 4: {
            // The upper half of an ellipse, cut level at y 162. The brim is drawn first, so the
            // dome covers its near part.
            const auto dome = [&](V2 p) { return std::max(SdEllipse(p, c + V2{0, 12}, {62, 52}), p.y - (c.y + 12)); };
            Fill(cv, cv.All(), [&](V2 p) { return SdEllipse(p, c + V2{26, 14}, {72, 12}); }, Hex(0x8E1622));
            Fill(cv, cv.All(), dome, Vertical(108, 164, Hex(0xF0505C), Hex(0xB0202E)));
            Line(cv, c + V2{0, -38}, c + V2{0, 10}, 1.5f, Fade(pal::kInk, 0.4f));
            Disc(cv, c + V2{0, -40}, 5, Hex(0xB0202E));
            Rect(cv, c + V2{0, -8}, {22, 6}, 6, pal::kCyan);
            break;
        }
        case 5: {
            // The points mirror about x 128: 86 pairs with 170, 54 with 202 and 88 with 168. Move
            // them in pairs to keep the shirt even.
            const std::vector<V2> shirt{{86, 96},   {112, 88},  {128, 100}, {144, 88},  {170, 96},
                                        {202, 128}, {184, 148}, {168, 136}, {168, 222}, {88, 222},
                                        {88, 136},  {72, 148},  {54, 128}};
            Poly(cv, shirt, Vertical(88, 222, Hex(0x5BE6FF), pal::kCyanDeep), 3);
            Rect(cv, {128, 140}, {24, 7}, 7, pal::kNavy);
            Line(cv, {104, 162}, {152, 162}, 4, pal::kAmber);
            break;
        }
        default: {
            const float tilt = -0.17f;
            const auto local = [&](V2 p) { return Rotate(p - c, -tilt); };
            const auto ticket = [&](V2 p) {
                const V2 q = local(p);
                float d = SdBox(q, {0, 0}, {86, 46}, 4);
                // Each max with a negated circle bites that circle out of the ticket: a notch in
                // either short side, then nine small holes 10 pixels apart as a perforation at x
                // 44.
                d = std::max(d, -SdCircle(q, {-86, 0}, 11));
                d = std::max(d, -SdCircle(q, {86, 0}, 11));
                for (int i = -4; i <= 4; ++i) d = std::max(d, -SdCircle(q, {44, F(i) * 10}, 2.2f));
                return d;
            };
            Fill(cv, cv.All(), [&](V2 p) { return ticket(p) - 2; }, Fade(pal::kInk, 0.5f));
            Fill(cv, cv.All(), ticket, [&](V2 p) { return Mix(pal::kGoldLight, pal::kOrange, Clamp01((local(p).y + 46) / 92)); });
            const auto star = Star({0, 0}, 5, 14, 6);
            std::vector<V2> placed;
            // The star is laid out upright at x 66, on the stub to the right of the perforation,
            // and then turned with the ticket. The three printed lines stop at x 24, left of it.
            for (V2 s : star) placed.push_back(c + Rotate(s + V2{66, 0}, tilt));
            Poly(cv, placed, pal::kWhite);
            for (int i = 0; i < 3; ++i) {
                const float y = -20.0f + F(i) * 20;
                Line(cv, c + Rotate({-66, y}, tilt), c + Rotate({24, y}, tilt), 4, Fade(Hex(0x7A3A08), 0.7f));
            }
            break;
        }
    }
}

namespace {

Image CardFace(int face, std::uint32_t seed) {
    static const std::array<Rgba, 7> kBands{pal::kCyan, pal::kAmber, pal::kSteelLight, pal::kGold,
                                            pal::kRed,  pal::kCyanDeep, pal::kOrange};
    Canvas cv(256, 352);
    const auto card = [](V2 p) { return SdBox(p, kCardCentre, kCardHalf, 18); };
    Fill(cv, cv.All(), card, Vertical(0, 352, Hex(0xEAF5FA), Hex(0xB4C8D4)));
    Rect(cv, {128, 150}, {104, 122}, 12, Vertical(28, 272, Hex(0x16283E), Hex(0x0A1422)));
    CardIcon(cv, face, seed);
    // Colours repeat after seven faces, while CardIcon gives face 6 and above the same ticket. A
    // new face therefore needs its own case there as well.
    const Rgba band = kBands[static_cast<std::size_t>(face) % kBands.size()];
    Rect(cv, {128, 308}, {100, 18}, 9, Vertical(290, 326, Shade(band, 1.15f), Shade(band, 0.8f)));
    // The band is left plain: the screen writes the prize's name on it.
    Line(cv, {40, 297}, {216, 297}, 1.5f, Fade(pal::kWhite, 0.35f));
    Outline(cv, cv.All(), [&](V2 p) { return card(p) + 2; }, 4, pal::kSteelDark);
    return cv.ToImage();
}

Image Poster(int index, std::uint32_t seed) {
    Canvas cv(256, 352);
    const Box area{8, 8, 248, 344};
    const V2 c{128, 176};
    switch (index) {
        case 0: {
            Wash(cv, area, [&](V2 p) { return SkylineAt(p, area, seed, Hex(0x060C18), Hex(0x125066), pal::kInk); });
            Glow(cv, Around({170, 96}, 34), [](V2 p) { return SdCircle(p, {170, 96}, 34); }, Fade(pal::kIce, 0.35f), 30);
            Disc(cv, {170, 96}, 34, Radial({160, 88}, 44, pal::kWhite, pal::kIce));
            // The skyline again in front of the moon.
            Wash(cv, area, [&](V2 p) {
                // With the same seed and area the buildings fall exactly where they stood in the
                // first pass. The sky is passed as fully transparent, so the alpha test tells the
                // two apart and the moon stays visible between the roofs.
                const Rgba s = SkylineAt(p, area, seed, {0, 0, 0, 0}, {0, 0, 0, 0}, pal::kInk);
                return s.a > 0.5f ? s : Rgba{0, 0, 0, 0};
            });
            break;
        }
        case 1: {
            Wash(cv, area, [&](V2 p) {
                const float a = std::atan2(p.y - 150, p.x - 128);
                // Eighteen rays spread from behind the head. They stand 0.35 radians apart and are
                // 0.12 wide, so they cover about a third of the circle.
                const float ray = SpokeDistance(a, 18) < 0.06f ? 0.25f : 0.0f;
                return Mix(Mix(pal::kAmber, pal::kOrange, (p.y - 8) / 336), Hex(0xB03A10), ray);
            });
            Fill(cv, area, [](V2 p) { return std::min(SdEllipse(p, {128, 330}, {110, 70}), SdCircle(p, {128, 160}, 78)); },
                 Vertical(80, 344, Hex(0x2A3440), Hex(0x10151B)));
            Glow(cv, area, [](V2 p) { return SdBox(p, {128, 156}, {62, 22}, 22); }, Fade(pal::kCyan, 0.5f), 14);
            Rect(cv, {128, 156}, {62, 22}, 22, Vertical(134, 178, pal::kIce, pal::kCyan));
            Line(cv, {86, 150}, {150, 146}, 3, Fade(pal::kWhite, 0.6f));
            break;
        }
        case 2: {
            Wash(cv, area, [&](V2 p) { return Shade(Mix(Hex(0x2A3440), Hex(0x141A21), (p.y - 8) / 336), 0.9f + 0.2f * Fbm({p.x * 0.05f, p.y * 0.05f}, seed, 2)); });
            // Stripes of 18 pixels each, slanting because x and y are added.
            Wash(cv, {8, 280, 248, 344}, [](V2 p) { return Fract((p.x + p.y) / 36.0f) < 0.5f ? pal::kAmber : pal::kInk; });
            for (int i = 0; i < 3; ++i) {
                // The three chevrons stand 56 apart, at y 70, 126 and 182, and each is 22 thick.
                // Only the colour changes from one to the next.
                const float y = 70.0f + F(i) * 56;
                Poly(cv, {{60, y + 40}, {128, y - 10}, {196, y + 40}, {196, y + 62}, {128, y + 12}, {60, y + 62}},
                     Mix(pal::kRed, pal::kOrange, F(i) * 0.4f));
            }
            for (float r : {30.0f, 44.0f}) Outline(cv, area, [&](V2 p) { return SdCircle(p, {128, 240}, r); }, 3, pal::kIce);
            break;
        }
        default: {
            constexpr float kHorizon = 212;
            Wash(cv, area, [&](V2 p) {
                if (p.y < kHorizon) return Ramp(Hex(0x1A0E36), Hex(0xB8243A), pal::kAmber, (p.y - 8) / (kHorizon - 8));
                return Mix(Hex(0x140A1E), pal::kInk, (p.y - kHorizon) / (344 - kHorizon));
            });
            Fill(cv, area, [&](V2 p) { return std::max(SdCircle(p, {128, kHorizon}, 70), p.y - kHorizon); }, [&](V2 p) {
                // In the lowest 40 pixels of the sun, 3.5 rows out of 10 are left transparent, so
                // the sky behind shows through as bands.
                const bool gap = p.y > kHorizon - 40 && Fract((kHorizon - p.y) / 10.0f) < 0.35f;
                return gap ? Rgba{0, 0, 0, 0} : Vertical(kHorizon - 70, kHorizon, pal::kGoldLight, pal::kOrange)(p);
            });
            for (int k = 1; k <= 10; ++k) {
                const float t = F(k) / 10.0f;
                // Squaring t packs the sleepers together near the horizon, as in perspective: t
                // 0.5 gives y 245, only a quarter of the way down. Their half width grows with the
                // same square, so their ends keep to straight lines, a little outside the rails
                // drawn over them.
                const float y = kHorizon + (344 - kHorizon) * t * t;
                const float half = 8 + 110 * t * t;
                Line(cv, {128 - half, y}, {128 + half, y}, 1 + 3 * t, Fade(Hex(0x5A3A2A), 0.9f));
            }
            Line(cv, {122, kHorizon}, {30, 344}, 4, pal::kCyan);
            Line(cv, {134, kHorizon}, {226, 344}, 4, pal::kCyan);
            break;
        }
    }
    // Print grain and a white border.
    Wash(cv, area, [&](V2 p) { return Fade(pal::kWhite, 0.05f * Lattice(static_cast<int>(p.x), static_cast<int>(p.y), seed + 9)); });
    Outline(cv, cv.All(), [&](V2 p) { return SdBox(p, c, {124, 172}, 0); }, 8, Hex(0xF2F5F7));
    return cv.ToImage();
}

// ---------------------------------------------------------------- icons and titles

Image IconGold() {
    Canvas cv(128, 128);
    const V2 c{64, 64};
    Glow(cv, cv.All(), [&](V2 p) { return SdCircle(p, c, 52); }, Fade(pal::kAmber, 0.25f), 8);
    Disc(cv, c, 52, Linear({30, 24}, {98, 104}, pal::kGoldLight, pal::kGoldDark));
    Outline(cv, cv.All(), [&](V2 p) { return SdCircle(p, c, 44); }, 3, Fade(pal::kGoldDark, 0.8f));
    Poly(cv, Star(c, 5, 26, 11), Linear({44, 40}, {84, 88}, Hex(0xFFF3C0), pal::kGold));
    // A thin ring kept only where x + y is below 92. The centre sums to 128, so just an arc at the
    // upper left remains, as a glint.
    Fill(cv, cv.All(), [&](V2 p) { return std::max(std::abs(SdCircle(p, c, 48)) - 2, (p.x + p.y) - 92); }, Fade(pal::kWhite, 0.45f));
    return cv.ToImage();
}

Image IconEnergy() {
    Canvas cv(128, 128);
    const auto bolt = Bolt({64, 64}, 50);
    Glow(cv, Bounds(bolt), [&](V2 p) { return SdPolygon(p, bolt); }, Fade(pal::kCyan, 0.4f), 18);
    Poly(cv, bolt, Vertical(14, 114, pal::kIce, pal::kCyan), 1.5f);
    // The 1.5 matches the rounding passed to Poly above, so the outline follows the edge that was
    // really drawn and not the sharp one.
    Outline(cv, Bounds(bolt), [&](V2 p) { return SdPolygon(p, bolt) - 1.5f; }, 2, pal::kCyanDeep);
    return cv.ToImage();
}

Image Lock() {
    Canvas cv(128, 128);
    const auto shackle = [](V2 p) {
        // Half a ring with its ends at x 40 and 88, where the two legs carry on. They reach to y
        // 66 and the body begins at 59, so the joint is hidden once the body is drawn over them.
        const float arc = std::max(std::abs(SdCircle(p, {64, 50}, 24)) - 4.5f, p.y - 50);
        return std::min({arc, SdSegment(p, {40, 50}, {40, 66}, 4.5f), SdSegment(p, {88, 50}, {88, 66}, 4.5f)});
    };
    const auto body = [](V2 p) { return SdBox(p, {64, 86}, {36, 27}, 7); };
    // Shackle and body are joined before growing by 2.5, which gives the lock one dark outline
    // with none between the pieces.
    Fill(cv, cv.All(), [&](V2 p) { return std::min(shackle(p), body(p)) - 2.5f; }, Fade(pal::kInk, 0.85f));
    Fill(cv, cv.All(), shackle, Vertical(20, 70, Hex(0xD0DBE4), pal::kSteel));
    Fill(cv, cv.All(), body, Vertical(59, 113, pal::kSteelLight, Hex(0x39475A)));
    Disc(cv, {64, 80}, 6.5f, pal::kNavy);
    Poly(cv, {{60, 82}, {68, 82}, {71, 98}, {57, 98}}, pal::kNavy);
    Line(cv, {36, 66}, {92, 66}, 1.5f, Fade(pal::kWhite, 0.4f));
    return cv.ToImage();
}

Image TitleLogo() {
    Canvas cv(512, 192);
    const V2 c{256, 90};
    const auto visor = [&](V2 p) { return SdBox(p, c, {242, 62}, 62); };
    Glow(cv, cv.All(), visor, Fade(pal::kCyan, 0.35f), 10);
    Fill(cv, cv.All(), visor, Vertical(28, 152, Fade(Hex(0x15263C), 0.96f), Fade(Hex(0x08111C), 0.96f)));
    Outline(cv, cv.All(), [&](V2 p) { return visor(p) + 7; }, 1.5f, Fade(pal::kIce, 0.3f));
    Outline(cv, cv.All(), visor, 3, pal::kCyan);
    constexpr float kUnit = 7.5f;
    const std::string_view name = "RAIL VISOR";
    // Centred on the visor through its measured width, so a name of another length stays centred.
    // It must still fit the visor, which is 484 wide.
    const TextShape text(name, {c.x - TextWidth(name, kUnit) * 0.5f, c.y - 3 * kUnit}, kUnit, 7);
    Glow(cv, text.box(), text, Fade(pal::kCyan, 0.45f), 9);
    Fill(cv, text.box(), text, Vertical(62, 118, pal::kWhite, pal::kCyan));
    Line(cv, {180, 172}, {332, 172}, 4, pal::kAmber);
    // One arrowhead to each side of the bar, at x 168 and 344, with its tip pointing outward. The
    // sign turns the same three points round.
    for (float sx : {-1.0f, 1.0f}) {
        const float x = 256 + sx * 88;
        Poly(cv, {{x, 166}, {x + sx * 12, 172}, {x, 178}}, pal::kAmber);
    }
    return cv.ToImage();
}

// ---------------------------------------------------------------- enemies and the world

struct Uniform {
    Rgba cloth, armour, boots, helmet;
};

// The head of an enemy: a helmet with a glowing red visor slit.
void EnemyHead(std::vector<Part>& parts, V2 c, const Uniform& u) {
    // From back to front: neck, helmet, brim, face guard and last the red slit. The point c is the
    // middle of the helmet, and the caller appends the head after the body so that it covers the
    // collar.
    parts.push_back(PBox(c + V2{0, 18}, {8, 6}, 2, Solid(u.armour)));
    parts.push_back(PCircle(c, 19, Vertical(c.y - 19, c.y + 19, Shade(u.helmet, 1.3f), Shade(u.helmet, 0.8f))));
    parts.push_back(PEllipse(c + V2{0, 4}, {23, 5}, Solid(Shade(u.helmet, 0.9f))));
    parts.push_back(PBox(c + V2{0, 10}, {12, 10}, 5, Solid(Hex(0x1A1F24))));
    parts.push_back(PBox(c + V2{0, 4}, {12, 3.5f}, 3.5f, Vertical(c.y, c.y + 8, Hex(0xFF8A8A), pal::kRed)));
}

void VisorGlow(Canvas& cv, V2 head) {
    // Repeats the place and size of the slit in EnemyHead, so the two must change together. It is
    // called after DrawFigure, since the parts would otherwise paint over the glow.
    const V2 slit = head + V2{0, 4};
    Glow(cv, Around(slit, 12, 4), [&](V2 p) { return SdBox(p, slit, {12, 3.5f}, 3.5f); }, Fade(pal::kRed, 0.45f), 8);
}

std::vector<Part> StandingBody(const Uniform& u, Rgba rifle) {
    // The order makes the pose: legs, boots and belt, then upper arms, torso and armour. Rifle,
    // forearms and gloves come last.
    std::vector<Part> parts;
    const Paint cloth = Vertical(80, 250, Shade(u.cloth, 1.2f), Shade(u.cloth, 0.75f));
    parts.push_back(PSeg({52, 160}, {50, 234}, 10, cloth));
    parts.push_back(PSeg({76, 160}, {78, 234}, 10, cloth));
    parts.push_back(PBox({48, 240}, {12, 7}, 3, Solid(u.boots)));
    parts.push_back(PBox({80, 240}, {12, 7}, 3, Solid(u.boots)));
    parts.push_back(PBox({64, 156}, {24, 9}, 4, Solid(Shade(u.armour, 0.8f))));
    parts.push_back(PSeg({38, 92}, {34, 128}, 8, cloth));
    parts.push_back(PSeg({90, 92}, {96, 124}, 8, cloth));
    parts.push_back(PBox({64, 118}, {27, 34}, 9, cloth));
    parts.push_back(PBox({64, 116}, {21, 26}, 5, Vertical(90, 142, Shade(u.armour, 1.2f), Shade(u.armour, 0.8f))));
    for (float x : {52.0f, 64.0f, 76.0f}) parts.push_back(PBox({x, 138}, {5, 6}, 2, Solid(Shade(u.armour, 0.7f))));
    // The rifle crosses the chest, so it comes after the armour, and before the forearms and
    // gloves, so that the hands lie over it.
    parts.push_back(PSeg({28, 150}, {100, 96}, 4.5f, Solid(rifle)));
    parts.push_back(PSeg({68, 122}, {74, 136}, 4, Solid(rifle)));
    parts.push_back(PSeg({34, 128}, {50, 142}, 7, cloth));
    parts.push_back(PSeg({96, 124}, {88, 106}, 7, cloth));
    parts.push_back(PCircle({50, 142}, 6, Solid(u.boots)));
    parts.push_back(PCircle({88, 106}, 6, Solid(u.boots)));
    return parts;
}

void GroundShadow(Canvas& cv, V2 c, float rx) {
    // The ellipse is 6 high either way but its box allows 8, leaving room for the soft edge. It is
    // drawn before the figure, so the boots stand on it.
    Fill(cv, Around(c, rx, 8), [&](V2 p) { return SdEllipse(p, c, {rx, 6}); }, Fade(pal::kInk, 0.35f), 4);
}

constexpr Uniform kSoldier{Hex(0x4A5646), Hex(0x2F3830), Hex(0x1A1D1F), Hex(0x3E4A3C)};

Image Soldier(int pose) {
    Canvas cv(128, 256);
    GroundShadow(cv, {64, 246}, 34);
    std::vector<Part> parts;
    // Follows the pose, because both the head's parts and the glow are placed from it.
    V2 head{64, 62};
    if (pose == 1) {
        // Kneeling: one knee down, the other leg planted, the body lower.
        const float drop = 52;
        const Paint cloth = Vertical(130, 250, Shade(kSoldier.cloth, 1.2f), Shade(kSoldier.cloth, 0.75f));
        parts.push_back(PSeg({52, 206}, {44, 238}, 10, cloth));
        parts.push_back(PCircle({44, 240}, 8, Solid(kSoldier.armour)));
        parts.push_back(PSeg({78, 206}, {86, 214}, 11, cloth));
        parts.push_back(PSeg({86, 214}, {86, 238}, 9, cloth));
        parts.push_back(PBox({88, 242}, {12, 6}, 3, Solid(kSoldier.boots)));
        // The standing legs and boots reach down to y 244 and 247, while nothing else gets past
        // 165, so the limit of 200 tells them apart. The test uses the boxes before they are
        // moved; with the drop added the belt would reach 217 and be left out.
        for (const Part& p : StandingBody(kSoldier, Hex(0x15181B)))
            if (p.box.y1 < 200) parts.push_back(Moved(p, {0, drop}));  // all but the standing legs
        head = head + V2{0, drop};
        std::vector<Part> headParts;
        EnemyHead(headParts, head, kSoldier);
        parts.insert(parts.end(), headParts.begin(), headParts.end());
    } else {
        parts = StandingBody(kSoldier, Hex(0x15181B));
        EnemyHead(parts, head, kSoldier);
    }
    DrawFigure(cv, parts, 2.0f, Fade(pal::kInk, 0.9f));
    VisorGlow(cv, head);
    if (pose == 2) {
        // A riot shield in front: scuffed steel-blue with a glass slot and a warning band.
        const V2 sc{58, 152};
        // Spans x 18 to 98 and y 72 to 232, which hides the body and leaves the upper part of the
        // helmet showing. It is drawn after the figure and its glow, at 0.9 strength, so a trace
        // of both comes through.
        const auto shield = [&](V2 p) { return SdBox(p, sc, {40, 80}, 10); };
        Fill(cv, cv.All(), [&](V2 p) { return shield(p) - 2; }, Fade(pal::kInk, 0.8f));
        Fill(cv, cv.All(), shield, [&](V2 p) {
            return Fade(Shade(Mix(Hex(0x7C96AA), Hex(0x3E5468), (p.y - 72) / 160), 0.9f + 0.2f * Fbm(p * 0.08f, 77, 2)), 0.9f);
        });
        Rect(cv, {58, 104}, {26, 7}, 3, Fade(pal::kCyan, 0.35f));
        // A wash does not know the shield's outline, so the paint checks it. The stripes are 7
        // pixels wide each.
        Wash(cv, {20, 196, 96, 212}, [&](V2 p) {
            if (shield(p) > 0) return Rgba{0, 0, 0, 0};
            return Fract((p.x + p.y) / 14.0f) < 0.5f ? pal::kAmber : pal::kInk;
        });
        Outline(cv, cv.All(), shield, 3, pal::kSteelLight);
        Line(cv, {26, 82}, {26, 222}, 1.5f, Fade(pal::kWhite, 0.35f));
    }
    return cv.ToImage();
}

Image Cop() {
    Canvas cv(128, 256);
    GroundShadow(cv, {64, 246}, 32);
    const Rgba navy = Hex(0x1E2C4A), shirt = Hex(0x2E4468), dark = Hex(0x10141C);
    const Paint trousers = Vertical(150, 240, Shade(navy, 1.1f), Shade(navy, 0.7f));
    const Paint cloth = Vertical(80, 160, Shade(shirt, 1.15f), Shade(shirt, 0.8f));
    // Here too the order does the work: the pistol comes before the right hand, so the fist closes
    // over its grip, and the cap and its brim come after the face.
    std::vector<Part> parts{
        PSeg({52, 160}, {51, 234}, 9.5f, trousers),
        PSeg({76, 160}, {77, 234}, 9.5f, trousers),
        PBox({48, 240}, {11, 6}, 3, Solid(dark)),
        PBox({80, 240}, {11, 6}, 3, Solid(dark)),
        PSeg({38, 94}, {34, 150}, 7.5f, cloth),
        PSeg({90, 94}, {110, 116}, 7.5f, cloth),
        PBox({64, 120}, {25, 34}, 8, cloth),
        PBox({64, 152}, {25, 5}, 2, Solid(dark)),
        PBox({64, 152}, {5, 4}, 1, Solid(pal::kAmber)),
        PCircle({34, 152}, 6, Solid(Hex(0xC99A7C))),
        PBox({116, 114}, {9, 5}, 1.5f, Solid(dark)),
        PBox({112, 121}, {3, 6}, 1, Solid(dark)),
        PCircle({108, 118}, 6, Solid(Hex(0xC99A7C))),
        PBox({64, 82}, {7, 6}, 2, Solid(Hex(0xB58668))),
        PCircle({64, 68}, 15, Vertical(52, 84, Hex(0xD8AC8C), Hex(0xB08064))),
        PBox({64, 67}, {12, 3}, 2.5f, Solid(dark)),
        PBox({64, 46}, {19, 9}, 4, Vertical(36, 56, Shade(navy, 1.3f), navy)),
        PEllipse({64, 56}, {21, 4}, Solid(dark)),
    };
    DrawFigure(cv, parts, 2.0f, Fade(pal::kInk, 0.9f));
    // The badges go on after the figure, so they get no outline of their own. They are placed by
    // fixed points on the chest and cap and must move with those parts.
    Poly(cv, Star({50, 104}, 5, 6, 2.6f), pal::kAmber);
    Poly(cv, Star({64, 44}, 5, 4.5f, 2), pal::kAmber);
    // Red glints on the sunglasses: the same menace as a soldier's visor.
    Disc(cv, {58, 66}, 1.6f, pal::kRed);
    Disc(cv, {70, 66}, 1.6f, pal::kRed);
    return cv.ToImage();
}

Image Helicopter() {
    Canvas cv(256, 128);
    const Paint hull = Vertical(34, 88, Hex(0x4A5866), Hex(0x1A2129));
    // The nose points left. Tail, fin, skids and gun are listed before the hull, which then covers
    // their inner ends.
    std::vector<Part> parts{
        PPoly({{150, 50}, {236, 56}, {236, 62}, {150, 76}}, 2, hull),
        PPoly({{226, 30}, {244, 30}, {246, 64}, {234, 64}}, 2, hull),
        PSeg({70, 100}, {160, 100}, 3, Solid(Hex(0x20262D))),
        PSeg({70, 100}, {62, 93}, 3, Solid(Hex(0x20262D))),
        PSeg({92, 84}, {88, 100}, 2.5f, Solid(Hex(0x20262D))),
        PSeg({140, 84}, {144, 100}, 2.5f, Solid(Hex(0x20262D))),
        PSeg({70, 78}, {46, 84}, 2, Solid(Hex(0x15191E))),
        PCircle({72, 78}, 6, Solid(Hex(0x15191E))),
        PEllipse({110, 60}, {58, 26}, hull),
        PBox({120, 33}, {5, 6}, 2, Solid(Hex(0x20262D))),
    };
    DrawFigure(cv, parts, 2.0f, Fade(pal::kInk, 0.85f));
    // The glass is the overlap of three shapes: its own ellipse, the hull drawn in by 2 pixels,
    // and what lies above y 66. The second keeps a rim of hull around the glass at the nose.
    Fill(cv, cv.All(), [](V2 p) { return std::max({SdEllipse(p, {84, 54}, {32, 18}), SdEllipse(p, {110, 60}, {56, 24}), p.y - 66}); },
         Vertical(36, 66, Fade(pal::kIce, 0.8f), Fade(pal::kCyanDeep, 0.8f)));
    Line(cv, {66, 46}, {92, 42}, 2, Fade(pal::kWhite, 0.5f));
    Line(cv, {124, 74}, {176, 66}, 4, pal::kAmber);
    // The turning rotor is a flat, soft ellipse with one dark blade across it. The tail rotor
    // below is a soft disc in the same manner.
    Fill(cv, cv.All(), [](V2 p) { return SdEllipse(p, {120, 26}, {114, 7}); }, Fade(pal::kSteelLight, 0.6f), 3.0f);
    Line(cv, {14, 26}, {226, 26}, 2, Fade(Hex(0x20262D), 0.7f));
    Fill(cv, cv.All(), [](V2 p) { return SdCircle(p, {236, 46}, 15); }, Fade(pal::kSteelLight, 0.4f), 2.0f);
    Glow(cv, Around({240, 62}, 3), [](V2 p) { return SdCircle(p, {240, 62}, 3); }, Fade(pal::kRed, 0.5f), 9);
    Disc(cv, {240, 62}, 3, pal::kRed);
    return cv.ToImage();
}

Image MuzzleFlash(std::uint32_t seed) {
    Canvas cv(128, 128);
    Rng rng(seed);
    const V2 c{64, 64};
    std::vector<V2> star;
    for (int i = 0; i < 16; ++i) {
        // Sixteen corners, alternately far and near, make eight points. The jitter of 0.06 radians
        // is well below half the step of 0.39, so the corners keep their order and the outline
        // cannot cross itself.
        const float r = i % 2 == 0 ? rng.Range(40, 60) : rng.Range(12, 17);
        star.push_back(c + Dir(F(i) * kPi / 8 + rng.Range(-0.06f, 0.06f)) * r);
    }
    Glow(cv, Around(c, 18), [&](V2 p) { return SdCircle(p, c, 18); }, Fade(pal::kOrange, 0.45f), 24);
    Fill(cv, cv.All(), [&](V2 p) { return SdPolygon(p, star); }, [&](V2 p) {
        // Reaches 1 at 60 pixels, the longest a point can be, so the tips fade out instead of
        // ending hard.
        const float t = Len(p - c) / 60.0f;
        return Fade(Ramp(pal::kWhite, pal::kAmber, pal::kOrange, t * 1.3f), 1.0f - Smooth(0.55f, 1.0f, t));
    });
    Disc(cv, c, 13, Radial(c, 13, pal::kWhite, Hex(0xFFF0C0)));
    return cv.ToImage();
}

Image GlassPane() {
    Canvas cv(256, 256);
    const V2 c{128, 128};
    const auto pane = [&](V2 p) { return SdBox(p, c, {120, 120}, 4); };
    Fill(cv, cv.All(), pane, [](V2 p) {
        const float s = p.x + p.y;
        // Three slanted reflections picked by x + y. The values are doubled below, so the
        // strongest streak is mixed 0.6 towards white. The limits are hard, which keeps the edges
        // of the streaks sharp.
        const float streak = (s > 120 && s < 164) ? 0.22f : (s > 184 && s < 194) ? 0.3f : (s > 300 && s < 316) ? 0.14f : 0.0f;
        return Mix(Fade(Hex(0x9FE6F5), 0.24f), Fade(pal::kWhite, 0.6f), streak * 2.0f);
    });
    Outline(cv, cv.All(), pane, 6, Vertical(0, 256, pal::kSteelLight, pal::kSteel));
    for (V2 k : {V2{16, 16}, V2{240, 16}, V2{16, 240}, V2{240, 240}}) Disc(cv, k, 3, pal::kSteelDark);
    return cv.ToImage();
}

Image Spark() {
    Canvas cv(128, 128);
    const V2 c{64, 64};
    Glow(cv, Around(c, 6), [&](V2 p) { return SdCircle(p, c, 6); }, Fade(pal::kAmber, 0.5f), 30);
    const Paint hot = Radial(c, 54, pal::kWhite, Fade(pal::kAmber, 0.6f));
    // Two thin diamonds, each 108 long and 8 across at the middle, cross to form the main star.
    // The four diagonal rays are much shorter, at 22.
    Poly(cv, {{c.x - 54, c.y}, {c.x, c.y - 4}, {c.x + 54, c.y}, {c.x, c.y + 4}}, hot);
    Poly(cv, {{c.x, c.y - 54}, {c.x + 4, c.y}, {c.x, c.y + 54}, {c.x - 4, c.y}}, hot);
    for (int i = 0; i < 4; ++i) {
        const V2 d = Dir(kPi / 4 + F(i) * kPi / 2);
        Line(cv, c, c + d * 22, 2, Fade(Hex(0xFFE0A0), 0.7f));
    }
    Disc(cv, c, 5, pal::kWhite);
    return cv.ToImage();
}

// Magenta and black, so a missing picture is obvious on screen.
Image Placeholder() {
    Canvas cv(128, 128);
    Wash(cv, cv.All(), [](V2 p) {
        // Squares of 16 pixels: a point at (20, 5) gives 1 + 0, which is odd and so magenta.
        const bool odd = (static_cast<int>(p.x) / 16 + static_cast<int>(p.y) / 16) % 2 == 1;
        return odd ? Hex(0xFF00FF) : Hex(0x101010);
    });
    Outline(cv, cv.All(), [](V2 p) { return SdBox(p, {64, 64}, {60, 60}, 0); }, 6, Hex(0xFF00FF));
    Line(cv, {14, 14}, {114, 114}, 5, pal::kWhite);
    Line(cv, {114, 14}, {14, 114}, 5, pal::kWhite);
    return cv.ToImage();
}

// ---------------------------------------------------------------- the catalogue

using Maker = std::function<Image(std::uint32_t seed)>;

const std::vector<std::pair<std::string, Maker>>& Catalogue() {
    // Built on the first call and never changed afterwards. C++ lets one thread build such a
    // static while others wait, which matters because the preload worker and Take may both ask for
    // a picture. The reference stays valid for the rest of the program.
    static const std::vector<std::pair<std::string, Maker>> table = [] {
        std::vector<std::pair<std::string, Maker>> t;
        // Appends without looking for a name that is already there. GeneratePicture stops at the
        // first match, so a second entry with the same name would never be drawn.
        const auto add = [&](std::string name, Maker m) { t.emplace_back(std::move(name), std::move(m)); };
        add("helmet_normal", [](std::uint32_t s) { return Helmet(HelmetLook::Normal, s); });
        add("helmet_broken", [](std::uint32_t s) { return Helmet(HelmetLook::Broken, s); });
        add("helmet_idle", [](std::uint32_t s) { return Helmet(HelmetLook::Idle, s); });
        add("helmet_pointer_left", [](std::uint32_t) { return HelmetPointer(false); });
        add("helmet_pointer_right", [](std::uint32_t) { return HelmetPointer(true); });
        add("visor_cracks", VisorCracks);
        add("targeted_overlay", [](std::uint32_t) { return TargetedOverlay(); });
        add("crosshair", [](std::uint32_t) { return Crosshair(); });
        add("kill_indicator", [](std::uint32_t) { return KillIndicator(); });
        add("kill_wheel", [](std::uint32_t) { return KillWheel(); });
        add("target_reticle", [](std::uint32_t) { return TargetReticle(); });
        add("enemy_glow", [](std::uint32_t) { return EnemyGlow(); });
        add("blood_overlay", BloodOverlay);
        // Names count from 1 but the drawing functions from 0, hence i - 1. The index is captured
        // by value because the maker is called long after the loop has ended.
        for (int i = 1; i <= 3; ++i) add(fmt::format("blood_splash_{}", i), [i](std::uint32_t s) { return BloodSplash(i - 1, s); });
        for (int i = 1; i <= 4; ++i) add(fmt::format("cloud_{}", i), [i](std::uint32_t s) { return Cloud(i - 1, s); });
        add("speed_lines", SpeedLines);
        add("energy_bar", [](std::uint32_t) { return EnergyBar(); });
        add("energy_point_on", [](std::uint32_t) { return EnergyPoint(true); });
        add("energy_point_off", [](std::uint32_t) { return EnergyPoint(false); });
        add("ui_window", [](std::uint32_t) { return UiWindow(); });
        add("ui_button", [](std::uint32_t) { return UiButton(); });
        add("ui_pause", [](std::uint32_t) { return UiPause(); });
        add("ui_2x", [](std::uint32_t) { return Ui2x(); });
        add("ui_close", [](std::uint32_t) { return UiClose(); });
        add("ui_frame", [](std::uint32_t) { return UiFrame(); });
        add("ui_input", [](std::uint32_t) { return UiInput(); });
        add("ui_bar", [](std::uint32_t) { return UiBar(); });
        add("ui_slider_back", [](std::uint32_t) { return UiSliderBack(); });
        add("ui_slider_fill", [](std::uint32_t) { return UiSliderFill(); });
        add("ui_slider_handle", [](std::uint32_t) { return UiSliderHandle(); });
        add("ui_toggle_on", [](std::uint32_t) { return UiToggle(true); });
        add("ui_toggle_off", [](std::uint32_t) { return UiToggle(false); });
        // index = gun + 6 x skin (0 standard, 1 camouflage, 2 gold)
        for (int i = 0; i < 18; ++i) add(fmt::format("gun_{}", i), [i](std::uint32_t s) { return Gun(i % 6, i / 6, s); });
        add("card_back", [](std::uint32_t) { return CardBack(); });
        // The number in the name is passed on as the face, here without a shift. Seven matches the
        // colours in CardFace.
        for (int i = 0; i < 7; ++i) add(fmt::format("card_face_{}", i), [i](std::uint32_t s) { return CardFace(i, s); });
        for (int i = 0; i < 4; ++i) add(fmt::format("poster_{}", i), [i](std::uint32_t s) { return Poster(i, s); });
        add("icon_gold", [](std::uint32_t) { return IconGold(); });
        add("icon_energy", [](std::uint32_t) { return IconEnergy(); });
        add("lock", [](std::uint32_t) { return Lock(); });
        add("title_logo", [](std::uint32_t) { return TitleLogo(); });
        add("soldier", [](std::uint32_t) { return Soldier(0); });
        add("soldier_kneel", [](std::uint32_t) { return Soldier(1); });
        add("soldier_shield", [](std::uint32_t) { return Soldier(2); });
        add("cop", [](std::uint32_t) { return Cop(); });
        add("helicopter", [](std::uint32_t) { return Helicopter(); });
        add("muzzle_flash", MuzzleFlash);
        add("glass_pane", [](std::uint32_t) { return GlassPane(); });
        add("spark", [](std::uint32_t) { return Spark(); });
        // The other picture files add their entries through the same function, so their names
        // share one list with those above.
        AddHomePictures(add);
        AddRewardsPictures(add);
        AddVideoPictures(add);
        AddGunPictures(add);
        AddHudPictures(add);
        AddControlPictures(add);
        AddPropPictures(add);
        return t;
    }();
    return table;
}

}  // namespace

Image GeneratePicture(std::string_view name) {
    // The seed comes from the name, so a picture looks the same on each run, and renaming one
    // changes its random details. No lock is held while drawing: a maker works on its own canvas
    // and its own random numbers.
    for (const auto& [known, make] : Catalogue())
        if (known == name) return make(media::NameSeed(name));
    static std::mutex mutex;
    static std::set<std::string, std::less<>> reported;
    {
        // Guards only the set of names already reported, as two threads may miss at once. The
        // insert succeeds the first time a name is seen, so a missing picture asked for again is
        // logged once.
        std::lock_guard lock(mutex);
        if (reported.insert(std::string(name)).second)
            plat::log::Warn("media", "no picture named '{}'; drawing a placeholder", name);
    }
    // An unknown name is not an error to the caller, who gets an ordinary picture back.
    return Placeholder();
}

std::vector<std::string> KnownPictures() {
    // The names are copied in catalogue order, so the caller may change the list or use it as a
    // work queue.
    std::vector<std::string> names;
    for (const auto& entry : Catalogue()) names.push_back(entry.first);
    return names;
}

}  // namespace fe
