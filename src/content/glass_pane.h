#pragma once
// What the run's aiming adds to scene objects built elsewhere: the breaking behaviour of
// the track sets' glass panes, the marker on the hero's shooter volume and the
// crosshair's kick.
#include "content/graph_cache.h"
#include "platform/core/object.h"

#include <string_view>

namespace game {

inline constexpr std::string_view kGlassPaneGraph = "GlassPane";
inline constexpr std::string_view kGlassBreakClip = "glass_break";
// The pane's picture moves to this child so that the break animation can shrink it
// without touching the pane's own scale, which is its size.
inline constexpr std::string_view kGlassLookName = "Glass";

// A pane as the track sets build it (trigger box, flat renderer) gains GlassBreak, its
// sound and its break animation.
void DecorateGlassPane(plat::GameObject& pane, GraphCache& graphs);
// The hero's trigger box tagged "Shooter".
void DecorateShooterVolume(plat::GameObject& volume);
// The interface crosshair, which already plays the "Crosshair" graph.
void DecorateCrosshair(plat::GameObject& crosshair);

}  // namespace game
