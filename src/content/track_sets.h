#pragma once
// The track sets: 100-unit blocks of street that stream towards the hero. Their layouts
// are designer data in the "TrackSets" text asset; the trains play the "anim/Train" graph.
#include "platform/core/assets_api.h"
#include "platform/core/scene.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

inline constexpr std::string_view kTrackSetsAsset = "TrackSets";
inline constexpr std::string_view kTrackSetsFile = "TrackSets.json";
inline constexpr std::string_view kTrainGraphAsset = "anim/Train";

// Names of the empty places in a set that the enemies fill.
inline constexpr std::array<std::string_view, 6> kEnemySpotNames = {"SoldierSpot", "KneelSpot", "ShieldSpot",
                                                                    "GunmanSpot",  "CopSpot",   "HeliSpot"};
// Glass panes are found by this name to be given their breaking behaviour.
inline constexpr std::string_view kGlassPaneName = "GlassPane";
inline constexpr std::string_view kAmmoPickUpClip = "ammo_pickup";

// One template per set number, in set-number order (SetTemplateCount() of them). Each copy
// is a set root with BuildingsMovements and the set's pieces as children. Empty, after one
// log line naming the file and the key, when the layouts or the train graph cannot be read.
// The hooks give pieces what other parts of the game own: each glass pane its breaking
// behaviour, each enemy spot (at its place, before its set starts) its enemy.
using PieceHook = std::function<void(plat::GameObject&)>;
struct PieceHooks {
    PieceHook glass;
    PieceHook enemySpot;
};
std::vector<plat::Template> BuildSetTemplates(const plat::TextAssets& assets, PieceHooks hooks = {});

// Every fault --check-data names in the layouts, one line each: keys the file must not
// have or must have, values out of range, and the problem BuildSetTemplates would refuse
// the data for (in the same line it logs). Empty when the layouts and the train graph are
// good.
std::vector<std::string> CheckTrackSets(const plat::TextAssets& assets);

}  // namespace game
