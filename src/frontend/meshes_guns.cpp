// The six guns the hero holds. Each is traced from its side-view picture (gun_0 .. gun_5,
// drawn in pictures.cpp from the same part positions): every part pushed out to its own
// thickness, so the grip, slide or receiver, barrel, magazine and sights stand where the
// picture paints them, and the model wears the picture, skins included. Parts are in the
// picture's pixels (x to the muzzle, y down); the model is one unit long, centred.
#include "frontend/meshes_models.h"

#include "frontend/mesh_kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fe {

namespace {

using meshkit::P2;
using meshkit::Uv;
using plat::Vec3;

enum class Shape { Box, Round, Seg, Poly, Guard };

struct GunPiece {
    Shape shape;
    std::vector<P2> pts;  // Box, Round: centre and half size; Seg: ends; Poly: outline; Guard: centre
    float r = 0;          // Box: corner radius; Seg: half width; Guard: ring radius
    float halfWidth = 4;  // across the gun, in pixels
    float across = 0;     // the piece's middle across the gun, in pixels (right is +)
    float ring = 0;       // Guard: the ring's width
};

GunPiece Box(P2 c, P2 half, float r, float hw, float across = 0) { return {Shape::Box, {c, half}, r, hw, across}; }
GunPiece Round(P2 c, P2 half) { return {Shape::Round, {c, half}, 0, half.b}; }
GunPiece Seg(P2 a, P2 b, float r, float hw, float across = 0) { return {Shape::Seg, {a, b}, r, hw, across}; }
GunPiece Poly(std::vector<P2> pts, float hw) { return {Shape::Poly, std::move(pts), 0, hw}; }
GunPiece Guard(P2 c, float r, float width) { return {Shape::Guard, {c}, r, 2.5f, 0, width}; }

std::vector<GunPiece> Pistol() {
    return {
        Box({42, 42}, {5, 6}, 2, 3),                                      // hammer
        Poly({{70, 62}, {114, 62}, {106, 114}, {66, 114}, {58, 106}}, 9),  // grip
        Box({136, 63}, {70, 7}, 3, 7),                                    // frame
        Guard({128, 70}, 13, 3.5f),
        Seg({124, 66}, {121, 78}, 2.2f, 1.5f),  // trigger
        Round({214, 46}, {4, 6}),               // muzzle
        Box({126, 45}, {86, 12}, 3, 9),         // slide
        Box({204, 31}, {3, 3}, 0.5f, 2),        // front sight
        Box({52, 31}, {5, 3}, 0.5f, 5),         // rear sight
    };
}

std::vector<GunPiece> PiecesOf(int gun) {
    switch (gun) {
        case 0:
        case 1: return Pistol();
        case 2:
            return {
                Poly({{6, 54}, {72, 42}, {72, 64}, {44, 70}, {14, 90}, {4, 88}}, 7),  // stock
                Box({6, 71}, {3, 17}, 1.5f, 7.5f),                                     // butt pad
                Guard({104, 64}, 9, 3),
                Seg({101, 62}, {99, 71}, 2, 1.5f),
                Round({170, 42}, {74, 4.5f}),  // barrel
                Round({160, 53}, {60, 4.5f}),  // magazine tube
                Round({172, 55}, {28, 8}),     // pump
                Box({100, 50}, {30, 12}, 3, 8),  // receiver
            };
        case 3:
            return {
                Poly({{8, 46}, {58, 44}, {64, 52}, {64, 66}, {20, 78}, {8, 78}}, 6),  // stock
                Box({9, 62}, {4, 17}, 2, 6.5f),
                Poly({{112, 62}, {130, 62}, {140, 98}, {122, 103}}, 6),  // magazine
                Poly({{74, 62}, {92, 62}, {86, 94}, {70, 94}}, 7),       // grip
                Guard({100, 66}, 8, 3),
                Seg({100, 63}, {98, 71}, 1.8f, 1.5f),
                Round({226, 51}, {18, 3}),    // barrel
                Round({244, 51}, {5, 4.5f}),  // muzzle brake
                Box({178, 51}, {32, 8}, 3, 8),  // handguard
                Box({104, 52}, {42, 11}, 3, 7),  // receiver
                Box({110, 38}, {32, 3}, 1, 4),   // rail
                Box({98, 34}, {3, 4}, 1, 4),
                Box({122, 34}, {3, 4}, 1, 4),
                Round({110, 27}, {26, 6}),  // scope
                Round({139, 27}, {3, 8}),
            };
        case 4:
            return {
                Seg({76, 44}, {26, 48}, 2.2f, 2, -4),  // folding stock, a strut on each side
                Seg({76, 58}, {26, 54}, 2.2f, 2, 4),
                Box({24, 51}, {4, 12}, 2, 6),
                Poly({{86, 60}, {104, 60}, {100, 96}, {82, 96}}, 7),  // grip
                Box({140, 84}, {8, 24}, 2, 5),                        // magazine
                Guard({114, 64}, 8, 3),
                Seg({114, 62}, {112, 70}, 1.8f, 1.5f),
                Round({198, 50}, {22, 6}),  // shroud
                Round({222, 50}, {3, 4}),
                Box({126, 50}, {50, 12}, 4, 8),  // body
                Box({86, 35}, {4, 3}, 1, 2),
                Box({170, 35}, {2, 3}, 0.5f, 2),
                Box({150, 38}, {6, 2}, 1, 3),
            };
        default:
            return {
                Poly({{4, 44}, {56, 40}, {56, 70}, {10, 82}, {4, 82}}, 8),  // stock
                Seg({212, 56}, {198, 102}, 2.5f, 2, -6),                   // bipod
                Seg({212, 56}, {228, 102}, 2.5f, 2, 6),
                Poly({{60, 66}, {78, 66}, {72, 102}, {56, 102}}, 7),  // grip
                Box({106, 82}, {18, 14}, 2, 10, -3),                  // ammunition box
                Guard({84, 70}, 8, 3),
                Round({190, 50}, {44, 7}),  // barrel jacket
                Round({240, 50}, {8, 3}),
                Round({249, 50}, {3, 5}),
                Box({100, 52}, {46, 15}, 3, 10),  // receiver
                Box({104, 36}, {30, 4}, 2, 9),    // feed cover
                Seg({120, 28}, {150, 28}, 3, 2),  // carrying handle
                Seg({122, 28}, {122, 36}, 2, 2),
                Seg({148, 28}, {148, 40}, 2, 2),
            };
    }
}

// The outline of a flat piece in picture pixels.
std::vector<P2> Outline(const GunPiece& p) {
    switch (p.shape) {
        case Shape::Box:
        case Shape::Round: {
            const P2 c = p.pts[0], h = p.pts[1];
            const float k = std::min({p.r * 0.6f, h.a * 0.5f, h.b * 0.5f});
            if (k < 0.5f) return {{c.a - h.a, c.b - h.b}, {c.a + h.a, c.b - h.b}, {c.a + h.a, c.b + h.b}, {c.a - h.a, c.b + h.b}};
            return {{c.a - h.a + k, c.b - h.b}, {c.a + h.a - k, c.b - h.b}, {c.a + h.a, c.b - h.b + k},
                    {c.a + h.a, c.b + h.b - k}, {c.a + h.a - k, c.b + h.b}, {c.a - h.a + k, c.b + h.b},
                    {c.a - h.a, c.b + h.b - k}, {c.a - h.a, c.b - h.b + k}};
        }
        case Shape::Seg: {
            const P2 a = p.pts[0], b = p.pts[1];
            const float len = std::max(std::hypot(b.a - a.a, b.b - a.b), 1e-3f);
            const P2 d{(b.a - a.a) / len * p.r, (b.b - a.b) / len * p.r}, n{-d.b, d.a};
            return {{a.a - d.a + n.a, a.b - d.b + n.b}, {b.a + d.a + n.a, b.b + d.b + n.b},
                    {b.a + d.a - n.a, b.b + d.b - n.b}, {a.a - d.a - n.a, a.b - d.b - n.b}};
        }
        case Shape::Poly: return p.pts;
        case Shape::Guard: {
            // The lower half of a ring, as the picture's trigger guard.
            constexpr int kSteps = 6;
            const P2 c = p.pts[0];
            std::vector<P2> out;
            for (int i = 0; i <= kSteps; ++i) {
                const float t = static_cast<float>(i) / kSteps * plat::kPi;
                out.push_back({c.a + std::cos(t) * (p.r + p.ring * 0.5f), c.b + std::sin(t) * (p.r + p.ring * 0.5f)});
            }
            for (int i = kSteps; i >= 0; --i) {
                const float t = static_cast<float>(i) / kSteps * plat::kPi;
                out.push_back({c.a + std::cos(t) * (p.r - p.ring * 0.5f), c.b + std::sin(t) * (p.r - p.ring * 0.5f)});
            }
            return out;
        }
    }
    return {};
}

// Faces that do not face the side take the colour a little inside the part's edge, past
// the picture's dark outline.
constexpr float kInsetPx = 3.0f;
constexpr float kPictureW = 256, kPictureH = 128;

}  // namespace

void BuildGun(MeshData& m, int gun) {
    const std::vector<GunPiece> pieces = PiecesOf(gun);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const GunPiece& p : pieces)
        for (P2 q : Outline(p)) x0 = std::min(x0, q.a), x1 = std::max(x1, q.a), y0 = std::min(y0, q.b), y1 = std::max(y1, q.b);
    const float len = x1 - x0, cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // The pair's picture shows this pistol in front, smaller and lower (pictures.cpp).
    const float uvScale = gun == 1 ? 0.8f : 1.0f;
    const P2 uvOffset = gun == 1 ? P2{46, 30} : P2{0, 0};
    meshkit::Builder b(m, [=](Vec3 p, Vec3 n) {
        const float side = std::fabs(n.x) > 0.7f ? 0.0f : kInsetPx;
        const float px = p.z * len + cx - n.z * side, py = cy - p.y * len + n.y * side;
        return Uv{(px * uvScale + uvOffset.a) / kPictureW, 1 - (py * uvScale + uvOffset.b) / kPictureH};
    });
    const auto toModel = [&](P2 q) { return P2{(q.a - cx) / len, (cy - q.b) / len}; };
    for (const GunPiece& p : pieces) {
        const float across = p.across / len, hw = p.halfWidth / len;
        if (p.shape == Shape::Round) {
            const P2 c = toModel(p.pts[0]);
            const float half = p.pts[1].a / len;
            b.Cylinder({across, c.b, c.a - half}, {across, c.b, c.a + half}, p.pts[1].b / len, 10);
            continue;
        }
        std::vector<P2> outline;
        for (P2 q : Outline(p)) outline.push_back(toModel(q));
        b.SlabX(outline, across - hw, across + hw);
    }
}

}  // namespace fe
