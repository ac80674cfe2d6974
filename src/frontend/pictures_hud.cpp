// The run's warning marks. They sit over busy, bright scenery and are read at a glance, so
// each one has a dark backing or outline under its colour.
#include "frontend/pictures_hud.h"

#include "frontend/picture_kit.h"

#include <fmt/format.h>

namespace fe {
namespace {

using namespace kit;

constexpr Rgba kWarnRed = Hex(0xFF3434);

// Digits as strokes on a 4 x 6 grid (y down), a display's seven segments; the stroke
// font in the kit has letters only.
const std::vector<std::vector<V2>>& DigitStrokes(char c) {
    static const std::array<std::vector<std::vector<V2>>, 10> kDigits{{
        {{{0, 0}, {4, 0}, {4, 6}, {0, 6}, {0, 0}}},
        {{{1.2f, 1.2f}, {2.4f, 0}, {2.4f, 6}}},
        {{{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 6}, {4, 6}}},
        {{{0, 0}, {4, 0}, {4, 6}, {0, 6}}, {{0.8f, 3}, {4, 3}}},
        {{{0, 0}, {0, 3}, {4, 3}}, {{4, 0}, {4, 6}}},
        {{{4, 0}, {0, 0}, {0, 3}, {4, 3}, {4, 6}, {0, 6}}},
        {{{4, 0}, {0, 0}, {0, 6}, {4, 6}, {4, 3}, {0, 3}}},
        {{{0, 0}, {4, 0}, {4, 6}}},
        {{{0, 0}, {4, 0}, {4, 6}, {0, 6}, {0, 0}}, {{0, 3}, {4, 3}}},
        {{{4, 3}, {0, 3}, {0, 0}, {4, 0}, {4, 6}, {0, 6}}},
    }};
    static const std::vector<std::vector<V2>> kNone;
    return c >= '0' && c <= '9' ? kDigits[static_cast<std::size_t>(c - '0')] : kNone;
}

// The distance to a number such as "1.6" drawn `unit` pixels a grid step, centred on `c`.
class Number {
public:
    Number(std::string_view text, V2 c, float unit, float width) : radius_(width * 0.5f) {
        constexpr float kDigitAdvance = 5.6f, kPointAdvance = 2.6f;
        float total = 0;
        for (char ch : text) total += ch == '.' ? kPointAdvance : kDigitAdvance;
        total -= 1.6f;
        float x = c.x - total * unit * 0.5f;
        const float top = c.y - 3.0f * unit;
        for (char ch : text) {
            if (ch == '.') {
                dots_.push_back({x + 0.5f * unit, top + 6.0f * unit});
                x += kPointAdvance * unit;
                continue;
            }
            for (const auto& stroke : DigitStrokes(ch))
                for (std::size_t k = 1; k < stroke.size(); ++k)
                    segs_.push_back({V2{x + stroke[k - 1].x * unit, top + stroke[k - 1].y * unit},
                                     V2{x + stroke[k].x * unit, top + stroke[k].y * unit}});
            x += kDigitAdvance * unit;
        }
    }
    float operator()(V2 p) const {
        float d = 1e9f;
        for (const auto& [a, b] : segs_) d = std::min(d, SdSegment(p, a, b, radius_));
        for (V2 dot : dots_) d = std::min(d, SdCircle(p, dot, radius_ * 1.25f));
        return d;
    }

private:
    std::vector<std::pair<V2, V2>> segs_;
    std::vector<V2> dots_;
    float radius_;
};

// The cops' countdown: a dark disc ringed by one lit segment per tenth of a second left,
// amber while there is time and red at the end, the seconds in the middle.
Image CountdownDial(int tenths) {
    Canvas cv(160, 160);
    const V2 c{80, 80};
    const float left = F(tenths) / F(kCountdownDialSteps);
    Disc(cv, c, 77, Fade(pal::kInk, 0.55f));
    Disc(cv, c, 74, Radial(c, 74, Fade(pal::kNavy, 0.92f), Fade(Hex(0x1A0A10), 0.92f)));
    Outline(cv, Around(c, 78), [&](V2 p) { return SdCircle(p, c, 74); }, 3.0f, Fade(pal::kWhite, 0.9f));

    const Rgba lit = Mix(kWarnRed, pal::kAmber, Clamp01((left - 0.25f) / 0.6f));
    const auto segment = [&](V2 p) {
        const V2 d = p - c;
        const float ring = std::abs(Len(d) - 60) - 9;
        const float gap = (0.07f - SpokeDistance(std::atan2(d.y, d.x), kCountdownDialSteps, -kPi / 2)) * Len(d);
        return std::max(ring, gap);
    };
    // Clockwise from twelve o'clock, the spent part first: what is left ends at the top.
    const auto spent = [&](V2 p) {
        const V2 d = p - c;
        const float turn = Fract((std::atan2(d.y, d.x) + kPi / 2) / (2 * kPi));
        return turn < 1.0f - left;
    };
    FillEveryPixel(cv, Around(c, 70), segment, [&](V2 p) { return spent(p) ? Hex(0x3A4452, 0.85f) : lit; });
    Glow(cv, Around(c, 70), [&](V2 p) { return spent(p) ? 1e9f : segment(p); }, Fade(lit, 0.45f), 7);

    const std::string seconds = fmt::format("{}.{}", tenths / 10, tenths % 10);
    const Number number(seconds, c, 7.0f, 7.0f);
    Fill(cv, Around(c, 50), [&](V2 p) { return number(p) - 3.0f; }, Fade(pal::kInk, 0.9f));
    Fill(cv, Around(c, 50), number, pal::kWhite);
    return cv.ToImage();
}

// Four brackets closing on the middle, outlined dark so they read on sky and on red.
template <class P>
void Brackets(Canvas& cv, V2 c, float reach, float arm, float width, const P& paint) {
    const auto shape = [&](V2 p) {
        float d = 1e9f;
        for (int i = 0; i < 4; ++i) {
            const V2 corner = c + Dir(kPi / 4 + F(i) * kPi / 2) * reach;
            const float sx = corner.x < c.x ? 1.0f : -1.0f, sy = corner.y < c.y ? 1.0f : -1.0f;
            d = std::min({d, SdSegment(p, corner, corner + V2{sx * arm, 0}, width * 0.5f),
                          SdSegment(p, corner, corner + V2{0, sy * arm}, width * 0.5f)});
        }
        return d;
    };
    Fill(cv, cv.All(), [&](V2 p) { return shape(p) - 2.0f; }, Fade(pal::kInk, 0.8f));
    Glow(cv, cv.All(), shape, Fade(kWarnRed, 0.4f), 8);
    Fill(cv, cv.All(), shape, paint);
}

// Over the crosshair while a shot would hit: red brackets and a ring round its own.
Image CrosshairLock() {
    Canvas cv(128, 128);
    const V2 c{64, 64};
    Brackets(cv, c, 58, 20, 5, kWarnRed);
    const auto ring = [&](V2 p) {
        const V2 d = p - c;
        return std::max(std::abs(Len(d) - 44) - 1.8f, (0.3f - SpokeDistance(std::atan2(d.y, d.x), 4, kPi / 4)) * 44);
    };
    FillEveryPixel(cv, cv.All(), [&](V2 p) { return ring(p) - 1.5f; }, Fade(pal::kInk, 0.7f));
    FillEveryPixel(cv, cv.All(), ring, Hex(0xFF6A5A));
    return cv.ToImage();
}

// The halo of a gunman the next shot hits: hot red instead of the calm amber, bracketed.
Image EnemyGlowLocked() {
    Canvas cv(128, 128);
    const V2 c{64, 64};
    Wash(cv, cv.All(), [&](V2 p) {
        const float t = Len(p - c) / 60.0f;
        return Fade(Hex(0xFF3A2A), 0.8f * (1.0f - Smooth(0.1f, 1.0f, t)));
    });
    Brackets(cv, c, 58, 18, 5, Hex(0xFF5040));
    return cv.ToImage();
}

}  // namespace

void AddHudPictures(const std::function<void(std::string, PictureMaker)>& add) {
    for (int t = 1; t <= kCountdownDialSteps; ++t)
        add(fmt::format("countdown_ring_{}", t), [t](std::uint32_t) { return CountdownDial(t); });
    add("crosshair_lock", [](std::uint32_t) { return CrosshairLock(); });
    add("enemy_glow_locked", [](std::uint32_t) { return EnemyGlowLocked(); });
}

}  // namespace fe
