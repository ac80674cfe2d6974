/*
 * Draws shapes into a float canvas and turns the result into an 8-bit image. A shape is a function
 * from a pixel position to a signed distance, negative inside; the fill functions visit the pixels
 * near it, turn distance into coverage, ask a paint for the colour and pass both to Canvas::Blend.
 * Positions are in pixels with y running down. Each blend lies over what is there already, so the
 * order of drawing counts, and ToImage reads the canvas without changing it.
 */
#pragma once
// The drawing kit every picture recipe shares: shapes as signed distance functions,
// one palette, a float canvas with anti-aliased fills and glows, noise and a stroke font.
// Header-only so recipes can live in more than one file.
#include "frontend/media.h"
#include "frontend/media_seed.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace fe::kit {

using media::Hash;
using media::Rng;

inline constexpr float kPi = std::numbers::pi_v<float>;

inline float F(int v) { return static_cast<float>(v); }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// An S-curve from 0 at e0 to 1 at e1, flat at both ends. Smooth(0, 10, 2.5) has t = 0.25 and gives
// about 0.156. With e0 above e1 it falls instead of rising; the two must differ, as their
// difference is the divisor.
inline float Smooth(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
// floor keeps the result from going negative: -0.25 gives 0.75, which SpokeDistance needs for
// angles below its offset.
inline float Fract(float v) { return v - std::floor(v); }
// Adding a half rounds to the nearest step, as the cast alone would cut downwards: 0.5 becomes
// 128.
inline std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f); }

// ---------------------------------------------------------------- geometry

struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
inline float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float Len(V2 a) { return std::sqrt(Dot(a, a)); }
inline V2 Dir(float angle) { return {std::cos(angle), std::sin(angle)}; }
// A positive angle turns +x towards +y, which looks clockwise on the canvas because its rows run
// down.
inline V2 Rotate(V2 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Box Grow(float m) const { return {x0 - m, y0 - m, x1 + m, y1 + m}; }
};
inline Box Around(V2 c, float rx, float ry) { return {c.x - rx, c.y - ry, c.x + rx, c.y + ry}; }
inline Box Around(V2 c, float r) { return Around(c, r, r); }
inline Box Bounds(std::span<const V2> pts) {
    // Starts inside out so that the first point sets all four sides. With no points it stays
    // inside out, and the pixel loops then visit nothing.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (V2 p : pts) b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    return b;
}
inline Box Union(Box a, Box b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

inline float SdCircle(V2 p, V2 c, float r) { return Len(p - c) - r; }
// `half` includes the rounded corners, so `radius` should not exceed its smaller side. With half
// {10, 5} and radius 2, a point 13 to the right of the centre has q = {5, -3} and a distance of 5
// - 2 = 3, the same as for a sharp box.
inline float SdBox(V2 p, V2 c, V2 half, float radius = 0.0f) {
    const V2 q{std::abs(p.x - c.x) - half.x + radius, std::abs(p.y - c.y) - half.y + radius};
    const V2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Len(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
inline float SdSegment(V2 p, V2 a, V2 b, float r) {
    const V2 pa = p - a, ba = b - a;
    // h is the nearest point's place along the segment, held to its ends, which makes the ends
    // round. The floor under the divisor lets a and b coincide: the shape is then a disc of radius
    // r.
    const float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f));
    return Len(pa - ba * h) - r;
}
// An estimate rather than the true distance, though its sign is right and it is exact for a
// circle: radius 10 at 15 from the centre gives 1.5 * 0.5 / 0.15 = 5. Both radii must be above 0.
// At the centre k1 vanishes, so the smaller radius is returned as the depth.
inline float SdEllipse(V2 p, V2 c, V2 r) {
    const V2 q = p - c;
    const float k0 = Len({q.x / r.x, q.y / r.y});
    const float k1 = Len({q.x / (r.x * r.x), q.y / (r.y * r.y)});
    if (k1 < 1e-6f) return -std::min(r.x, r.y);
    return k0 * (k0 - 1.0f) / k1;
}
// Keeps the smallest squared distance to an edge and takes one root at the end. The sign flips at
// each edge crossed by a horizontal ray from p, so either winding works and overlapping parts
// follow the even-odd rule. The last point joins the first by itself; at least one point is
// needed.
inline float SdPolygon(V2 p, std::span<const V2> v) {
    float d = Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const V2 e = v[j] - v[i], w = p - v[i];
        const V2 b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
        d = std::min(d, Dot(b, b));
        // One comparison includes the vertex and the other does not, so a ray passing exactly
        // through a corner does not count both of its edges by mistake.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
// The angular distance from `angle` to the nearest of `count` evenly spaced spokes.
inline float SpokeDistance(float angle, int count, float offset = 0.0f) {
    const float step = 2.0f * kPi / F(count);
    // Measured in steps, shifted so that the nearest spoke lies at 0. With 4 spokes, 100 degrees
    // is 1.11 steps, which becomes 0.11, or 10 degrees; the result is in radians and at most half
    // a step.
    const float a = Fract((angle - offset) / step + 0.5f) - 0.5f;
    return std::abs(a) * step;
}

// ---------------------------------------------------------------- colour

struct Rgba {
    // Straight alpha: the colour is not multiplied by `a` until Canvas::Blend does so.
    float r = 0, g = 0, b = 0, a = 1;
};
// Takes 0xRRGGBB with the opacity apart: 0xFF7A1A gives about 1, 0.478 and 0.102.
constexpr Rgba Hex(std::uint32_t rgb, float a = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, a};
}
// t is not clamped here, so callers whose t can leave 0 .. 1 clamp it first, as Ramp and the
// gradients do.
inline Rgba Mix(Rgba x, Rgba y, float t) {
    return {Lerp(x.r, y.r, t), Lerp(x.g, y.g, t), Lerp(x.b, y.b, t), Lerp(x.a, y.a, t)};
}
inline Rgba Fade(Rgba c, float k) { return {c.r, c.g, c.b, c.a * k}; }
// Changes the colour and leaves the opacity alone, the reverse of Fade. A k above 1 brightens
// until a channel reaches 1.
inline Rgba Shade(Rgba c, float k) { return {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), c.a}; }
// Three colour stops at 0, 0.5 and 1.
inline Rgba Ramp(Rgba a, Rgba b, Rgba c, float t) {
    t = Clamp01(t);
    return t < 0.5f ? Mix(a, b, t * 2.0f) : Mix(b, c, t * 2.0f - 1.0f);
}

namespace pal {
inline constexpr Rgba kCyan = Hex(0x35E0FF);
inline constexpr Rgba kCyanDeep = Hex(0x0A78A6);
inline constexpr Rgba kIce = Hex(0xD4F7FF);
inline constexpr Rgba kWhite = Hex(0xFFFFFF);
inline constexpr Rgba kSteelLight = Hex(0x9AAAB8);
inline constexpr Rgba kSteel = Hex(0x56687A);
inline constexpr Rgba kSteelDark = Hex(0x27313C);
inline constexpr Rgba kNavy = Hex(0x0E1A2B);
inline constexpr Rgba kInk = Hex(0x070A0F);
inline constexpr Rgba kAmber = Hex(0xFFB020);
inline constexpr Rgba kOrange = Hex(0xFF7A1A);
inline constexpr Rgba kRed = Hex(0xE8283A);
inline constexpr Rgba kBlood = Hex(0x8A0E12);
inline constexpr Rgba kBloodDark = Hex(0x4E0508);
inline constexpr Rgba kGoldLight = Hex(0xFFE38A);
inline constexpr Rgba kGold = Hex(0xE8B23A);
inline constexpr Rgba kGoldDark = Hex(0x8E5E12);
}  // namespace pal

// ---------------------------------------------------------------- canvas

// Premultiplied float pixels; shapes blend over with their coverage.
class Canvas {
public:
    Canvas(int width, int height)
        : w(width), h(height), px_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0.0f) {}

    // Constant because the pixel store is sized from them once; this also means one canvas cannot
    // be assigned to another.
    const int w, h;
    Box All() const { return {0, 0, F(w), F(h)}; }
    V2 Centre() const { return {F(w) * 0.5f, F(h) * 0.5f}; }

    // x and y are not checked, so they must lie on the canvas; ForPixels and ForNearTiles clip
    // their boxes for this. White at half opacity over opaque black leaves 0.5 in the colours and
    // 0.5 + 1 * 0.5 = 1 in alpha.
    void Blend(int x, int y, Rgba c, float cover) {
        const float a = Clamp01(c.a * cover);
        if (a <= 0.0f) return;
        float* p = &px_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
        const float k = 1.0f - a;
        p[0] = c.r * a + p[0] * k;
        p[1] = c.g * a + p[1] * k;
        p[2] = c.b * a + p[2] * k;
        p[3] = a + p[3] * k;
    }
    // Scales colour and opacity of everything drawn so far (dimming, fading).
    void Scale(float colour, float alpha) {
        for (std::size_t i = 0; i < px_.size(); i += 4) {
            // The stored colour already carries its alpha, so it takes both factors. With `colour`
            // alone, ToImage's division by the lowered alpha would brighten the picture.
            px_[i] *= colour * alpha;
            px_[i + 1] *= colour * alpha;
            px_[i + 2] *= colour * alpha;
            px_[i + 3] *= alpha;
        }
    }
    // Straight alpha, 8 bits. Fully transparent pixels borrow their neighbours' colour so
    // that filtered sampling does not pull dark fringes into the edges.
    Image ToImage() const {
        Image img;
        img.width = w;
        img.height = h;
        img.rgba.resize(px_.size());
        const auto at = [&](int x, int y) { return &px_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4]; };
        // At or below this, alpha rounds to 0 as a byte, and dividing by it would only magnify
        // rounding errors in the colour.
        constexpr float kSeen = 1.0f / 512.0f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float* p = at(x, y);
                std::array<float, 3> rgb{0, 0, 0};
                if (p[3] > kSeen) {
                    const float inv = 1.0f / p[3];
                    rgb = {p[0] * inv, p[1] * inv, p[2] * inv};
                } else {
                    float n = 0;
                    // Neighbours are read from the float pixels, not from the image being written,
                    // so the colour spreads one pixel only and the scan order does not matter.
                    // With no visible neighbour the colour stays black.
                    for (auto [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const float* q = at(nx, ny);
                        if (q[3] <= kSeen) continue;
                        for (int c = 0; c < 3; ++c) rgb[static_cast<std::size_t>(c)] += q[c] / q[3];
                        n += 1;
                    }
                    if (n > 0)
                        for (float& c : rgb) c /= n;
                }
                std::uint8_t* out = &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
                for (int c = 0; c < 3; ++c) out[c] = ToByte(rgb[static_cast<std::size_t>(c)]);
                out[3] = ToByte(p[3]);
            }
        return img;
    }

private:
    // Row by row from the top, four floats a pixel.
    std::vector<float> px_;
};

// The canvas's pixel box of a picture area given in texture coordinates (v runs up, the
// canvas's rows down), such as street_atlas.h's.
template <class Area>
Box Pixels(const Canvas& cv, const Area& a) {
    // v1 is the area's upper edge and so gives the smaller row: on a canvas 512 high, v from 0.5
    // to 1 covers rows 0 to 256.
    return {a.u0 * F(cv.w), (1 - a.v1) * F(cv.h), a.u1 * F(cv.w), (1 - a.v0) * F(cv.h)};
}

using Paint = std::function<Rgba(V2)>;

// Lets the fills take either a plain colour or a function of position. The choice is made at
// compile time, since an Rgba cannot be called and the other branch would not build.
template <class P>
Rgba PaintAt(const P& paint, V2 p) {
    if constexpr (std::is_same_v<P, Rgba>)
        return paint;
    else
        return paint(p);
}

// Rounds the box outwards to whole pixels, clips it to the canvas and passes each pixel's centre,
// hence the added half. A box wholly outside leaves the loops empty.
template <class Fn>
void ForPixels(Canvas& cv, Box b, Fn&& fn) {
    const int x0 = std::max(0, static_cast<int>(std::floor(b.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(b.y0)));
    const int x1 = std::min(cv.w, static_cast<int>(std::ceil(b.x1)));
    const int y1 = std::min(cv.h, static_cast<int>(std::ceil(b.y1)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) fn(x, y, V2{F(x) + 0.5f, F(y) + 0.5f});
}

// Visits the pixels of 8 x 8 tiles whose centre is within `reach` of the shape, so small
// shapes on big pictures cost little. Needs `dist` to be a distance or an underestimate
// of it (as unions, intersections and differences of distances are).
template <class D, class Fn>
void ForNearTiles(Canvas& cv, Box b, const D& dist, float reach, Fn&& fn) {
    constexpr int kTile = 8;
    // No pixel of a tile is farther from its centre than half the diagonal, 4 * sqrt(2) or about
    // 5.66. With a reach of 1, a tile is skipped once its centre is more than 8.125 from the
    // shape.
    constexpr float kTileReach = 5.7f * 1.25f;  // half the diagonal, with some slack
    const int x0 = std::max(0, static_cast<int>(std::floor(b.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(b.y0)));
    const int x1 = std::min(cv.w, static_cast<int>(std::ceil(b.x1)));
    const int y1 = std::min(cv.h, static_cast<int>(std::ceil(b.y1)));
    for (int ty = y0; ty < y1; ty += kTile)
        for (int tx = x0; tx < x1; tx += kTile) {
            // Tiles start at the box's corner, not on a fixed grid, and the last ones are cut at
            // its far sides; the centre tested is that of the cut tile.
            const int ex = std::min(tx + kTile, x1), ey = std::min(ty + kTile, y1);
            if (dist(V2{F(tx + ex) * 0.5f, F(ty + ey) * 0.5f}) > reach + kTileReach) continue;
            for (int y = ty; y < ey; ++y)
                for (int x = tx; x < ex; ++x) fn(x, y, V2{F(x) + 0.5f, F(y) + 0.5f});
        }
}

// Fills where dist < 0; `soft` widens the edge (shadows, haze).
template <class D, class P>
void Fill(Canvas& cv, Box b, const D& dist, const P& paint, float soft = 1.0f) {
    ForNearTiles(cv, b.Grow(soft + 1.0f), dist, soft, [&](int x, int y, V2 p) {
        // Coverage is a half on the edge and runs from 1 to 0 across `soft` pixels: with soft 1
        // from -0.5 to 0.5, with soft 4 from -2 to 2. `soft` must be above 0.
        const float cover = Clamp01(0.5f - dist(p) / soft);
        if (cover > 0.0f) cv.Blend(x, y, PaintAt(paint, p), cover);
    });
}
// The same for shapes whose "distance" is only a rough measure (radial wobbles,
// angular gaps): every pixel is looked at.
template <class D, class P>
void FillEveryPixel(Canvas& cv, Box b, const D& dist, const P& paint, float soft = 1.0f) {
    ForPixels(cv, b.Grow(soft + 1.0f), [&](int x, int y, V2 p) {
        const float cover = Clamp01(0.5f - dist(p) / soft);
        if (cover > 0.0f) cv.Blend(x, y, PaintAt(paint, p), cover);
    });
}
// A halo that fades out over `radius` pixels outside the shape.
template <class D>
void Glow(Canvas& cv, Box b, const D& dist, Rgba c, float radius) {
    // The inside gets full strength too, so a shape meant to stand clear of its halo is drawn
    // after it. Squaring t makes the light drop quickly at first: halfway out a quarter is left.
    ForNearTiles(cv, b.Grow(radius + 1.0f), dist, radius, [&](int x, int y, V2 p) {
        const float d = dist(p);
        if (d >= radius) return;
        const float t = d <= 0.0f ? 1.0f : 1.0f - d / radius;
        cv.Blend(x, y, c, t * t);
    });
}
// A line of `width` centred on the shape's edge.
template <class D, class P>
void Outline(Canvas& cv, Box b, const D& dist, float width, const P& paint) {
    // Taking the absolute distance turns the shape into a band about its edge: a width of 4 covers
    // distances from -2 to 2, half inside and half outside.
    Fill(cv, b.Grow(width), [&](V2 p) { return std::abs(dist(p)) - width * 0.5f; }, paint);
}
// Colours every pixel of the box by a function (gradients, vignettes, patterns).
template <class Fn>
void Wash(Canvas& cv, Box b, const Fn& colourAt) {
    // The colour's own alpha decides how much of the old picture remains. The box's sides are not
    // anti-aliased, as whole pixels are painted.
    ForPixels(cv, b, [&](int x, int y, V2 p) { cv.Blend(x, y, colourAt(p), 1.0f); });
}

template <class P>
void Disc(Canvas& cv, V2 c, float r, const P& paint) {
    Fill(cv, Around(c, r), [&](V2 p) { return SdCircle(p, c, r); }, paint);
}
template <class P>
void Rect(Canvas& cv, V2 c, V2 half, float radius, const P& paint) {
    Fill(cv, Around(c, half.x, half.y), [&](V2 p) { return SdBox(p, c, half, radius); }, paint);
}
template <class P>
void Line(Canvas& cv, V2 a, V2 b, float width, const P& paint) {
    const float r = width * 0.5f;
    Fill(cv, Union(Around(a, r), Around(b, r)), [&](V2 p) { return SdSegment(p, a, b, r); }, paint);
}
template <class P>
void Poly(Canvas& cv, const std::vector<V2>& pts, const P& paint, float round = 0.0f) {
    // Subtracting `round` moves the outline outwards by that much and rounds its outer corners, so
    // the shape grows and its box must grow with it.
    Fill(cv, Bounds(pts).Grow(round), [&](V2 p) { return SdPolygon(p, pts) - round; }, paint);
}

// Projects p on the line from a to b and holds the end colours beyond it. The paint copies what it
// needs, so it may outlive the arguments. If a and b coincide, the result is ca everywhere.
inline Paint Linear(V2 a, V2 b, Rgba ca, Rgba cb) {
    const V2 ab = b - a;
    const float inv = 1.0f / std::max(Dot(ab, ab), 1e-6f);
    return [=](V2 p) { return Mix(ca, cb, Clamp01(Dot(p - a, ab) * inv)); };
}
inline Paint Vertical(float y0, float y1, Rgba top, Rgba bottom) { return Linear({0, y0}, {0, y1}, top, bottom); }
inline Paint Radial(V2 c, float r, Rgba inner, Rgba outer) {
    // Reaches `outer` at distance r and keeps it beyond; r must not be 0.
    return [=](V2 p) { return Mix(inner, outer, Clamp01(Len(p - c) / r)); };
}

// ---------------------------------------------------------------- noise

inline float Lattice(int x, int y, std::uint32_t seed) {
    // The casts to unsigned wrap negative coordinates in a defined way, so noise works left of and
    // above the origin as well. The divisor is 2 to the 32nd.
    return static_cast<float>(Hash(static_cast<std::uint32_t>(x) * 73856093u, static_cast<std::uint32_t>(y) + seed)) /
           4294967296.0f;
}
inline float ValueNoise(V2 p, std::uint32_t seed) {
    // floor, not a plain cast, picks the cell: -0.25 belongs to cell -1 at 0.75, where a cast
    // would fold it into cell 0 and break the pattern at the axes.
    const float fx = std::floor(p.x), fy = std::floor(p.y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = p.x - fx, ty = p.y - fy;
    // Eases both fractions so that the slope is zero at the cell borders; straight blending would
    // show the grid as creases.
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    const float c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    return Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty);
}
// Fractal noise in 0 .. 1.
inline float Fbm(V2 p, std::uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += ValueNoise(p, seed + static_cast<std::uint32_t>(i) * 1013u) * amp;
        // Sums the weights so that the result keeps its range whatever the number of octaves:
        // three weigh 0.5 + 0.25 + 0.125 = 0.875. At least one octave is needed, or this divides 0
        // by 0.
        norm += amp;
        amp *= 0.5f;
        // Slightly more than double, plus a shift, keeps the octaves' grids from lining up at the
        // same points.
        p = {p.x * 2.03f + 17.1f, p.y * 2.03f - 9.7f};
    }
    return sum / norm;
}
// The same around 0 (-1 .. 1), three octaves at `scale` cycles a pixel: the grain of
// concrete, steel and paint.
inline float Grain(V2 p, float scale, std::uint32_t seed) { return Fbm({p.x * scale, p.y * scale}, seed, 3) * 2 - 1; }

// ---------------------------------------------------------------- text

// A stroke font on a 4 x 6 grid, only the letters the game draws.
using Strokes = std::vector<std::vector<V2>>;
// Returns a reference to a table built on the first call, so it stays valid. Row 0 is the letter's
// top. A character not in the table yields no strokes, but the text functions still give it a
// letter's space. Case matters: 'x' and 'X' differ.
inline const Strokes& Glyph(char c) {
    static const Strokes kNone;
    // The count must match the list: more entries do not compile, fewer leave blank ones at the
    // end.
    static const std::array<std::pair<char, Strokes>, 15> kGlyphs{{
        {'A', {{{0, 6}, {2, 0}, {4, 6}}, {{0.7f, 4}, {3.3f, 4}}}},
        {'R', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}}},
        {'I', {{{2, 0}, {2, 6}}, {{1, 0}, {3, 0}}, {{1, 6}, {3, 6}}}},
        {'L', {{{0, 0}, {0, 6}, {4, 6}}}},
        {'V', {{{0, 0}, {2, 6}, {4, 0}}}},
        {'S', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'O', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
        {'2', {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {0, 6}, {4, 6}}}},
        {'x', {{{0.4f, 2.4f}, {3.6f, 6}}, {{3.6f, 2.4f}, {0.4f, 6}}}},
        {'X', {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}}},
        {'M', {{{0, 6}, {0, 0}, {2, 3}, {4, 0}, {4, 6}}}},
        {'P', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}}},
        {'C', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}}}},
        {'E', {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
        {'D', {{{0, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {0, 6}, {0, 0}}}},
    }};
    for (const auto& [ch, strokes] : kGlyphs)
        if (ch == c) return strokes;
    return kNone;
}

inline constexpr float kGlyphAdvance = 5.6f;  // grid units per letter, spacing included

inline float TextWidth(std::string_view text, float unit) {
    // Takes off the gap after the last letter, 5.6 - 4 = 1.6. Two letters at unit 10 are (11.2 -
    // 1.6) * 10 = 96 wide.
    return text.empty() ? 0.0f : (F(static_cast<int>(text.size())) * kGlyphAdvance - 1.6f) * unit;
}

// The distance to a line of text whose top-left corner is `origin`.
class TextShape {
public:
    // Turns the strokes into pixel segments once, so that the per-pixel call only measures. A
    // stroke of n points gives n - 1 segments; `width` is the pen's full thickness.
    TextShape(std::string_view text, V2 origin, float unit, float width) : radius_(width * 0.5f) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const float gx = origin.x + F(static_cast<int>(i)) * kGlyphAdvance * unit;
            Letter l{gx, gx + 4.0f * unit, {}};
            for (const auto& stroke : Glyph(text[i]))
                for (std::size_t k = 1; k < stroke.size(); ++k)
                    l.segs.push_back({V2{gx + stroke[k - 1].x * unit, origin.y + stroke[k - 1].y * unit},
                                      V2{gx + stroke[k].x * unit, origin.y + stroke[k].y * unit}});
            letters_.push_back(std::move(l));
        }
        box_ = {origin.x, origin.y, origin.x + TextWidth(text, unit), origin.y + 6.0f * unit};
        // The pen reaches half its width beyond the grid, so the box to pass to Fill or Glow
        // includes that.
        box_ = box_.Grow(radius_);
    }
    Box box() const { return box_; }
    float operator()(V2 p) const {
        float d = 1e9f;
        for (const Letter& l : letters_) {
            // Skips letters more than 32 pixels to either side, for speed. The distance is
            // therefore dependable only near the text, and far away it is a huge number: a halo
            // wider than about 26 pixels could lose whole tiles at its rim.
            if (p.x < l.x0 - radius_ - 32.0f || p.x > l.x1 + radius_ + 32.0f) continue;
            for (const auto& [a, b] : l.segs) d = std::min(d, SdSegment(p, a, b, radius_));
        }
        return d;
    }

private:
    struct Letter {
        float x0, x1;
        std::vector<std::pair<V2, V2>> segs;
    };
    std::vector<Letter> letters_;
    float radius_;
    Box box_;
};

// ---------------------------------------------------------------- shared pieces

// A lightning bolt of half-height `s` around `c`.
inline std::vector<V2> Bolt(V2 c, float s) {
    // The outline of a bolt of half-height 1, top at y = -1, scaled by s and moved to c. The
    // points go round in order and the polygon functions close them.
    const std::array<V2, 7> unit{{{0.15f, -1.0f}, {-0.55f, 0.12f}, {-0.06f, 0.12f}, {-0.22f, 1.0f},
                                  {0.55f, -0.2f}, {0.06f, -0.2f}, {0.38f, -1.0f}}};
    std::vector<V2> pts;
    for (V2 u : unit) pts.push_back(c + u * s);
    return pts;
}

// Tips at `outer` and notches at `inner` take turns, so 5 points make 10 corners 36 degrees apart.
// The default turn puts the first tip straight up, as y runs down. `points` must be at least 1.
inline std::vector<V2> Star(V2 c, int points, float outer, float inner, float turn = -kPi / 2) {
    std::vector<V2> pts;
    for (int i = 0; i < points * 2; ++i)
        pts.push_back(c + Dir(turn + F(i) * kPi / F(points)) * (i % 2 == 0 ? outer : inner));
    return pts;
}

// Stands on a corner, with r measured from centre to corner and 60 degrees between corners.
inline std::vector<V2> Hexagon(V2 c, float r) {
    std::vector<V2> pts;
    for (int i = 0; i < 6; ++i) pts.push_back(c + Dir(-kPi / 2 + F(i) * kPi / 3) * r);
    return pts;
}


// For places that need a Paint object; the fill functions also take an Rgba directly.
inline Paint Solid(Rgba c) {
    return [c](V2) { return c; };
}

// 0 in the middle of a screen-shaped picture, 1 at its edges (a rounded-square norm:
// the higher the power, the squarer).
template <int Power>
float EdgeNorm(V2 p, float w, float h) {
    // p is in pixels of a w by h picture. The middle of each side gives exactly 1, but corners go
    // above it: about 1.41 with Power 2 and 1.19 with Power 4, so callers must allow for more than
    // 1.
    const float u = std::abs(p.x / w * 2.0f - 1.0f), v = std::abs(p.y / h * 2.0f - 1.0f);
    float pu = 1, pv = 1;
    for (int i = 0; i < Power; ++i) {
        pu *= u;
        pv *= v;
    }
    return std::pow(pu + pv, 1.0f / static_cast<float>(Power));
}

}  // namespace fe::kit
