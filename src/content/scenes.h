#pragma once
// Every scene of the game by name, and the bot that can play them.
#include "platform/engine/engine.h"

#include <memory>

namespace game {

inline constexpr const char* kProbeTestScene = "ProbeTest";

void RegisterScenes(plat::SceneRegistry& registry);
// How many track-set templates the run scene holds; the stage pools index them.
int SetTemplateCount();
// The scene a plain launch starts with.
const char* FirstScene();
// A simple player for headless runs: steers, fires and collects what it can.
std::unique_ptr<plat::InputSource> MakeAutoplay(std::uint64_t seed);

}  // namespace game
