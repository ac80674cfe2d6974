#pragma once
// What stands in the enemy spots of a track set: soldiers with their laser, targeting zone
// and cursor, cops with their zone and countdown, and helicopters with rotor and flipper.
#include "content/graph_cache.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

#include <string_view>

namespace game {

// Scene values of the enemies, in one place for whoever tunes them. Distances are in
// world units along the street (the world comes at 20 to 30 units a second).
struct EnemyTuning {
    static constexpr float kRailHeight = 17.5f;  // where the hero rides
    static constexpr float kStreetEdge = 24.0f;  // |x| of the street's sides at the hero's height

    // A gunman starts aiming when he is this far ahead and stops when this close.
    static constexpr float kZoneFar = 40.0f;
    static constexpr float kZoneNear = 3.0f;
    // His zone covers his own side of the street and this far past the middle.
    static constexpr float kZoneReachPastMiddle = 6.0f;
    static constexpr float kZoneHeight = 6.0f;
    // Lasers are pitched to cross the rail height at this distance.
    static constexpr float kAimDistance = 22.0f;
    // The box the shooter volume has to touch, from the soldier's feet up.
    static constexpr plat::Vec3 kHitBox{3.0f, 4.0f, 3.0f};

    // A cop watches the middle of the street for this long before him and a little past.
    static constexpr float kCopZoneBefore = 50.0f;
    static constexpr float kCopZoneAfter = 6.0f;
    static constexpr float kCopZoneHalfWidth = 5.0f;

    static constexpr int kHeliHits = 7;
    static constexpr plat::Vec3 kRotorStep{0, 24, 0};  // degrees a frame
};

// Graph assets the enemies play.
inline constexpr std::string_view kSoldierGraph = "Soldier";
inline constexpr std::string_view kShieldSoldierGraph = "ShieldSoldier";
inline constexpr std::string_view kEnemyGlowGraph = "EnemyGlow";
inline constexpr std::string_view kTargetCursorGraph = "TargetCursor";
inline constexpr std::string_view kMuzzleFlashGraph = "MuzzleFlash";
inline constexpr std::string_view kHelicopterGraph = "Helicopter";
inline constexpr std::string_view kCopLightsGraph = "CopLights";

// The object every soldier, cop or helicopter of a spot lives under; removing a soldier
// removes it.
inline constexpr std::string_view kEnemyGroupName = "EnemyGroup";

// Fills an empty spot (named one of kEnemySpotNames) of a set being built. The spot must
// already sit at its place in the set; the set root itself must not be turned or scaled.
void DecorateEnemySpot(plat::GameObject& spot, GraphCache& graphs);

}  // namespace game
