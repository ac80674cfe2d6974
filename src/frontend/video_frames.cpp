// The clips' recipes. Each one is a timeline over t in 0..1: which pictures show, where
// and how bright, eased so that the motion reads as a camera move rather than sliding
// cards. The pictures live in pictures_video.cpp.
#include "frontend/video_frames.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <set>

namespace fe {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// 0 before a, 1 after b, eased in between.
float Ramp(float t, float a, float b) {
    const float x = Clamp01((t - a) / (b - a));
    return x * x * (3 - 2 * x);
}
float EaseIn(float x) { return x * x; }
float Fractional(float v) { return v - std::floor(v); }
float EaseOut(float x) { return 1 - (1 - x) * (1 - x); }
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Aspects (width over height) of the pictures, as pictures_video.cpp draws them.
constexpr float kSkyAspect = 1.0f;
constexpr float kFarAspect = 512.0f / 160.0f;
constexpr float kNearAspect = 2.0f;
constexpr float kTrackAspect = 2.0f;
constexpr float kRoofAspect = 512.0f / 192.0f;
constexpr float kBelowAspect = 512.0f / 288.0f;
constexpr float kVisorAspect = 512.0f / 192.0f;
constexpr float kTitleAspect = 512.0f / 192.0f;

ClipLayer Faded(ClipLayer l, float alpha) {
    l.color.a = Byte(alpha * static_cast<float>(l.color.a) / 255.0f);
    return l;
}

// The whole frame shows a window of the picture centred on (cu, cv), as large as the
// picture allows at the frame's aspect, divided by `zoom`.
ClipLayer Cover(std::string sprite, float pictureAspect, float frameAspect, float cu, float cv, float zoom) {
    float ww = 1, wh = 1;
    if (pictureAspect > frameAspect)
        ww = frameAspect / pictureAspect;
    else
        wh = pictureAspect / frameAspect;
    ww /= std::max(zoom, 1.0f);
    wh /= std::max(zoom, 1.0f);
    cu = std::clamp(cu, ww * 0.5f, 1 - ww * 0.5f);
    cv = std::clamp(cv, wh * 0.5f, 1 - wh * 0.5f);
    ClipLayer l;
    l.sprite = std::move(sprite);
    l.u0 = cu - ww * 0.5f;
    l.u1 = cu + ww * 0.5f;
    l.v0 = cv - wh * 0.5f;
    l.v1 = cv + wh * 0.5f;
    return l;
}

// A picture `w` of the frame wide, keeping its aspect on screen, with the point (px, py) of
// the picture (fractions, y up) at (x, y) of the frame.
ClipLayer Pinned(std::string sprite, float pictureAspect, float frameAspect, float w, float px, float py, float x, float y) {
    ClipLayer l;
    l.sprite = std::move(sprite);
    l.w = w;
    l.h = w * frameAspect / pictureAspect;
    l.x = x - px * l.w;
    l.y = y - py * l.h;
    return l;
}

ClipLayer Plain(plat::Color32 c) {
    ClipLayer l;
    l.color = c;
    return l;
}

ClipLayer Text(std::string text, float y, float size, plat::Color32 color, bool bold) {
    ClipLayer l;
    l.text = std::move(text);
    l.x = 0.05f;
    l.w = 0.9f;
    l.h = size * 1.6f;
    l.y = y - l.h * 0.5f;
    l.textSize = size;
    l.color = color;
    l.bold = bold;
    return l;
}

// Where the sky's horizon sits in its picture (v up).
constexpr float kSkyHorizon = 1.0f - 300.0f / 512.0f;

// The sky with its horizon at `horizon` of the frame's height.
ClipLayer SkyAt(float horizon, float aspect, float zoom) {
    const float wh = std::min(1.0f, kSkyAspect / aspect) / std::max(zoom, 1.0f);
    return Cover("clip_sky", kSkyAspect, aspect, 0.5f, kSkyHorizon + wh * (0.5f - horizon), zoom);
}

// A flight over the city at dusk towards the rail, the title coming up over it.
std::vector<ClipLayer> IntroCity(float t, float aspect) {
    std::vector<ClipLayer> out;
    const float fly = EaseIn(t);
    const float horizon = Lerp(0.3f, 0.4f, Ramp(t, 0.0f, 0.7f));  // the nose comes up to the track
    out.push_back(SkyAt(horizon, aspect, Lerp(1.0f, 1.12f, t)));
    ClipLayer sun = Pinned("clip_glow", 1, aspect, 0.9f, 0.5f, 0.5f, 0.5f, horizon);
    sun.color = {255, 170, 110, Byte(0.45f + 0.1f * std::sin(t * 9.0f))};
    // Only its upper half: the sun is behind the city, not on the streets.
    sun.v0 = 0.5f;
    sun.h *= 0.5f;
    sun.y = horizon;
    out.push_back(sun);
    out.push_back(Pinned("clip_city_far", kFarAspect, aspect, Lerp(1.05f, 1.35f, fly), 0.5f, 26.0f / 160.0f, 0.5f, horizon));
    // The rail comes into view between the towers as the flight turns onto it.
    out.push_back(Faded(Pinned("clip_track", kTrackAspect, aspect, Lerp(0.9f, 1.8f, fly), 0.5f, 1 - 6.0f / 256.0f, 0.5f, horizon),
                        Ramp(t, 0.25f, 0.45f)));
    // The near towers rush past: they grow from the vanishing point.
    out.push_back(Pinned("clip_city_near", kNearAspect, aspect, Lerp(1.1f, 2.3f, fly), 0.5f, 1 - 200.0f / 256.0f, 0.5f,
                         horizon - Lerp(0.05f, 0.35f, fly)));
    ClipLayer halo = Pinned("clip_glow", 1, aspect, 0.7f, 0.5f, 0.5f, 0.5f, 0.72f);
    halo.color = {90, 220, 255, Byte(0.35f * Ramp(t, 0.5f, 0.7f))};
    out.push_back(halo);
    const float title = Ramp(t, 0.5f, 0.68f);
    out.push_back(Faded(Pinned("title_logo", kTitleAspect, aspect, Lerp(0.42f, 0.5f, EaseOut(title)), 0.5f, 0.5f, 0.5f, 0.72f), title));
    out.push_back(Text("THE CITY RUNS ON THE RAIL", 0.49f, 0.04f, {215, 240, 255, Byte(Ramp(t, 0.66f, 0.78f))}, true));
    out.push_back(Plain({0, 0, 0, 0}));
    out.back().sprite = "clip_vignette";
    out.back().color = {255, 255, 255, 255};
    // In from black and out to black.
    const float black = std::max(1 - Ramp(t, 0.0f, 0.08f), Ramp(t, 0.93f, 1.0f));
    out.push_back(Plain({0, 0, 0, Byte(black)}));
    return out;
}

// The hero's jump from a rooftop onto the rail: the sky, the leap and the fall, and the
// visor closing before he lands. The last frames let the run show through.
std::vector<ClipLayer> Jump(float t, float aspect) {
    std::vector<ClipLayer> out;
    // The visor shuts (the two halves of the shell meet in the middle), holds, then lets
    // the run show through as the clip ends.
    const float shut = EaseOut(Ramp(t, 0.66f, 0.82f));
    const float gone = Ramp(t, 0.9f, 1.0f);
    if (shut < 1) {
        const float leap = Ramp(t, 0.26f, 0.46f);
        // The view pitches down with the leap: the horizon leaves the top of the frame.
        const float horizon = Lerp(0.44f - 0.03f * Ramp(t, 0.1f, 0.26f), 1.3f, EaseIn(leap));
        out.push_back(SkyAt(horizon, aspect, 1.0f));
        out.push_back(Pinned("clip_city_far", kFarAspect, aspect, 1.1f, 0.5f, 26.0f / 160.0f, 0.5f, horizon));
        out.push_back(Pinned("clip_city_near", kNearAspect, aspect, 1.2f, 0.5f, 1 - 200.0f / 256.0f, 0.5f, horizon - 0.12f));
        // The roof under his feet: a little crouch, then it drops away.
        const float crouch = 0.03f * Ramp(t, 0.1f, 0.26f);
        out.push_back(Pinned("clip_rooftop", kRoofAspect, aspect, 1.15f, 0.5f, 0.0f, 0.5f, -0.04f - crouch - 1.2f * EaseIn(leap)));
        // Falling onto the rail, seen from above, nearer every frame; the wind tears past.
        const float fall = Ramp(t, 0.36f, 0.86f);
        ClipLayer below = Cover("clip_rail_below", kBelowAspect, aspect, 0.5f + 0.015f * std::sin(t * 23.0f), 0.5f,
                                Lerp(1.0f, 2.2f, EaseIn(fall)));
        out.push_back(Faded(below, Ramp(t, 0.34f, 0.46f)));
        ClipLayer wind = Cover("clip_wind", kBelowAspect, aspect, 0.5f, 0.5f, Lerp(1.4f, 1.0f, Fractional(t * 6.0f)));
        out.push_back(Faded(wind, Ramp(t, 0.34f, 0.5f)));
    }
    if (shut > 0) {
        // Each half is pinned at the middle of its edge; shut, they overlap a little.
        constexpr float kEdge = 36.0f / 192.0f;
        const float open = 0.62f;
        ClipLayer top = Pinned("clip_visor_top", kVisorAspect, aspect, 1.1f, 0.5f, kEdge, 0.5f, Lerp(0.5f + open, 0.49f, shut));
        ClipLayer bottom =
            Pinned("clip_visor_bottom", kVisorAspect, aspect, 1.1f, 0.5f, 1 - kEdge, 0.5f, Lerp(0.5f - open, 0.51f, shut));
        out.push_back(Faded(top, 1 - gone));
        out.push_back(Faded(bottom, 1 - gone));
    }
    ClipLayer seam = Pinned("clip_glow", 1, aspect, 1.4f, 0.5f, 0.5f, 0.5f, 0.5f);
    seam.h = 0.06f;
    seam.y = 0.47f;
    seam.color = {120, 235, 255, Byte(Ramp(t, 0.8f, 0.84f) * (1 - Ramp(t, 0.9f, 0.96f)))};
    out.push_back(seam);
    out.push_back(Text("VISOR SEALED", 0.43f, 0.032f, {200, 245, 255, Byte(Ramp(t, 0.83f, 0.86f) * (1 - Ramp(t, 0.92f, 0.97f)))}, true));
    ClipLayer vignette;
    vignette.sprite = "clip_vignette";
    out.push_back(Faded(vignette, 1 - gone));
    return out;
}

// The studio's emblem comes up out of the dark, a glint runs over it, its name follows.
std::vector<ClipLayer> Logo(float t, float aspect) {
    std::vector<ClipLayer> out;
    out.push_back(Plain({4, 6, 12, 255}));
    ClipLayer glow = Pinned("clip_glow", 1, aspect, 1.0f, 0.5f, 0.5f, 0.5f, 0.56f);
    glow.color = {40, 110, 190, Byte(0.55f * Ramp(t, 0.0f, 0.4f))};
    out.push_back(glow);
    const float in = Ramp(t, 0.0f, 0.34f);
    const float markH = 0.42f * Lerp(0.82f, 1.0f, EaseOut(in));
    ClipLayer mark = Pinned("clip_logo_mark", 1, aspect, markH / aspect, 0.5f, 0.5f, 0.5f, 0.58f);
    out.push_back(Faded(mark, in));
    const float run = Ramp(t, 0.34f, 0.58f);
    if (run > 0 && run < 1) {
        const float gx = Lerp(mark.x + mark.w * 0.2f, mark.x + mark.w * 0.85f, run);
        ClipLayer glint = Pinned("clip_glint", 1, aspect, 0.12f / aspect, 0.5f, 0.5f, gx, mark.y + mark.h * 0.84f);
        out.push_back(Faded(glint, std::sin(run * 3.14159f)));
    }
    out.push_back(Text("RAIL VISOR TEAM", 0.25f, 0.055f, {225, 240, 250, Byte(Ramp(t, 0.3f, 0.5f))}, true));
    ClipLayer line = Pinned("clip_line", 4, aspect, 0.34f * Ramp(t, 0.36f, 0.6f), 0.5f, 0.5f, 0.5f, 0.18f);
    out.push_back(line);
    out.push_back(Plain({4, 6, 12, Byte(Ramp(t, 0.86f, 1.0f))}));
    return out;
}

using Recipe = std::function<std::vector<ClipLayer>(float, float)>;

const std::vector<std::pair<std::string, Recipe>>& Recipes() {
    static const std::vector<std::pair<std::string, Recipe>> table = {
        {"intro_city", IntroCity},
        {"jump", Jump},
        {"logo", Logo},
    };
    return table;
}

// Keeps the part of a layer inside the frame, its picture window cut to match.
bool CutToFrame(ClipLayer& l) {
    const float x0 = std::max(l.x, 0.0f), y0 = std::max(l.y, 0.0f);
    const float x1 = std::min(l.x + l.w, 1.0f), y1 = std::min(l.y + l.h, 1.0f);
    if (x1 <= x0 || y1 <= y0 || l.w <= 0 || l.h <= 0) return false;
    const float du = (l.u1 - l.u0) / l.w, dv = (l.v1 - l.v0) / l.h;
    l.u0 += (x0 - l.x) * du;
    l.u1 -= (l.x + l.w - x1) * du;
    l.v0 += (y0 - l.y) * dv;
    l.v1 -= (l.y + l.h - y1) * dv;
    l.x = x0;
    l.y = y0;
    l.w = x1 - x0;
    l.h = y1 - y0;
    return true;
}

void Unknown(std::string_view clip, const UiRectPx& rect, std::vector<UiItem>& out) {
    static std::mutex mutex;
    static std::set<std::string, std::less<>> reported;
    {
        std::lock_guard lock(mutex);
        if (reported.insert(std::string(clip)).second)
            plat::log::Warn("media", "no clip named '{}'; showing a dark frame instead", clip);
    }
    UiItem back;
    back.rect = rect;
    back.color = {10, 10, 14, 255};
    out.push_back(back);
    UiItem name;
    name.kind = UiItem::Kind::Text;
    name.rect = rect;
    name.text = "clip \"" + std::string(clip) + "\"";
    name.pixelSize = rect.h * 0.05f;
    name.color = {255, 0, 255, 255};
    out.push_back(std::move(name));
}

}  // namespace

std::vector<ClipLayer> ClipFrame(std::string_view clip, float t, float aspect) {
    for (const auto& [name, recipe] : Recipes())
        if (name == clip) return recipe(Clamp01(t), aspect > 0 ? aspect : 16.0f / 9.0f);
    return {};
}

std::vector<std::string> KnownClips() {
    std::vector<std::string> names;
    for (const auto& entry : Recipes()) names.push_back(entry.first);
    return names;
}

void AddVideoFrame(const plat::VideoPlayer& video, const UiRectPx& rect, float /*viewportH*/, std::vector<UiItem>& out) {
    if (rect.w <= 0 || rect.h <= 0) return;
    const float t = video.frameCount > 0 ? static_cast<float>(video.frame()) / static_cast<float>(video.frameCount) : 0.0f;
    std::vector<ClipLayer> layers = ClipFrame(video.clip, t, rect.w / rect.h);
    if (layers.empty()) {
        Unknown(video.clip, rect, out);
        return;
    }
    for (ClipLayer& l : layers) {
        if (l.color.a == 0 || !CutToFrame(l)) continue;
        UiItem it;
        it.rect = {rect.x + l.x * rect.w, rect.y + l.y * rect.h, l.w * rect.w, l.h * rect.h};
        it.color = l.color;
        if (!l.text.empty()) {
            it.kind = UiItem::Kind::Text;
            it.text = std::move(l.text);
            it.pixelSize = l.textSize * rect.h;
            it.bold = l.bold;
            it.wrap = false;
        } else {
            it.sprite = std::move(l.sprite);
            it.u0 = l.u0;
            it.v0 = l.v0;
            it.u1 = l.u1;
            it.v1 = l.v1;
        }
        out.push_back(std::move(it));
    }
}

}  // namespace fe
