// The lessons' gestures. They sit on the dark window panel, so each is drawn light on a
// dark rim with the interface's cyan for motion (arrows, ripples, trails).
#include "frontend/pictures_controls.h"

#include "frontend/picture_kit.h"

namespace fe {
namespace {

using namespace kit;

constexpr Rgba kSkin = Hex(0xE8B894);
constexpr Rgba kSkinShade = Hex(0xB9835E);

// A shape seen through a rotation by `angle` about `c`.
template <class D>
auto Turned(V2 c, float angle, const D& shape) {
    return [=](V2 p) { return shape(Rotate(p - c, -angle) + c); };
}

// A phone on its side, `half` its half size, turned by `angle` about `c`; the screen
// shows the street ahead. `strength` fades the whole phone (its ghost).
void Phone(Canvas& cv, V2 c, V2 half, float angle, float strength) {
    const auto body = Turned(c, angle, [=](V2 p) { return SdBox(p, c, half, 14); });
    const V2 screenHalf{half.x - 14, half.y - 9};
    const auto screen = Turned(c, angle, [=](V2 p) { return SdBox(p, c, screenHalf, 5); });
    Fill(cv, cv.All(), [&](V2 p) { return body(p) - 3; }, Fade(pal::kInk, 0.8f * strength));
    Fill(cv, cv.All(), body, [&](V2 p) {
        return Fade(Mix(pal::kSteelLight, pal::kSteelDark, Clamp01((p.y - c.y + half.y) / (2 * half.y))), strength);
    });
    Fill(cv, cv.All(), screen, [&](V2 p) {
        // The street: a road narrowing to the horizon, buildings either side.
        const V2 q = Rotate(p - c, -angle);
        const float u = q.x / screenHalf.x, v = q.y / screenHalf.y;
        Rgba col = Mix(Hex(0x2A1C3A), Hex(0x7A3E4A), Clamp01(v + 0.6f));
        if (v > -0.1f && std::abs(u) < 0.12f + (v + 0.1f) * 0.75f) col = Hex(0x2E3440);
        if (v > -0.1f && std::abs(u) < 0.015f + (v + 0.1f) * 0.02f) col = Hex(0xE8E8E8);
        if (std::abs(u) > 0.55f - std::max(v, -0.6f) * 0.1f) col = Hex(0x3C5578);
        return Fade(col, strength);
    });
    // The crosshair in the middle of the screen.
    Outline(cv, cv.All(), [&](V2 p) { return SdCircle(p, c, 9); }, 2.2f, Fade(pal::kCyan, strength));
}

// A curved arrow along a circle about `c` of radius `r`, from angle a0 to a1, head at a1.
void ArcArrow(Canvas& cv, V2 c, float r, float a0, float a1, float width, Rgba colour) {
    const float lo = std::min(a0, a1), hi = std::max(a0, a1);
    const auto arc = [&](V2 p) {
        const V2 d = p - c;
        float a = std::atan2(d.y, d.x);
        const float ring = std::abs(Len(d) - r) - width * 0.5f;
        if (a < lo || a > hi) {
            const V2 e0 = c + Dir(lo) * r, e1 = c + Dir(hi) * r;
            return std::min(SdCircle(p, e0, width * 0.5f), SdCircle(p, e1, width * 0.5f));
        }
        return ring;
    };
    const V2 tip = c + Dir(a1) * r;
    const V2 along = Dir(a1 + (a1 > a0 ? kPi / 2 : -kPi / 2));
    const V2 out = Dir(a1);
    const std::vector<V2> head{tip + along * (width * 2.2f), tip + out * (width * 1.7f), tip - out * (width * 1.7f)};
    FillEveryPixel(cv, cv.All(), [&](V2 p) { return std::min(arc(p), SdPolygon(p, head)) - 2.5f; }, Fade(pal::kInk, 0.7f));
    Glow(cv, cv.All(), [&](V2 p) { return std::min(arc(p), SdPolygon(p, head)); }, Fade(colour, 0.35f), 8);
    FillEveryPixel(cv, cv.All(), [&](V2 p) { return std::min(arc(p), SdPolygon(p, head)); }, colour);
}

Image ControlTilt() {
    Canvas cv(256, 256);
    const V2 c{128, 142};
    const float tilt = 0.32f;
    Phone(cv, c, {92, 48}, -tilt, 0.28f);  // where it rocks from
    Phone(cv, c, {92, 48}, tilt, 1.0f);
    // Rocking arrows over both ends.
    ArcArrow(cv, c, 112, -kPi / 2 - 0.95f, -kPi / 2 - 0.35f, 7, pal::kCyan);
    ArcArrow(cv, c, 112, -kPi / 2 + 0.95f, -kPi / 2 + 0.35f, 7, pal::kCyan);
    return cv.ToImage();
}

// A forefinger from the lower right, its tip on `tip`.
void Finger(Canvas& cv, V2 tip) {
    const V2 dir = Dir(-2.25f);  // from the hand towards the tip
    const V2 knuckle = tip - dir * 70;
    const auto finger = [&](V2 p) { return SdSegment(p, tip - dir * 10, knuckle, 15); };
    const auto hand = [&](V2 p) {
        const V2 palm = knuckle - dir * 40 + V2{18, 10};
        return std::min({SdEllipse(p, palm, {46, 40}), SdSegment(p, knuckle + V2{26, -6}, knuckle + V2{50, 14}, 14)});
    };
    const auto all = [&](V2 p) { return std::min(finger(p), hand(p)); };
    Fill(cv, cv.All(), [&](V2 p) { return all(p) - 3; }, Fade(pal::kInk, 0.85f));
    Fill(cv, cv.All(), all, [&](V2 p) { return Mix(kSkin, kSkinShade, Clamp01((p.x - tip.x) / 120 + (p.y - tip.y) / 200)); });
    // The nail.
    Fill(cv, cv.All(), [&](V2 p) { return SdSegment(p, tip - dir * 8, tip - dir * 24, 8); }, Fade(Hex(0xF6DCCB), 0.9f));
}

Image ControlTap() {
    Canvas cv(256, 256);
    const V2 c{118, 110};
    Phone(cv, c, {104, 58}, 0, 1.0f);
    // Ripples where the finger lands, on the crosshair.
    for (int i = 0; i < 3; ++i) {
        const float r = 16.0f + F(i) * 11.0f;
        Outline(cv, cv.All(), [&](V2 p) { return SdCircle(p, c, r); }, 3.0f - F(i) * 0.6f, Fade(pal::kWhite, 0.95f - F(i) * 0.25f));
    }
    Glow(cv, Around(c, 50), [&](V2 p) { return SdCircle(p, c, 12); }, Fade(pal::kCyan, 0.5f), 22);
    Finger(cv, c + V2{4, 6});
    return cv.ToImage();
}

// An ammo crate in three quarters view, hit by the hero's flight from the left.
Image ControlCrate() {
    Canvas cv(256, 256);
    const V2 c{140, 138};
    // Speed lines of the flight, behind the crate and out of it.
    for (int i = 0; i < 5; ++i) {
        const float y = c.y - 40 + F(i) * 20;
        const float len = 70 + F((i * 37) % 5) * 12;
        Line(cv, {14, y}, {14 + len, y}, 4, Fade(pal::kCyan, 0.35f + 0.1f * F(i % 2)));
    }
    const float s = 56;
    const V2 top{0, -0.5f * s};
    const std::vector<V2> front{{c.x - s, c.y - s * 0.6f}, {c.x + s * 0.5f, c.y - s * 0.6f}, {c.x + s * 0.5f, c.y + s}, {c.x - s, c.y + s}};
    const std::vector<V2> lid{front[0], front[1], front[1] + V2{s * 0.55f, 0} + top, front[0] + V2{s * 0.55f, 0} + top};
    const std::vector<V2> side{front[1], front[1] + V2{s * 0.55f, 0} + top, front[2] + V2{s * 0.55f, 0} + top, front[2]};
    for (const auto* face : {&front, &lid, &side}) Poly(cv, *face, Fade(pal::kInk, 0.85f), 3.5f);
    Poly(cv, front, Vertical(front[0].y, front[2].y, Hex(0x7E8A3E), Hex(0x4E5A24)));
    Poly(cv, lid, Hex(0x98A650));
    Poly(cv, side, Hex(0x3E4A1C));
    // Planks, the stencilled band and three rounds on it.
    for (float y : {front[0].y + 4, front[2].y - 4}) Line(cv, {front[0].x + 3, y}, {front[1].x - 3, y}, 5, Hex(0x343E16));
    Rect(cv, {c.x - s * 0.25f, c.y + s * 0.2f}, {s * 0.62f, 17}, 3, Hex(0xE8B23A));
    for (int i = 0; i < 3; ++i) {
        const V2 b{c.x - s * 0.25f + F(i - 1) * 20, c.y + s * 0.2f};
        Rect(cv, b + V2{0, 3}, {5, 9}, 1.5f, Hex(0x8E5E12));
        Disc(cv, b + V2{0, -6}, 5, Hex(0x4A3008));
    }
    // The burst where the hero goes through: the crate's "+" glinting out.
    const V2 plus{c.x + s * 0.9f, c.y - s * 1.05f};
    const auto cross = [&](V2 p) {
        return std::min(SdSegment(p, plus - V2{18, 0}, plus + V2{18, 0}, 5), SdSegment(p, plus - V2{0, 18}, plus + V2{0, 18}, 5));
    };
    Glow(cv, Around(plus, 30), cross, Fade(pal::kCyan, 0.5f), 12);
    Fill(cv, Around(plus, 24), [&](V2 p) { return cross(p) - 2.5f; }, Fade(pal::kInk, 0.8f));
    Fill(cv, Around(plus, 24), cross, pal::kWhite);
    // The flight's arrow through the crate.
    const std::vector<V2> head{{232, c.y + 8}, {204, c.y - 10}, {204, c.y + 26}};
    Line(cv, {100, c.y + 8}, {210, c.y + 8}, 9, Fade(pal::kInk, 0.7f));
    Line(cv, {100, c.y + 8}, {210, c.y + 8}, 6, pal::kCyan);
    Poly(cv, head, Fade(pal::kInk, 0.7f), 2.5f);
    Poly(cv, head, pal::kCyan);
    return cv.ToImage();
}

}  // namespace

void AddControlPictures(const std::function<void(std::string, PictureMaker)>& add) {
    add("control_tilt", [](std::uint32_t) { return ControlTilt(); });
    add("control_tap", [](std::uint32_t) { return ControlTap(); });
    add("control_crate", [](std::uint32_t) { return ControlCrate(); });
}

}  // namespace fe
