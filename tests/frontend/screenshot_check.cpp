#include "screenshot_check.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

namespace shot {

namespace {

const std::uint8_t* Pixel(const fe::Image& img, int x, int y) {
    return &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
}

int Quantised(const std::uint8_t* p) { return (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3); }

// The rectangle (normalised, from the bottom-left) in the screenshot's pixels, y down.
void Span(const fe::PixelRect& vp, const plat::UIRect& r, int& x0, int& y0, int& x1, int& y1) {
    x0 = vp.x + static_cast<int>(std::floor(r.x * static_cast<float>(vp.w)));
    x1 = vp.x + static_cast<int>(std::ceil((r.x + r.w) * static_cast<float>(vp.w)));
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
    return std::sqrt(std::max(0.0, sq / n - mean * mean));
}

OverlayMatch MatchOverlay(const fe::Image& shot, const fe::PixelRect& vp, const fe::Image& pic,
                          const plat::UIRect& rect) {
    OverlayMatch m;
    if (shot.empty() || pic.empty()) return m;
    int x0, y0, x1, y1;
    Span(vp, rect, x0, y0, x1, y1);
    std::set<int> clear;
    constexpr int kStep = 6;
    for (int y = std::max(0, y0); y < std::min(shot.height, y1); y += kStep)
        for (int x = std::max(0, x0); x < std::min(shot.width, x1); x += kStep) {
            const int px = std::clamp((x - x0) * pic.width / std::max(1, x1 - x0), 0, pic.width - 1);
            const int py = std::clamp((y - y0) * pic.height / std::max(1, y1 - y0), 0, pic.height - 1);
            const std::uint8_t* p = Pixel(pic, px, py);
            const std::uint8_t* s = Pixel(shot, x, y);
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

double ChangedFraction(const fe::Image& a, const fe::Image& b, const fe::PixelRect& vp, const plat::UIRect& rect,
                       int threshold) {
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
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
            const std::uint8_t* p = Pixel(img, x, y);
            if (p[3] >= 128 && std::min({p[0], p[1], p[2]}) >= 200) ++n;
        }
    return n;
}

}  // namespace shot
