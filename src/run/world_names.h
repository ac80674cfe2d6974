#pragma once
// Tags and animation parameters the moving world and the hero's contacts rely on. The
// spellings are the scene content's and must match it exactly.
#include <string_view>

namespace game::world {

inline constexpr std::string_view HeroTag = "Hero";
inline constexpr std::string_view AmmoTag = "Ammo";
inline constexpr std::string_view FlipperTag = "Flipper";
inline constexpr std::string_view BuildingsTag = "Buildings";
inline constexpr std::string_view ShooterTag = "Shooter";

// Train props pick one of two animation variants with this bool.
inline constexpr std::string_view InnerBool = "Inner";

}  // namespace game::world
