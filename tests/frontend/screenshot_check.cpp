/*
 * Measures how a screenshot looks, over the whole image or inside one interface rectangle.
 * Rectangles come normalised with y up; Span turns them into pixel bounds with y down, and the
 * calling loops clip those bounds to the image before Pixel reads it. The two picture matchers
 * share Compare and differ only in the mapping they hand it, from a screenshot pixel to a pixel of
 * the picture. Nothing is kept between calls, and callers judge the returned counts and fractions
 * themselves.
 */
#include "screenshot_check.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

namespace shot {

namespace {

// Does no bounds check, so callers clip x and y first. Widening y before the multiplication keeps
// the offset in a large image from overflowing int.
const std::uint8_t* Pixel(const fe::Image& img, int x, int y) {
    return &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
}

// Packs the top five bits of each channel into a 15-bit key, so small shading differences fall
// together: 200 and 207 both become 25, while 208 becomes 26.
int Quantised(const std::uint8_t* p) { return (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3); }

// The rectangle (normalised, from the bottom-left) in the screenshot's pixels, y down.
void Span(const fe::PixelRect& vp, const plat::UIRect& r, int& x0, int& y0, int& x1, int& y1) {
    // Floor on the near edge and ceil on the far one take in partly covered pixels: vp.x 10, vp.w
    // 101, r.x 0.25 and r.w 0.5 give 35 to 86, the end excluded. The result may reach outside the
    // image.
    x0 = vp.x + static_cast<int>(std::floor(r.x * static_cast<float>(vp.w)));
    x1 = vp.x + static_cast<int>(std::ceil((r.x + r.w) * static_cast<float>(vp.w)));
    // The flip swaps the edges, so the rectangle's top gives y0: r.y 0.25 and r.h 0.25 in a
    // viewport 200 high at y 0 give rows 100 to 150.
    y0 = vp.y + static_cast<int>(std::floor((1 - r.y - r.h) * static_cast<float>(vp.h)));
    y1 = vp.y + static_cast<int>(std::ceil((1 - r.y) * static_cast<float>(vp.h)));
}

}  // namespace

int DistinctColours(const fe::Image& img) {
    std::unordered_set<int> seen;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) seen.insert(Quantised(Pixel(img, x, y)));
    return static_cast<int>(seen.size());
}

double LumaSpread(const fe::Image& img) {
    double sum = 0, sq = 0;
    const double n = static_cast<double>(img.width) * img.height;
    if (n <= 0) return 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = Pixel(img, x, y);
            const double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            sum += l;
            sq += l * l;
        }
    const double mean = sum / n;
    // Rounding can leave a flat image's variance slightly below zero, where sqrt would return NaN,
    // hence the max. Half black and half white gives 127.5.
    return std::sqrt(std::max(0.0, sq / n - mean * mean));
}

namespace {

// Compares the screenshot inside [x0, x1) x [y0, y1) with the picture on a grid of sample
// points; `where(x, y, px, py)` says which pixel of the picture shows at a sample point,
// or false to skip it.
template <typename Where>
OverlayMatch Compare(const fe::Image& shot, const fe::Image& pic, int x0, int y0, int x1, int y1, Where where) {
    OverlayMatch m;
    if (shot.empty() || pic.empty()) return m;
    std::set<int> clear;
    constexpr int kStep = 6;
    // The grid starts at the clipped corner, but `where` gets absolute screenshot coordinates, so
    // a rectangle partly off-screen still lines up with the picture.
    for (int y = std::max(0, y0); y < std::min(shot.height, y1); y += kStep)
        for (int x = std::max(0, x0); x < std::min(shot.width, x1); x += kStep) {
            int px = 0, py = 0;
            if (!where(x, y, px, py)) continue;
            const std::uint8_t* p = Pixel(pic, std::clamp(px, 0, pic.width - 1), std::clamp(py, 0, pic.height - 1));
            const std::uint8_t* s = Pixel(shot, x, y);
            // Alpha 1 to 249 counts for neither measure, since the colour on screen there depends
            // on what lies behind the picture.
            if (p[3] >= 250) {
                ++m.opaqueSamples;
                const int d = std::max({std::abs(p[0] - s[0]), std::abs(p[1] - s[1]), std::abs(p[2] - s[2])});
                if (d <= 40) ++m.matching;
            } else if (p[3] == 0) {
                clear.insert(Quantised(s));
            }
        }
    m.clearDistinct = static_cast<int>(clear.size());
    return m;
}

// Along one axis of a sliced picture `length` pixels long: the fraction of the picture
// shown `at` pixels from its start, and which of the three cells holds it (1: the middle).
float SliceAxis(float at, float length, float b0, float b1, float uv0, float uv1, int& cell) {
    b0 = std::max(0.0f, b0), b1 = std::max(0.0f, b1);
    // Borders that do not fit shrink together: 24 and 30 on a length of 27 scale by 0.5 to 12 and
    // 15, which leaves no middle.
    if (b0 + b1 > length && b0 + b1 > 0) {
        const float k = length / (b0 + b1);
        b0 *= k, b1 *= k;
    }
    uv0 = std::clamp(uv0, 0.0f, 0.5f), uv1 = std::clamp(uv1, 0.0f, 0.5f);
    // A zero b0 never reaches the division, as the caller passes no negative `at`. With length
    // 100, borders 24 and 30 and cuts 0.25 and 0.3, `at` 12 gives 0.125, 47 gives 0.25 + 23 / 46 *
    // 0.45 = 0.475, and 85 gives 0.85.
    if (at < b0) {
        cell = 0;
        return at / b0 * uv0;
    }
    if (at > length - b1) {
        cell = 2;
        return 1 - (length - at) / b1 * uv1;
    }
    cell = 1;
    const float middle = length - b0 - b1;
    return middle > 0 ? uv0 + (at - b0) / middle * (1 - uv0 - uv1) : uv0;
}

}  // namespace

OverlayMatch MatchOverlay(const fe::Image& shot, const fe::PixelRect& vp, const fe::Image& pic,
                          const plat::UIRect& rect) {
    int x0, y0, x1, y1;
    Span(vp, rect, x0, y0, x1, y1);
    return Compare(shot, pic, x0, y0, x1, y1, [&](int x, int y, int& px, int& py) {
        px = (x - x0) * pic.width / std::max(1, x1 - x0);
        py = (y - y0) * pic.height / std::max(1, y1 - y0);
        return true;
    });
}

OverlayMatch MatchSliced(const fe::Image& shot, const fe::PixelRect& vp, const fe::Image& pic, const Sliced& sliced,
                         const plat::UIRect& sampled, bool bordersOnly) {
    // The picture's rectangle in the screenshot's pixels: left and bottom edges, y down.
    const float left = static_cast<float>(vp.x) + sliced.rect.x * static_cast<float>(vp.w);
    const float bottom = static_cast<float>(vp.y) + (1 - sliced.rect.y) * static_cast<float>(vp.h);
    const float w = sliced.rect.w * static_cast<float>(vp.w), h = sliced.rect.h * static_cast<float>(vp.h);
    const auto& b = sliced.borderPx;
    const auto& uv = sliced.borderUv;
    int x0, y0, x1, y1;
    Span(vp, sampled, x0, y0, x1, y1);
    return Compare(shot, pic, x0, y0, x1, y1, [&](int x, int y, int& px, int& py) {
        const float across = static_cast<float>(x) + 0.5f - left, up = bottom - (static_cast<float>(y) + 0.5f);
        // Span rounds outwards and can bring in pixels just off the picture, while SliceAxis needs
        // a position from 0 up to the length.
        if (across < 0 || across >= w || up < 0 || up >= h) return false;
        int col = 1, row = 1;
        const float u = SliceAxis(across, w, b[0], b[2], uv[0], uv[2], col);
        const float v = SliceAxis(up, h, b[1], b[3], uv[1], uv[3], row);
        // An edge piece is in the middle cell on one axis only, so both must be 1 to skip.
        if (bordersOnly && col == 1 && row == 1) return false;
        px = static_cast<int>(u * static_cast<float>(pic.width));
        py = static_cast<int>((1 - v) * static_cast<float>(pic.height));  // row 0 is the picture's top
        return true;
    });
}

double ChangedFraction(const fe::Image& a, const fe::Image& b, const fe::PixelRect& vp, const plat::UIRect& rect,
                       int threshold) {
    // A pair that cannot be compared also gives 0, so that result alone does not prove two
    // screenshots alike.
    if (a.empty() || a.width != b.width || a.height != b.height) return 0;
    int x0, y0, x1, y1;
    Span(vp, rect, x0, y0, x1, y1);
    constexpr int kStep = 4;
    int samples = 0, changed = 0;
    for (int y = std::max(0, y0); y < std::min(a.height, y1); y += kStep)
        for (int x = std::max(0, x0); x < std::min(a.width, x1); x += kStep) {
            const std::uint8_t* p = Pixel(a, x, y);
            const std::uint8_t* q = Pixel(b, x, y);
            ++samples;
            if (std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) > threshold) ++changed;
        }
    return samples ? static_cast<double>(changed) / samples : 0;
}

int BrightPixels(const fe::Image& img, const fe::PixelRect& vp, const plat::UIRect& rect) {
    int x0, y0, x1, y1;
    Span(vp, rect, x0, y0, x1, y1);
    int n = 0;
    // Visits every pixel instead of a stepped grid, because a letter's stroke may be only a pixel
    // or two wide.
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
            const std::uint8_t* p = Pixel(img, x, y);
            if (p[3] >= 128 && std::min({p[0], p[1], p[2]}) >= 200) ++n;
        }
    return n;
}

int PixelsOfColour(const fe::Image& img, const fe::PixelRect& vp, const plat::UIRect& rect, plat::Color32 c,
                   int tolerance) {
    int x0, y0, x1, y1;
    Span(vp, rect, x0, y0, x1, y1);
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
            const std::uint8_t* p = Pixel(img, x, y);
            if (p[3] >= 128 && std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
                std::abs(p[2] - c.b) <= tolerance)
                ++n;
        }
    return n;
}

}  // namespace shot
