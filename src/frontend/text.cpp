/*
 * Turns strings into textured quads. A string is decoded to code points, broken into lines and
 * placed glyph by glyph; a glyph met for the first time at a size and weight is rendered into a
 * memory copy of the atlas. That copy tracks which rows changed, and Upload sends just those to
 * the texture, so it has to run after layout and before drawing. Init comes first, and it and
 * Upload need a current GL context.
 */
#include "frontend/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/log.h"

namespace fe {

// Decodes one sequence per turn. For 0xC3 0xA9 the lead byte asks for one more byte and leaves 3,
// then (3 << 6) | 0x29 gives U+00E9.
std::vector<std::uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<std::uint32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // A stray continuation byte, or a sequence cut off by the end of the string, costs one
        // byte and yields one U+FFFD. This test also keeps the loop below from reading past the
        // end.
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        std::uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a broken sequence only the lead byte is skipped, so 0xC3 followed by 'A' still
        // shows the 'A'.
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

// Fonts must be closed before TTF_Quit, and the GL context must still be current for the texture
// to be deleted.
TextAtlas::~TextAtlas() {
    for (auto& [k, f] : faces_)
        if (f.font) TTF_CloseFont(f.font);
    if (texture_) glDeleteTextures(1, &texture_);
    if (TTF_WasInit()) TTF_Quit();
}

// Only checks that the font files exist; FaceFor opens them later, at each size asked for.
bool TextAtlas::Init(const std::string& fontDir, std::string& error) {
    regularPath_ = (std::filesystem::path(fontDir) / "DejaVuSans.ttf").string();
    boldPath_ = (std::filesystem::path(fontDir) / "DejaVuSans-Bold.ttf").string();
    std::error_code ec;
    if (!std::filesystem::exists(regularPath_, ec)) {
        error = "no font at " + regularPath_ + " (Debian's fonts-dejavu-core has it)";
        return false;
    }
    // Without the bold file, bold text is drawn with the regular one.
    if (!std::filesystem::exists(boldPath_, ec)) boldPath_ = regularPath_;
    if (TTF_Init() != 0) {
        error = std::string("the font library did not start: ") + TTF_GetError();
        return false;
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Coverage in red, read as white with that much alpha, like any other picture.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    return true;
}

TextAtlas::Face* TextAtlas::FaceFor(int px, bool bold) {
    // The lowest bit is the weight, the rest the size: 16 px bold is 33.
    const std::uint32_t key = static_cast<std::uint32_t>(px) << 1 | (bold ? 1u : 0u);
    auto it = faces_.find(key);
    // A font that failed to open stays in the map with a null pointer, so the error is logged once
    // per size and weight rather than on each call.
    if (it != faces_.end()) return it->second.font ? &it->second : nullptr;
    Face f;
    f.font = TTF_OpenFont(bold ? boldPath_.c_str() : regularPath_.c_str(), px);
    if (!f.font) {
        plat::log::Error("text", "cannot open {} at {} px: {}", bold ? boldPath_ : regularPath_, px, TTF_GetError());
    } else {
        TTF_SetFontHinting(f.font, TTF_HINTING_LIGHT);
        f.lineSkip = TTF_FontLineSkip(f.font);
        f.height = TTF_FontHeight(f.font);
    }
    auto& slot = faces_[key] = f;
    return slot.font ? &slot : nullptr;
}

// Empties the atlas but keeps the open faces. Glyph pointers handed out earlier are dead after
// this, and all rows are marked dirty so the next Upload also wipes the old pictures from the
// texture.
void TextAtlas::Reset() {
    glyphs_.clear();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    penX_ = penY_ = 1;
    rowH_ = 0;
    dirtyTop_ = 0;
    dirtyBottom_ = kSize;
}

const TextAtlas::Glyph* TextAtlas::GlyphFor(Face& face, int px, bool bold, std::uint32_t cp) {
    // The code point fills the low 32 bits, the weight is bit 32 and the size starts at bit 33, so
    // no two combinations share a key.
    const std::uint64_t key = (static_cast<std::uint64_t>(px) << 33) | (static_cast<std::uint64_t>(bold) << 32) | cp;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    if (TTF_GlyphMetrics32(face.font, cp, &minx, &maxx, &miny, &maxy, &g.advance) != 0) g.advance = px / 3;
    SDL_Surface* rendered =
        cp == ' ' ? nullptr : TTF_RenderGlyph32_Blended(face.font, cp, SDL_Color{255, 255, 255, 255});
    SDL_Surface* s = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    // A glyph that fails to render or reaches half the atlas is still cached, with its advance but
    // no picture. The limit also ends the retry below: after a Reset, at most 1 + 511 + 1 pixels
    // are needed, which fits in 1024.
    if (s && s->w > 0 && s->h > 0 && s->w < kSize / 2 && s->h < kSize / 2) {
        // Glyphs fill rows from left to right with a pixel between them, so linear filtering does
        // not pick up a neighbour. With the pen at 1000, a glyph 30 wide needs 1031 and starts a
        // new row.
        if (penX_ + s->w + 1 > kSize) {
            penX_ = 1;
            penY_ += rowH_ + 1;
            rowH_ = 0;
        }
        if (penY_ + s->h + 1 > kSize) {
            // Full: start again; what is on screen now is laid out afresh next frame.
            SDL_FreeSurface(s);
            Reset();
            return GlyphFor(face, px, bold, cp);
        }
        g.x = penX_;
        g.y = penY_;
        g.w = s->w;
        g.h = s->h;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            const auto* row =
                static_cast<const std::uint32_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * (s->pitch / 4);
            for (int x = 0; x < s->w; ++x)
                pixels_[static_cast<std::size_t>(penY_ + y) * kSize + static_cast<std::size_t>(penX_ + x)] =
                    static_cast<std::uint8_t>(row[x] >> 24);
        }
        SDL_UnlockSurface(s);
        penX_ += s->w + 1;
        rowH_ = std::max(rowH_, s->h);
        dirtyTop_ = std::min(dirtyTop_, g.y);
        dirtyBottom_ = std::max(dirtyBottom_, g.y + g.h);
    }
    if (s) SDL_FreeSurface(s);
    // Map entries do not move when others are added, so the pointer holds until Reset.
    return &(glyphs_[key] = g);
}

void TextAtlas::Upload() {
    if (dirtyTop_ >= dirtyBottom_) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyTop_, kSize, dirtyBottom_ - dirtyTop_, GL_RED, GL_UNSIGNED_BYTE,
                    pixels_.data() + static_cast<std::size_t>(dirtyTop_) * kSize);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Top below bottom means nothing to send; these extremes let the next glyph's min and max set
    // the range.
    dirtyTop_ = kSize;
    dirtyBottom_ = 0;
}

void TextAtlas::Layout(const UiItem& item, std::vector<UiVertex>& out) { Place(item, &out); }

// A dry run of the same layout, so the caret agrees with the drawn text. For a face 20 high the
// bar starts 18 below the line's top and is 16 tall.
UiRectPx TextAtlas::CaretRect(const UiItem& item) {
    const End end = Place(item, nullptr);
    if (!end.ok) return {};
    const float h = static_cast<float>(end.height);
    const float w = std::max(1.0f, std::round(static_cast<float>(end.px) / 14.0f));
    return {std::floor(end.x + 1), std::floor(end.lineTop - h * 0.9f), w, std::round(h * 0.8f)};
}

TextAtlas::End TextAtlas::Place(const UiItem& item, std::vector<UiVertex>* out) {
    End end;
    const int px = std::clamp(static_cast<int>(std::lround(item.pixelSize)), 6, 240);
    Face* face = FaceFor(px, item.bold);
    if (!face) return end;
    const std::vector<std::uint32_t> cps = DecodeUtf8(item.text);

    // Lines: explicit breaks, then (when wrapping) words wrapped to the rectangle's width.
    struct Line {
        std::size_t begin, end;
        int width;
    };
    std::vector<Line> lines;
    auto advanceOf = [&](std::uint32_t cp) {
        const Glyph* g = GlyphFor(*face, px, item.bold, cp);
        return g ? g->advance : 0;
    };
    const int maxWidth = item.wrap && item.rect.w > 0 ? static_cast<int>(item.rect.w) : 1 << 30;
    std::size_t lineStart = 0;
    int width = 0;
    std::size_t lastSpace = std::string::npos;
    int widthAtSpace = 0;
    // Runs one step past the end so the last line is closed by the same branch. Even empty text
    // therefore gives one line, and the caret has a place.
    for (std::size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == '\n') {
            lines.push_back({lineStart, i, width});
            lineStart = i + 1;
            width = 0;
            lastSpace = std::string::npos;
            continue;
        }
        if (cps[i] == ' ') {
            lastSpace = i;
            // Taken before the space's own advance is added, so a wrapped line's width leaves out
            // the space it broke at.
            widthAtSpace = width;
        }
        width += advanceOf(cps[i]);
        // With advances of 10 and a limit of 45, "ab cd" overflows at 'd': "ab" is stored with
        // width 20 and "cd" is measured again as the new line's start. A word with no space before
        // it on its line runs over the edge instead.
        if (width > maxWidth && lastSpace != std::string::npos && lastSpace > lineStart) {
            lines.push_back({lineStart, lastSpace, widthAtSpace});
            lineStart = lastSpace + 1;
            width = 0;
            for (std::size_t k = lineStart; k <= i; ++k) width += advanceOf(cps[k]);
            lastSpace = std::string::npos;
        }
    }

    const float r = item.color.r / 255.0f, g = item.color.g / 255.0f, b = item.color.b / 255.0f,
                a = item.color.a / 255.0f;
    // Line skips between lines plus one face height: three lines with skip 20 and height 18 take
    // 58.
    const float blockH = static_cast<float>(face->lineSkip * static_cast<int>(lines.size() - 1) + face->height);
    float top = item.rect.y + item.rect.h * 0.5f + blockH * 0.5f;  // y up
    if (item.valign == plat::UIText::VAlign::Top) top = item.rect.y + item.rect.h;
    if (item.valign == plat::UIText::VAlign::Bottom) top = item.rect.y + blockH;
    const float inv = 1.0f / kSize;
    end.px = px;
    end.height = face->height;
    end.ok = true;
    for (const Line& line : lines) {
        const auto lineW = static_cast<float>(line.width);
        float x = item.rect.x;
        if (item.align == plat::UIText::Align::Center) x += (item.rect.w - lineW) * 0.5f;
        if (item.align == plat::UIText::Align::Right) x += item.rect.w - lineW;
        // Too wide to show whole: the end stays in view and the start slides off the left.
        const bool cut = item.keepEnd && item.rect.w > 0 && lineW > item.rect.w;
        if (cut) x = item.rect.x + item.rect.w - lineW;
        // Whole pixels keep the atlas texels aligned with the screen's, so letters stay sharp.
        x = std::floor(x);
        const float lineTop = std::floor(top);
        std::uint32_t prev = 0;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const std::uint32_t cp = cps[i];
            if (prev) x += static_cast<float>(TTF_GetFontKerningSizeGlyphs32(face->font, prev, cp));
            prev = cp;
            const Glyph* gl = GlyphFor(*face, px, item.bold, cp);
            if (!gl) continue;
            // Glyphs starting left of the rectangle are dropped when the line is cut, but the pen
            // below still moves on for them, as it does for blanks and when only measuring.
            if (gl->w > 0 && out && !(cut && x < item.rect.x)) {
                const float x0 = x, x1 = x + static_cast<float>(gl->w);
                const float y1 = lineTop, y0 = lineTop - static_cast<float>(gl->h);
                const float u0 = static_cast<float>(gl->x) * inv, u1 = static_cast<float>(gl->x + gl->w) * inv;
                const float v0 = static_cast<float>(gl->y) * inv, v1 = static_cast<float>(gl->y + gl->h) * inv;
                // Two triangles. The screen's y goes up while v goes down the atlas, so the upper
                // edge y1 takes v0.
                const UiVertex q[6] = {{x0, y0, u0, v1, r, g, b, a, 2}, {x1, y0, u1, v1, r, g, b, a, 2},
                                       {x1, y1, u1, v0, r, g, b, a, 2}, {x0, y0, u0, v1, r, g, b, a, 2},
                                       {x1, y1, u1, v0, r, g, b, a, 2}, {x0, y1, u0, v0, r, g, b, a, 2}};
                out->insert(out->end(), q, q + 6);
            }
            x += static_cast<float>(gl->advance);
        }
        // Overwritten line by line, so the last line's end is what remains for the caret.
        end.x = x;
        end.lineTop = lineTop;
        top -= static_cast<float>(face->lineSkip);
    }
    return end;
}

}  // namespace fe
