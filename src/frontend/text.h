#pragma once
// Interface text in DejaVu Sans: glyphs are rendered once per size into one atlas
// texture, and a string becomes quads over it, so changing numbers cost no uploads.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/draw_list.h"
#include "frontend/gl.h"

typedef struct _TTF_Font TTF_Font;

namespace fe {

struct UiVertex {
    float x, y;  // viewport pixels, y up
    float u, v;  // v down the picture
    float r, g, b, a;
    float radial;  // a radial fill's amount; 1 or more draws everything
};

class TextAtlas {
public:
    TextAtlas() = default;
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    // Opens the fonts in `fontDir`; false (with the reason) when the regular one is missing.
    bool Init(const std::string& fontDir, std::string& error);
    // The string's glyph quads, laid out in `item.rect` as the item asks (wrapped to its
    // width or one line, aligned across and up and down), appended to `out`.
    void Layout(const UiItem& item, std::vector<UiVertex>& out);
    // Where a caret after `item.text` goes: a thin bar the height of the letters, just
    // after the last one (at the line's start when there is no text).
    UiRectPx CaretRect(const UiItem& item);
    // Sends new glyphs to the texture; call before drawing what Layout made.
    void Upload();
    GLuint texture() const { return texture_; }

private:
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;  // in the atlas; the cell's top-left at the line's top
        int advance = 0;
    };
    struct Face {
        TTF_Font* font = nullptr;
        int lineSkip = 0, height = 0;
    };
    struct End {
        float x = 0, lineTop = 0;  // the pen after the last glyph, and its line's top
        int px = 0, height = 0;    // the size used and the face's height
        bool ok = false;
    };
    // Lays the text out; glyph quads go to `out` when it is given.
    End Place(const UiItem& item, std::vector<UiVertex>* out);
    Face* FaceFor(int px, bool bold);
    const Glyph* GlyphFor(Face& face, int px, bool bold, std::uint32_t cp);
    void Reset();

    static constexpr int kSize = 1024;
    std::string regularPath_, boldPath_;
    std::unordered_map<std::uint32_t, Face> faces_;    // (px, bold)
    std::unordered_map<std::uint64_t, Glyph> glyphs_;  // (px, bold, code point)
    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(kSize * kSize);
    int penX_ = 1, penY_ = 1, rowH_ = 0;
    int dirtyTop_ = kSize, dirtyBottom_ = 0;
    GLuint texture_ = 0;
};

// Code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(const std::string& s);

}  // namespace fe
