#pragma once
// Names shared with the scene's animation graphs and the analytics service. The graphs
// are authored content, so these spellings are a contract with them.
#include <string_view>

namespace game::fx {

// Triggers on the camera rig's helper animator.
inline constexpr std::string_view kShake = "Shake";
inline constexpr std::string_view kSettle = "Settle";
// Trigger on the visor's animator when the run ends.
inline constexpr std::string_view kGlassBreak = "GlassBreak";

// Methods called by name from animations and scheduled calls.
inline constexpr std::string_view kHitBulletOff = "HitBulletOff";
inline constexpr std::string_view kBackMode = "BackMode";

// The progression the helmet reports each time play begins.
inline constexpr std::string_view kProgressionGame = "game";

}  // namespace game::fx
