// The rewards window's pictures. The draw is gold on navy: the picked card glows amber,
// the claim card and the gift box share one gift wrap (gold with cyan, cyan with gold),
// and the inventory's prizes are the card faces' own drawings lifted off the card on a
// dark rim, so a prize looks the same on the card and in the list.
#include "frontend/pictures_rewards.h"

#include "frontend/picture_kit.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace fe {
namespace {

using namespace kit;

constexpr V2 kCardHalf{120, 168};  // as the card faces are drawn
constexpr float kCardRound = 18;
const Rgba kRimInk = Hex(0x06101C, 0.94f);

// A four-pointed glint.
void Twinkle(Canvas& cv, V2 c, float s) {
    const auto pts = Star(c, 4, s, s * 0.28f);
    Glow(cv, Bounds(pts), [&](V2 p) { return SdPolygon(p, pts); }, Fade(pal::kIce, 0.5f), s * 0.5f);
    Poly(cv, pts, pal::kWhite);
}

// A distance worked out once per pixel, for a costly shape that several passes visit.
class BakedDistance {
public:
    template <class D>
    BakedDistance(const Canvas& cv, const D& dist) : w_(cv.w), h_(cv.h), d_(static_cast<std::size_t>(cv.w) * static_cast<std::size_t>(cv.h)) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) d_[Index(x, y)] = dist(V2{F(x) + 0.5f, F(y) + 0.5f});
    }
    float operator()(V2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, w_ - 1), y = std::clamp(static_cast<int>(p.y), 0, h_ - 1);
        return d_[Index(x, y)];
    }

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x); }
    int w_, h_;
    std::vector<float> d_;
};

// ---------------------------------------------------------------- the draw

// Sits behind the picked card, the card's own size plus a margin. Only the rim glows: the
// middle is clear, so nothing tints the card in front of it.
Image CardGlow() {
    constexpr float kMargin = 20;
    Canvas cv(256 + 2 * static_cast<int>(kMargin), 352 + 2 * static_cast<int>(kMargin));
    const V2 c = cv.Centre();
    const auto card = [&](V2 p) { return SdBox(p, c, kCardHalf, kCardRound); };
    const auto band = [&](V2 p) { return std::max(card(p) - kMargin, -3 - card(p)); };
    Fill(cv, cv.All(), band, [&](V2 p) {
        const float d = card(p);
        // A hot line at the edge over a wide soft haze; the corners burn a little brighter.
        const float t = std::max(d, 0.0f);
        const float hot = (1 - Smooth(0, 5, t)) * Smooth(-3, 0, d);
        const float haze = std::pow(1 - t / kMargin, 1.4f);
        const V2 q = p - c;
        const float corner = Smooth(0.55f, 0.95f, std::abs(q.x / kCardHalf.x) * std::abs(q.y / kCardHalf.y));
        const float a = Clamp01(0.8f * hot + (0.62f + 0.3f * corner) * haze);
        return Fade(Mix(pal::kGoldLight, pal::kOrange, Smooth(0, kMargin * 0.9f, t)), a);
    });
    Twinkle(cv, {c.x + kCardHalf.x + 6, c.y - kCardHalf.y - 6}, 13);
    Twinkle(cv, {c.x - kCardHalf.x - 7, c.y + kCardHalf.y + 7}, 9);
    return cv.ToImage();
}

// The card that stands for the prize being claimed: gold, tied with a ribbon in the gift
// box's cyan, a star in the knot.
Image CardClaim() {
    Canvas cv(256, 352);
    const V2 c = cv.Centre();
    const auto card = [&](V2 p) { return SdBox(p, c, kCardHalf, kCardRound); };
    Fill(cv, cv.All(), card, Linear({20, 10}, {236, 342}, pal::kGoldLight, Mix(pal::kGold, pal::kGoldDark, 0.45f)));
    // Rays out of the middle and two sheens across, cut to the card.
    Wash(cv, cv.All(), [&](V2 p) {
        const float inside = Clamp01(-card(p));
        if (inside <= 0) return Rgba{0, 0, 0, 0};
        const float ray = Smooth(0.07f, 0.04f, SpokeDistance(std::atan2(p.y - c.y, p.x - c.x), 16)) * 0.14f;
        const float s = p.x * 0.8f + p.y;
        const float sheen = (s > 150 && s < 200 ? 0.2f : 0.0f) + (s > 216 && s < 228 ? 0.16f : 0.0f);
        return Fade(pal::kWhite, (ray + sheen) * inside);
    });
    Outline(cv, cv.All(), [&](V2 p) { return SdBox(p, c, kCardHalf - V2{12, 12}, 9); }, 2, Fade(pal::kGoldDark, 0.7f));
    Outline(cv, cv.All(), [&](V2 p) { return SdBox(p, c, kCardHalf - V2{15, 15}, 7); }, 1, Fade(pal::kWhite, 0.45f));

    // The ribbon crosses the card; a dark edge keeps it apart from the gold.
    const auto ribbon = [&](V2 p) { return std::min(std::abs(p.x - c.x) - 19, std::abs(p.y - c.y) - 19); };
    const auto onCard = [&](V2 p) { return std::max(ribbon(p), card(p) + 4); };
    Fill(cv, cv.All(), [&](V2 p) { return onCard(p) - 2.5f; }, Fade(Hex(0x3E2A06), 0.55f));
    Fill(cv, cv.All(), onCard, [&](V2 p) {
        // Satin: lit along the middle of each band, darker to its edges.
        const float across = std::min(std::abs(p.x - c.x), std::abs(p.y - c.y)) / 19;
        return Mix(Mix(pal::kIce, pal::kCyan, Smooth(0.0f, 0.45f, across)), pal::kCyanDeep, Smooth(0.5f, 1.0f, across));
    });

    // The knot: a navy medallion in a gold ring with the star on it.
    const float r = 44;
    Fill(cv, Around(c, r + 8), [&](V2 p) { return SdCircle(p, c + V2{0, 4}, r + 3); }, Fade(pal::kInk, 0.45f), 5);
    Disc(cv, c, r + 4, Linear(c - V2{r, r}, c + V2{r, r}, pal::kGoldLight, pal::kGoldDark));
    Disc(cv, c, r - 3, Radial(c - V2{10, 14}, r * 1.5f, Hex(0x1C3A5E), Hex(0x070E1A)));
    const auto star = Star(c + V2{0, 2}, 5, 31, 13);
    Glow(cv, Bounds(star), [&](V2 p) { return SdPolygon(p, star); }, Fade(pal::kAmber, 0.55f), 12);
    const Paint faceted = [&](V2 p) {
        const float a = std::atan2(p.y - c.y, p.x - c.x) + kPi / 2;
        const bool lit = static_cast<int>(std::floor(a / (kPi / 5) + 20.0f)) % 2 == 0;
        return lit ? Mix(pal::kGoldLight, pal::kWhite, 0.35f) : pal::kGold;
    };
    Poly(cv, star, faceted, 1.5f);
    Outline(cv, cv.All(), [&](V2 p) { return SdCircle(p, c, r + 4); }, 1.5f, Fade(pal::kGoldDark, 0.9f));

    for (V2 k : {V2{28, 28}, V2{228, 28}, V2{28, 324}, V2{228, 324}})
        Poly(cv, {k + V2{0, -6}, k + V2{6, 0}, k + V2{0, 6}, k + V2{-6, 0}}, Mix(pal::kGoldDark, pal::kInk, 0.2f));
    Twinkle(cv, {196, 64}, 12);
    Twinkle(cv, {62, 282}, 8);
    Outline(cv, cv.All(), [&](V2 p) { return card(p) + 2; }, 4, pal::kGoldDark);
    return cv.ToImage();
}

// Cyan wrap with a gold ribbon and bow, seen from the front, on a dark rim so it reads
// over the cards and the window alike.
Image GiftBox() {
    Canvas cv(256, 256);
    const V2 bodyC{128, 174}, bodyHalf{76, 54};
    const V2 lidC{128, 113}, lidHalf{88, 19};
    const V2 knot{128, 88};
    const auto body = [&](V2 p) { return SdBox(p, bodyC, bodyHalf, 7); };
    const auto lid = [&](V2 p) { return SdBox(p, lidC, lidHalf, 7); };
    // One loop of the bow: an ellipse turned out from the knot, with a hollow inside.
    const float turnCos = std::cos(0.42f), turnSin = std::sin(0.42f);
    const auto turned = [&](V2 v, float side) { return V2{v.x * turnCos - side * v.y * turnSin, side * v.x * turnSin + v.y * turnCos}; };
    const auto loop = [&](V2 p, float side) { return SdEllipse(turned(p - (knot + V2{side * 31, -17}), side), {0, 0}, {33, 20}); };
    const auto loopHole = [&](V2 p, float side) {
        return SdEllipse(turned(p - (knot + V2{side * 34, -18}), side), {0, 0}, {18, 8});
    };
    const std::vector<V2> tailL{{122, 94}, {134, 98}, {108, 136}, {100, 126}, {92, 132}};
    const std::vector<V2> tailR{{134, 94}, {122, 98}, {148, 136}, {156, 126}, {164, 132}};
    const auto tails = [&](V2 p) { return std::min(SdPolygon(p, tailL), SdPolygon(p, tailR)); };
    const auto whole = [&](V2 p) {
        return std::min({body(p), lid(p), loop(p, -1), loop(p, 1), tails(p), SdBox(p, knot, {15, 13}, 6)});
    };
    const BakedDistance wholeBaked(cv, whole);
    const auto rimmed = [&](V2 p) { return wholeBaked(p) - 5; };

    Glow(cv, cv.All(), rimmed, Fade(pal::kAmber, 0.38f), 16);
    Fill(cv, cv.All(), [&](V2 p) { return SdEllipse(p, {128, 236}, {96, 9}); }, Fade(pal::kInk, 0.5f), 6);
    Fill(cv, cv.All(), rimmed, kRimInk);

    const Rgba wrapTop = Hex(0x4FE4FF), wrapLow = Hex(0x0A6E9C);
    const Paint ribbonGold = [](V2 p) {
        // Satin stripe down the middle of the ribbon.
        const float across = std::abs(p.x - 128) / 15;
        return Mix(Mix(pal::kWhite, pal::kGoldLight, Smooth(0.0f, 0.35f, across)), pal::kGold, Smooth(0.4f, 1.0f, across));
    };
    // The box: wrap, a pattern of small diamonds, shade towards the right, the lid's shadow.
    Fill(cv, cv.All(), body, Vertical(bodyC.y - bodyHalf.y, bodyC.y + bodyHalf.y, wrapTop, wrapLow));
    const Box bodyBox = Around(bodyC, bodyHalf.x, bodyHalf.y);
    Wash(cv, bodyBox, [&](V2 p) {
        const float u = Fract(p.x / 22), v = Fract(p.y / 22 + F(static_cast<int>(p.x / 22) % 2) * 0.5f);
        const float diamond = Smooth(0.2f, 0.14f, std::abs(u - 0.5f) + std::abs(v - 0.5f));
        return Fade(pal::kIce, 0.22f * diamond * Clamp01(-body(p)));
    });
    Wash(cv, bodyBox, [&](V2 p) {
        const float shade = 0.3f * Smooth(bodyC.x - 20, bodyC.x + bodyHalf.x, p.x);
        const float underLid = 0.45f * (1 - Smooth(132, 146, p.y));
        return Fade(Hex(0x022033), std::min(shade + underLid, 0.6f) * Clamp01(-body(p)));
    });
    Outline(cv, cv.All(), [&](V2 p) { return SdBox(p, bodyC, bodyHalf - V2{5, 5}, 3); }, 1.5f, Fade(pal::kIce, 0.25f));
    Fill(cv, cv.All(), [&](V2 p) { return std::max(body(p), std::abs(p.x - 128) - 15); }, ribbonGold);
    Fill(cv, cv.All(), [&](V2 p) { return std::max(body(p), std::abs(p.x - 128) - 15) + 0.5f; },
         [&](V2 p) { return Fade(Hex(0x3A2004), 0.5f * (1 - Smooth(132, 148, p.y))); });

    // The lid, lighter on top, with the ribbon over it.
    Fill(cv, cv.All(), lid, Vertical(lidC.y - lidHalf.y, lidC.y + lidHalf.y, Hex(0x8CF0FF), Hex(0x1A9AC8)));
    Fill(cv, cv.All(), [&](V2 p) { return std::max(lid(p) + 3, p.y - (lidC.y - 6)); }, Fade(pal::kWhite, 0.3f));
    Line(cv, {lidC.x - lidHalf.x + 4, lidC.y + lidHalf.y - 1.5f}, {lidC.x + lidHalf.x - 4, lidC.y + lidHalf.y - 1.5f}, 3,
         Fade(Hex(0x053A58), 0.8f));
    Fill(cv, cv.All(), [&](V2 p) { return std::max(lid(p), std::abs(p.x - 128) - 15); }, ribbonGold);

    // The bow: tails, loops with their insides in shadow, and the knot over them.
    const Paint bowGold = Linear({96, 56}, {160, 120}, pal::kGoldLight, Mix(pal::kGold, pal::kGoldDark, 0.3f));
    Fill(cv, cv.All(), tails, Vertical(94, 136, pal::kGold, pal::kGoldDark));
    for (float side : {-1.0f, 1.0f}) {
        Fill(cv, cv.All(), [&](V2 p) { return loop(p, side); }, bowGold);
        Fill(cv, cv.All(), [&](V2 p) { return loopHole(p, side); }, Vertical(58, 86, Hex(0x6A420A), Hex(0xA8700E)));
        Outline(cv, cv.All(), [&](V2 p) { return loop(p, side); }, 1.5f, Fade(pal::kGoldDark, 0.8f));
    }
    Rect(cv, knot, {15, 13}, 6, Vertical(75, 101, pal::kGoldLight, pal::kGold));
    Outline(cv, cv.All(), [&](V2 p) { return SdBox(p, knot, {15, 13}, 6); }, 1.5f, Fade(pal::kGoldDark, 0.9f));
    Line(cv, knot + V2{-8, -7}, knot + V2{6, -7}, 2.5f, Fade(pal::kWhite, 0.7f));

    Twinkle(cv, {206, 66}, 14);
    Twinkle(cv, {44, 84}, 9);
    return cv.ToImage();
}

// ---------------------------------------------------------------- the inventory

// The distance from every pixel to the nearest one where `inside` holds (exact, in two
// passes of the lower envelope of parabolas), so a drawing made of many shapes can be
// given one rim.
std::vector<float> DistanceTo(const std::vector<std::uint8_t>& inside, int w, int h) {
    constexpr double kFar = 1e12;
    std::vector<double> grid(inside.size());
    for (std::size_t i = 0; i < inside.size(); ++i) grid[i] = inside[i] ? 0.0 : kFar;
    const int n = std::max(w, h);
    std::vector<double> f(static_cast<std::size_t>(n)), z(static_cast<std::size_t>(n) + 1);
    std::vector<int> v(static_cast<std::size_t>(n));
    const auto pass = [&](int count, const auto& at) {
        for (int q = 0; q < count; ++q) f[static_cast<std::size_t>(q)] = at(q);
        int k = 0;
        v[0] = 0;
        z[0] = -kFar;
        z[1] = kFar;
        const auto key = [&](int q) { return f[static_cast<std::size_t>(q)] + static_cast<double>(q) * q; };
        for (int q = 1; q < count; ++q) {
            double s = 0;
            while (true) {
                const int vk = v[static_cast<std::size_t>(k)];
                s = (key(q) - key(vk)) / (2.0 * (q - vk));
                if (k > 0 && s <= z[static_cast<std::size_t>(k)]) {
                    --k;
                    continue;
                }
                break;
            }
            ++k;
            v[static_cast<std::size_t>(k)] = q;
            z[static_cast<std::size_t>(k)] = s;
            z[static_cast<std::size_t>(k) + 1] = kFar;
        }
        k = 0;
        for (int q = 0; q < count; ++q) {
            while (z[static_cast<std::size_t>(k) + 1] < q) ++k;
            const int vk = v[static_cast<std::size_t>(k)];
            at(q) = static_cast<double>(q - vk) * (q - vk) + f[static_cast<std::size_t>(vk)];
        }
    };
    const auto cell = [&](int x, int y) -> double& {
        return grid[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    };
    for (int y = 0; y < h; ++y) pass(w, [&](int x) -> double& { return cell(x, y); });
    for (int x = 0; x < w; ++x) pass(h, [&](int y) -> double& { return cell(x, y); });
    std::vector<float> out(grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i) out[i] = static_cast<float>(std::sqrt(grid[i]));
    return out;
}

// What differs between the prizes in the list: the halo in each prize's own colour.
constexpr std::array<Rgba, 7> kPrizeHalo{pal::kCyan, pal::kAmber, pal::kCyan, pal::kGold,
                                         pal::kRed,  pal::kCyan,  pal::kOrange};

// An image's pixels premultiplied, sampled bilinearly (pixel centres at +0.5),
// transparent outside it.
class Premultiplied {
public:
    explicit Premultiplied(const Image& img) : w_(img.width), h_(img.height), px_(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height)) {
        for (std::size_t i = 0; i < px_.size(); ++i) {
            const std::uint8_t* p = &img.rgba[i * 4];
            const float a = F(p[3]) / 255.0f;
            px_[i] = {F(p[0]) / 255.0f * a, F(p[1]) / 255.0f * a, F(p[2]) / 255.0f * a, a};
        }
    }
    std::array<float, 4> Sample(V2 q) const {
        const float fx = q.x - 0.5f, fy = q.y - 0.5f;
        const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        const float tx = fx - F(x0), ty = fy - F(y0);
        std::array<float, 4> out{0, 0, 0, 0};
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const int x = x0 + i, y = y0 + j;
                if (x < 0 || y < 0 || x >= w_ || y >= h_) continue;
                const auto& p = px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)];
                const float k = (i == 0 ? 1 - tx : tx) * (j == 0 ? 1 - ty : ty);
                for (std::size_t c = 0; c < 4; ++c) out[c] += k * p[c];
            }
        return out;
    }

private:
    int w_, h_;
    std::vector<std::array<float, 4>> px_;
};

// Where an image is not transparent.
Box InkBounds(const Image& img) {
    int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4 + 3] > 8) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {0, 0, F(img.width), F(img.height)};
    return {F(x0), F(y0), F(x1 + 1), F(y1 + 1)};
}

// A prize as the inventory lists it: the card face's drawing, scaled to fill the icon
// (the prizes are drawn at different sizes on the cards, but sit in one grid here), on a
// dark rim with a drop shadow and a halo, the way the home screen's icons sit.
Image PrizeIcon(int face) {
    constexpr int kSize = 160;
    constexpr float kRim = 4, kHalo = 11, kRoom = 132;  // the drawing's longer side
    Canvas art(256, 256);  // the drawings sit in the upper part of the card, around (128, 150)
    // The card's own seed, so the poster in the list is the poster on the card.
    CardIcon(art, face, media::NameSeed(fmt::format("card_face_{}", face)));
    const Image drawn = art.ToImage();
    const Box ink = InkBounds(drawn);
    const Premultiplied source(drawn);
    const float scale = kRoom / std::max(ink.x1 - ink.x0, ink.y1 - ink.y0);
    const V2 from{(ink.x0 + ink.x1) * 0.5f, (ink.y0 + ink.y1) * 0.5f};
    const V2 to{F(kSize) * 0.5f, F(kSize) * 0.5f - 2};  // a little high: room for the shadow

    // The drawings shrink by at most a third: one bilinear sample a pixel keeps them smooth.
    std::vector<std::array<float, 4>> scaled(static_cast<std::size_t>(kSize) * kSize);
    std::vector<std::uint8_t> inside(scaled.size());
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x);
            scaled[i] = source.Sample(from + (V2{F(x) + 0.5f, F(y) + 0.5f} - to) * (1 / scale));
            inside[i] = scaled[i][3] >= 0.5f;
        }
    const std::vector<float> dist = DistanceTo(inside, kSize, kSize);
    // Centre to centre, so the edge is half a pixel nearer.
    const auto edge = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return 1e9f;
        return dist[static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)] - 0.5f;
    };

    Canvas cv(kSize, kSize);
    const Rgba halo = Fade(kPrizeHalo[static_cast<std::size_t>(std::clamp(face, 0, 6))], 0.45f);
    ForPixels(cv, cv.All(), [&](int x, int y, V2) {
        const float d = edge(x, y) - kRim;
        if (d < kHalo) cv.Blend(x, y, halo, d <= 0 ? 1.0f : (1 - d / kHalo) * (1 - d / kHalo));
        cv.Blend(x, y, Fade(pal::kInk, 0.5f), Clamp01(0.5f - (edge(x, y - 2) - kRim) / 3));
        cv.Blend(x, y, kRimInk, Clamp01(0.5f - d));
        const auto& s = scaled[static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)];
        if (s[3] > 0) cv.Blend(x, y, {s[0] / s[3], s[1] / s[3], s[2] / s[3], 1.0f}, s[3]);
    });
    return cv.ToImage();
}

// ---------------------------------------------------------------- panels

// One line of a list of codes, cut in nine: the same all along its length, with its
// rounded ends and lit tabs within 16 pixels of either side.
Image RewardsSlot() {
    Canvas cv(512, 64);
    const V2 c{256, 31};
    const V2 half{253, 26};
    const auto body = [&](V2 p) { return SdBox(p, c, half, 12); };
    Fill(cv, cv.All(), [&](V2 p) { return std::max(SdBox(p, c + V2{0, 2.5f}, half, 12), -body(p) - 6); }, Fade(pal::kInk, 0.45f), 3);
    Fill(cv, cv.All(), body, Vertical(5, 57, Hex(0x0C1A2C, 0.96f), Hex(0x060E1A, 0.97f)));
    // Sunk a little: a shadow under the top edge, glass catching light in the upper half,
    // and the lit line along the bottom that an inset screen has.
    Fill(cv, cv.All(), [&](V2 p) { return std::max(body(p) + 2, p.y - 24); },
         Vertical(7, 24, Fade(pal::kIce, 0.0f), Fade(pal::kIce, 0.06f)));
    Fill(cv, cv.All(), [&](V2 p) { return std::max(body(p), p.y - 14); }, Vertical(5, 14, Fade(pal::kInk, 0.5f), Fade(pal::kInk, 0.0f)));
    Line(cv, {14, 52.5f}, {498, 52.5f}, 1.2f, Fade(pal::kCyan, 0.3f));
    // A lit tab at each end, the same width either side so the slice stays even.
    for (float x : {9.5f, 502.5f}) {
        const auto tab = [&](V2 p) { return SdSegment(p, {x, 21}, {x, 41}, 1.6f); };
        Glow(cv, Around({x, 31}, 6, 14), tab, Fade(pal::kCyan, 0.45f), 5);
        Fill(cv, Around({x, 31}, 4, 12), tab, Mix(pal::kCyan, pal::kIce, 0.35f));
    }
    Outline(cv, cv.All(), body, 2, Vertical(5, 57, Fade(pal::kCyan, 0.35f), Fade(pal::kCyan, 0.75f)));
    return cv.ToImage();
}

// The inventory's background: a plain navy field in a thin cyan frame with sighting
// brackets at its corners (the window's own picture has a title band instead, so the two
// never look alike). Cut in nine, it keeps everything but plain fill within 40 pixels of
// its sides.
Image RewardsPanel() {
    Canvas cv(512, 512);
    const V2 c{256, 255};
    const V2 half{250, 249};
    const auto body = [&](V2 p) { return SdBox(p, c, half, 20); };
    // The shadow only shows round the edge; the field covers the rest of it.
    Fill(cv, cv.All(), [&](V2 p) { return std::max(SdBox(p, c + V2{0, 3}, half, 20), -body(p) - 12); }, Fade(pal::kInk, 0.4f), 5);
    Fill(cv, cv.All(), body, Vertical(6, 504, Hex(0x10203A, 0.96f), Hex(0x08111E, 0.97f)));
    // A faint cyan light inside the frame, by distance from the edge so it slices evenly.
    Fill(cv, cv.All(), [&](V2 p) { return std::max(body(p), -28 - body(p)); }, [&](V2 p) {
        const float t = Clamp01(1 + body(p) / 28);
        return Fade(pal::kCyan, 0.09f * t * t);
    });
    constexpr float kInset = 8, kTurn = 8, kArm = 20;
    Outline(cv, cv.All(), [&](V2 p) { return SdBox(p, c, half - V2{kInset, kInset}, kTurn); }, 1, Fade(pal::kSteelLight, 0.22f));
    Outline(cv, cv.All(), body, 2, Fade(pal::kCyan, 0.85f));
    // Brackets over the inner line at each corner, and a small amber mark inside each.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            const V2 k = c + V2{sx * (half.x - kInset), sy * (half.y - kInset)};
            const V2 along{-sx, 0}, down{0, -sy};
            const V2 turn = k + along * kTurn + down * kTurn;
            const auto bracket = [&](V2 p) {
                const float arc = std::max(std::abs(SdCircle(p, turn, kTurn)) - 1.5f,
                                           std::max(Dot(p - turn, along), Dot(p - turn, down)));
                return std::min({arc, SdSegment(p, k + down * kTurn, k + down * kArm, 1.5f),
                                 SdSegment(p, k + along * kTurn, k + along * kArm, 1.5f)});
            };
            Glow(cv, Around(turn, kArm), bracket, Fade(pal::kCyan, 0.45f), 3.5f);
            Fill(cv, Around(turn, kArm), bracket, Mix(pal::kCyan, pal::kIce, 0.3f));
            Rect(cv, k + along * 12 + down * 12, {2.5f, 2.5f}, 0.5f, pal::kAmber);
        }
    return cv.ToImage();
}

}  // namespace

void AddRewardsPictures(const std::function<void(std::string, PictureMaker)>& add) {
    add("card_glow", [](std::uint32_t) { return CardGlow(); });
    add("card_claim", [](std::uint32_t) { return CardClaim(); });
    add("gift_box", [](std::uint32_t) { return GiftBox(); });
    // The inventory lists prizes 1 .. 6; energy (0) is spent, not kept.
    for (int i = 1; i <= 6; ++i) add(fmt::format("prize_icon_{}", i), [i](std::uint32_t) { return PrizeIcon(i); });
    add("rewards_slot", [](std::uint32_t) { return RewardsSlot(); });
    add("rewards_panel", [](std::uint32_t) { return RewardsPanel(); });
}

}  // namespace fe
