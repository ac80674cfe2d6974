#pragma once
// Draws a scene with OpenGL 3.3: the world through the main camera into an image of the
// game's resolution (lit, fogged, under a dusk sky, blurred when the camera's blur is on),
// later cameras' overlay objects over it, then the interface layer at the window's full
// resolution, all letterboxed to the game's aspect.
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "frontend/draw_list.h"
#include "frontend/gl.h"
#include "frontend/letterbox.h"
#include "frontend/media.h"
#include "frontend/picture_preload.h"
#include "frontend/text.h"

namespace fe {

struct FrameSize {
    int drawableW = 0, drawableH = 0;  // the window in pixels
    int gameW = 0, gameH = 0;          // the game's resolution
};

class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts making the meshes on a worker thread (they need no GL) while the caller loads
    // the GL driver, and with `cache` the pictures the last start's first frame drew (read
    // and their cells marked); Init and the first frame upload them, and make here
    // whatever the worker did not.
    void PrepareAhead(std::shared_ptr<const MediaCache> cache);
    // `cache`: where pictures made before are kept (null: made afresh, held in memory).
    bool Init(const std::string& fontDir, std::string& error, std::shared_ptr<const MediaCache> cache = nullptr);
    // One frame of `scene` (none: only the bars' black). `overlay` lines, when any, are
    // drawn in a box at the top-left.
    void Draw(plat::Scene* scene, plat::Camera* mainCamera, const FrameSize& size,
              const std::vector<std::string>& overlay);
    // The window's picture as drawn so far this frame (before the swap), opaque.
    Image ReadBack(int w, int h) const;

    const PixelRect& viewport() const { return viewport_; }
    int drawCalls() const { return drawCalls_; }
    // Off: every see-through interface quad is blended after the copy, none with it (the
    // same picture, drawn the plain way; for tests).
    void SetFolding(bool on) { folding_ = on; }

private:
    struct Texture {
        GLuint id = 0;
        int w = 1, h = 1;
        std::uint64_t lastDrawn = 0;  // the frame, for letting go of pictures no longer shown
        // Whether the smaller levels are up: a picture only ever drawn texel for pixel or
        // larger goes without them (a quarter less memory), until something draws it smaller.
        bool levels = true;
        // Which cells of a coarse grid over the picture have anything in them (grown by
        // a cell for filtering): interface quads skip the empty ones, which spares the
        // blending of a helmet's clear middle.
        int gridW = 0, gridH = 0;
        std::vector<std::uint8_t> covered;
        // The same, grown by a texel only: enough for a picture drawn at its size or larger,
        // which never reaches its smaller levels.
        std::vector<std::uint8_t> touched;
        // Cells of the same grid that are solid, a texel round them too: whatever is under
        // them never shows.
        std::vector<std::uint8_t> opaque;
    };
    // Which cells of a picture a quad is cut to.
    enum class Cells { Shown, ShownMagnified, Solid, SeeThroughMagnified };
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0;
    };
    struct MeshBuffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };

    // `withLevels` false: level 0 only, for a picture drawn magnified (the levels follow
    // when a later call asks for them).
    const Texture& TextureFor(const std::string& name, bool withLevels = true);
    void KeepFirstFrameList();
    void UploadLevels(const std::string& name, Texture& t);
    // Lets go of pictures not drawn for a while (they load again from the cache if needed).
    void ForgetUnusedTextures();
    void EnsureTarget(Target& t, int w, int h, bool withDepth);
    void DrawWorld(const WorldFrame& frame, bool sky);
    void Composite(bool blur, float blurRadius, const FrameSize& size);
    void ClearWindow(const FrameSize& size);
    // Puts interface-format vertices in the interface buffer, bound for drawing.
    void UploadUiVertices(const std::vector<UiVertex>& vertices);
    // The interface's quads (and what of the viewport they hide) are known before the
    // world is drawn; they are drawn after it.
    // `fold`: the world will be copied to the window without a blur, so see-through parts
    // of large solid pictures may be drawn with the copy (FoldQuads).
    void BuildUi(plat::Scene* scene, const std::vector<std::string>& overlay, bool fold);
    // Moves the see-through quads of the solid picture from `first` on that nothing drawn
    // before covers to foldVertices_, to be blended over the world as it is copied: the
    // window's pixels there are written once instead of copied and then blended.
    void FoldQuads(std::size_t itemStart, std::size_t first, GLuint texture);
    // The copy with a picture blended in; built on first use, 0 when the driver refuses it.
    GLuint FoldProgram();
    void DrawUi();
    void AddOccluders(const Texture& tex, float x0, float y0, float x1, float y1, float u0, float u1, float tTop,
                      float tBottom);
    // Marks the world target's pixels under the hidden part of the viewport as nearest, so
    // nothing there is shaded.
    void OccludeWorld();
    void SetInstanceAttributes(std::uint32_t first);
    // Untextured opaque batches (most of a street) skip the texture read, which a software
    // rasteriser would pay on every pixel even for the ones that ignore it.
    enum class WorldVariant { Opaque, OpaqueUntextured, SeeThrough, Unlit };
    // Built on first use and kept; 0 (with one log line) when the driver refuses it.
    GLuint WorldProgram(WorldVariant variant, int dirLights, int pointLights, std::string* error = nullptr);
    // Programs few frames draw, built on first use; 0 (with one log line) when the driver
    // refuses one, and not tried again.
    enum class LateKind { Blur, Radial };
    GLuint LateProgram(LateKind kind);
    void AddImageQuads(const Texture& tex, Cells cells, float x0, float y0, float x1, float y1, float u0, float u1,
                       float tTop, float tBottom, const float rgba[4], float radial);

    GLuint dynamicProgram_ = 0, skyProgram_ = 0, copyProgram_ = 0, blurProgram_ = 0, uiProgram_ = 0,
           uiRadialProgram_ = 0, copyQuadProgram_ = 0;
    std::map<int, GLuint> worldPrograms_;
    bool lateFailed_[2] = {false, false};
    GLuint foldProgram_ = 0;
    bool foldFailed_ = false;
    MeshBuffers meshes_[kMeshKinds];
    MeshBuffers coarseMeshes_[kMeshKinds];  // a vao of 0: the shape has no coarser copy
    std::thread aheadWorker_;  // PrepareAhead's; joined by Init (or on the way out)
    bool aheadWorkerRan_ = false;  // its arena is trimmed once the first frame is up
    std::vector<MeshData> madeMeshes_;  // the worker's, in Init's order (empty: none)
    struct MadePicture {
        PictureLevels levels;
        PictureCells cells;
    };
    std::unordered_map<std::string, MadePicture> madePictures_;  // the worker's, until the first frame is up
    std::shared_ptr<const MediaCache> cache_;
    std::vector<std::string> firstPictures_;  // the list as the worker found it, sorted
    GLuint instanceVbo_ = 0;
    GLuint dynamicVao_ = 0, dynamicVbo_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0;
    GLuint emptyVao_ = 0;
    GLuint magnifySampler_ = 0;
    Target world_, blurA_, blurB_;
    std::unique_ptr<PicturePreload> preload_;
    std::unordered_map<std::string, Texture> textures_;
    Texture white_;
    TextAtlas text_;

    WorldCollector collector_;
    WorldFrame frame_;
    std::vector<UiItem> uiItems_;
    std::vector<UiVertex> uiVertices_;
    std::vector<UiVertex> occlusionVertices_;  // the world's hidden rectangles, this pass
    struct UiBatch {
        GLuint texture;
        GLint first;
        GLsizei count;
        bool radial;     // drawn with the radial cut
        bool magnified;  // texel for pixel or larger: no smaller levels needed
        bool solid;      // every pixel opaque: written without blending
    };
    std::vector<UiBatch> uiBatches_;
    std::vector<UiRectPx> occluders_;
    ViewportSplit split_;
    // Where the scaled copy goes: split_'s shown part less what the folded quads cover.
    ViewportSplit copySplit_;
    std::vector<UiVertex> copyVertices_;
    std::vector<UiVertex> foldVertices_;
    std::vector<UiBatch> foldBatches_;
    // FoldQuads' working lists, kept between frames: the bounds of the triangles drawn
    // before (those of uiVertices_ up to foldSeen_), of the quads folded so far, and of
    // the picture's quads with their choice.
    std::vector<UiBox> foldDrawn_, foldedBoxes_, foldQuads_;
    std::vector<std::uint8_t> foldFlags_;
    std::size_t foldSeen_ = 0;
    std::vector<plat::Camera*> laterCameras_;  // drawn over the main one, this frame
    std::vector<UiRectPx> copyCovered_;  // what the copy skips: solid interface and folded quads
    bool folding_ = true;

    PixelRect viewport_;
    int drawCalls_ = 0;
    std::uint64_t frameNo_ = 0;
    std::size_t instanceCapacity_ = 0, dynamicCapacity_ = 0, uiCapacity_ = 0;
};

}  // namespace fe
