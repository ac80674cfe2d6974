#pragma once
// The game's clips, drawn: each frame of a clip is a few of its pictures placed, scaled
// and faded by how far the clip has played, then laid into the video object's interface
// rectangle as ordinary interface items. Nothing is decoded and no frame is stored.
#include "frontend/draw_list.h"
#include "platform/core/video.h"

#include <string>
#include <string_view>
#include <vector>

namespace fe {

// One layer of a frame, in fractions of the frame (y up from its foot).
struct ClipLayer {
    std::string sprite;                 // empty: a plain colour
    float x = 0, y = 0, w = 1, h = 1;  // may reach past the frame; it is cut to it
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // the part of the picture shown (v up)
    plat::Color32 color{255, 255, 255, 255};
    std::string text;  // a line of text instead of a picture
    float textSize = 0;  // fraction of the frame's height
    bool bold = false;
};

// The layers of `clip` at `t` (0 the first frame, 1 the last) for a frame `aspect` wide
// per unit of height, back to front. An unknown clip gives an empty list.
std::vector<ClipLayer> ClipFrame(std::string_view clip, float t, float aspect);
// Every clip with a recipe.
std::vector<std::string> KnownClips();

// The video's current frame over `rect` (pixels), appended to `out`. An unknown clip
// shows a dark frame that names it, with one log line per name.
void AddVideoFrame(const plat::VideoPlayer& video, const UiRectPx& rect, float viewportH, std::vector<UiItem>& out);

}  // namespace fe
