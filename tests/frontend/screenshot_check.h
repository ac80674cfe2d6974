#pragma once
// Measures on a screenshot, for the window's smoke tests: is anything there, and is an
// interface picture or text drawn where the scene puts it.
#include "frontend/letterbox.h"
#include "frontend/media.h"
#include "platform/core/ui.h"

namespace shot {

// Colours quantised to 5 bits a channel, counted.
int DistinctColours(const fe::Image& img);
// Standard deviation of the luminance, 0 .. 255.
double LumaSpread(const fe::Image& img);

struct OverlayMatch {
    int opaqueSamples = 0;  // sample points where the picture is solid
    int matching = 0;       // ... and the screenshot shows its colour there
    int clearDistinct = 0;  // distinct colours seen where the picture is clear
    double fraction() const { return opaqueSamples ? static_cast<double>(matching) / opaqueSamples : 0; }
};
// Compares the screenshot with `picture` stretched over `rect` of the picture area
// `viewport` (drawable pixels, y down), on a grid of sample points.
OverlayMatch MatchOverlay(const fe::Image& shot, const fe::PixelRect& viewport, const fe::Image& picture,
                          const plat::UIRect& rect);

// The share of sample points inside `rect` where two screenshots of the same size differ
// by more than `threshold` in some channel.
double ChangedFraction(const fe::Image& a, const fe::Image& b, const fe::PixelRect& viewport,
                       const plat::UIRect& rect, int threshold);

// Near-white, mostly solid pixels (every channel at least 200) inside `rect` of the
// picture area.
int BrightPixels(const fe::Image& img, const fe::PixelRect& viewport, const plat::UIRect& rect);

}  // namespace shot
