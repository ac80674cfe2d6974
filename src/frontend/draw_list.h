#pragma once
// What one frame draws, taken from the scene's platform objects and kept free of OpenGL:
// the world through a camera as instance batches and dynamic geometry (lines,
// particles) in draw order, and the interface layer as quads in hierarchy order. The
// renderer turns these lists into a few draw calls; tests read them directly.
#include "frontend/media.h"
#include "frontend/meshes.h"
#include "platform/core/render.h"
#include "platform/core/scene.h"
#include "platform/core/ui.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace fe {

// Objects on this layer are for the cameras drawn after the main one; the main camera
// leaves them out, as interface cameras are set up in scene editors.
inline constexpr int kOverlayLayer = 5;

// Blend factors by the numbers materials store in "_SrcBlend" / "_DstBlend".
enum class BlendFactor : std::uint8_t {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

struct Look {
    bool transparent = false;
    int queue = 2000;
    BlendFactor src = BlendFactor::One, dst = BlendFactor::Zero;
    bool depthWrite = true;
    friend bool operator==(const Look&, const Look&) = default;
};

// How a material draws: see-through when its queue is 3000 or more or it turns alpha
// blending on; the blend factors and depth writing come from its ints when it sets them.
Look MaterialLook(const plat::Material& m);

// How a surface is shaded, per instance.
enum class Shade : std::uint8_t { Lit = 0, Facade = 1, Unlit = 2 };

struct Instance {
    float model[16];  // column-major, like plat::Mat4
    float color[4];
    float shade, seed, textured, pad;
};
static_assert(sizeof(Instance) == 24 * sizeof(float));

struct DynamicVertex {
    float pos[3];
    float uv[2];
    float color[4];
    float kind;  // 0 a soft-edged ribbon, 1 a soft round blob, 2 a hot spark streak
};

struct DrawCmd {
    enum class Kind : std::uint8_t { Mesh, Dynamic } kind = Kind::Mesh;
    MeshKind mesh = MeshKind::Box;
    std::string texture;  // empty: untextured
    Look look;
    bool unlit = false;                  // every instance is unlit (pictures)
    bool coarse = false;                 // drawn with the shape's far copy (a few pixels high)
    std::uint32_t first = 0, count = 0;  // instances (Mesh) or vertices (Dynamic)
};

struct DirLight {
    plat::Vec3 direction;  // the way the light travels
    plat::Color color;     // times intensity
};
struct PointLight {
    plat::Vec3 position;
    plat::Color color;
    float range = 10;
};

struct WorldFrame {
    plat::Mat4 view, projection;
    plat::Vec3 cameraPosition;
    plat::Color background;
    float fogStart = 0, fogEnd = 0;
    std::vector<DirLight> dirLights;
    std::vector<PointLight> pointLights;
    std::vector<Instance> instances;
    std::vector<DynamicVertex> vertices;
    std::vector<DrawCmd> cmds;  // in draw order: opaque first, then see-through far to near
    std::size_t opaqueCmds = 0;

    void Clear();
};

// The camera's view matrix: world to a right-handed view space looking down -z.
plat::Mat4 ViewMatrix(const plat::Transform& camera);

// Particles alive now: where each one is and how big, from the system's state alone, so
// the same frame always shows the same sparks.
struct Particle {
    plat::Vec3 position;
    float size = 0;
    float alpha = 1;
};
void ParticlesOf(const plat::ParticleSystem& p, std::vector<Particle>& out);

// Takes the world as a camera sees it. It keeps its working lists between frames, so a
// steady scene allocates nothing while it is drawn.
class WorldCollector {
public:
    // `overlayOnly` takes the overlay layer alone (the later cameras); otherwise
    // everything but it.
    void Collect(plat::Scene& scene, const plat::Camera& camera, bool overlayOnly, WorldFrame& out);

private:
    struct Pending {
        int queue = 0;
        float distance = 0;
        DrawCmd cmd;  // first/count refer to the staging lists below
    };
    std::map<std::tuple<int, std::string, bool>, std::vector<Instance>> opaque;  // shape, picture, coarse
    std::vector<Pending> transparent;
    std::vector<Instance> stagedInstances;
    std::vector<DynamicVertex> stagedVertices;
    std::vector<Particle> particles;
};

// ---- the interface layer ----

struct UiRectPx {
    float x = 0, y = 0, w = 0, h = 0;  // pixels from the viewport's bottom-left
};

struct UiItem {
    // A caret is the thin bar after `text` as the text would be laid out in `rect`.
    enum class Kind : std::uint8_t { Image, Text, Caret } kind = Kind::Image;
    UiRectPx rect;
    plat::Color32 color;
    std::string sprite;  // images; empty is a plain colour
    plat::UIImage::Fill fill = plat::UIImage::Fill::Horizontal;
    float fillAmount = 1;
    bool preserveAspect = false;
    // The part of the picture shown, v up: one piece of a sliced picture shows one cell.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    std::string text;  // text, and what a caret follows
    float pixelSize = 0;
    plat::UIText::Align align = plat::UIText::Align::Center;
    plat::UIText::VAlign valign = plat::UIText::VAlign::Middle;
    bool wrap = true;
    // A single line too wide for the rectangle shows its end, as a typing box does.
    bool keepEnd = false;
    bool bold = false;
};

// Every visible element, in hierarchy order (later on top), sized for a viewport of
// w x h pixels.
void CollectUi(plat::Scene& scene, float viewportW, float viewportH, std::vector<UiItem>& out);

// A horizontal or vertical fill as a cropped rectangle and texture window
// (u0, v0, u1, v1 with v up); a radial fill keeps the whole quad (the shader cuts it).
struct FilledQuad {
    UiRectPx rect;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};
FilledQuad ApplyFill(const UiRectPx& rect, plat::UIImage::Fill method, float amount);

// The viewport cut on a grid of `cell` pixels into what opaque interface hides (whole cells
// inside one of the `opaque` rectangles) and the rest, each as rectangles merged down the
// rows; together they tile the viewport. The world is neither shaded nor copied where hidden.
struct ViewportSplit {
    std::vector<UiRectPx> hidden, shown;
};
ViewportSplit SplitByOcclusion(const std::vector<UiRectPx>& opaque, float viewportW, float viewportH, float cell);

// Which cells of a gw x gh grid over a picture are solid (every texel opaque), and which
// have any texel showing; each with a texel round the cell, as far as the plain filter
// reaches when the picture is drawn at its size or larger.
std::vector<std::uint8_t> SolidCells(const Image& img, int gw, int gh);
std::vector<std::uint8_t> TouchedCells(const Image& img, int gw, int gh);
// All of a picture's cell masks at once; `covered` has any texel showing inside the cell
// or a cell next to it (what the filter reaches from the smaller levels).
struct PictureCells {
    std::vector<std::uint8_t> covered, touched, solid;
};
PictureCells CellsOf(const Image& img, int gw, int gh);

// A rectangle by its corners, viewport pixels.
struct UiBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Which see-through quads of a solid picture may be blended over the world as it is
// copied, ahead of the rest of the interface: those overlapping nothing drawn before the
// picture, so they look the same blended early. `drawnBefore` bounds each triangle drawn
// before it; `foldedBefore` each quad of an earlier picture folded this frame (a fold
// writes without blending, so a later one over it would wipe it out). Boxes that only
// touch do not overlap. `folds` gets one flag per quad.
void ChooseFolds(const std::vector<UiBox>& drawnBefore, const std::vector<UiBox>& foldedBefore,
                 const std::vector<UiBox>& quads, std::vector<std::uint8_t>& folds);

// A picture cut in nine over `rect`: the corners keep their size (`borderPx`, pixels:
// left, bottom, right, top), the edges stretch along and the middle both ways. `borderUv`
// is the same border in fractions of the picture. Borders wider than the rectangle shrink
// in proportion; pieces with no area are left out.
struct SlicedQuads {
    std::array<FilledQuad, 9> quads;
    int count = 0;
};
SlicedQuads NineSlice(const UiRectPx& rect, const std::array<float, 4>& borderPx, const std::array<float, 4>& borderUv);

}  // namespace fe
