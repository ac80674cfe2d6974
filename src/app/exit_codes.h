#pragma once
// What the game executable's exit status means to the scripts that run it.
namespace app {

inline constexpr int kExitOk = 0;
// Something went wrong while running: no window, a dump that could not be written.
inline constexpr int kExitFailure = 1;
// The command line asked for something impossible: a bad flag or value, an unreadable
// input script. Nothing was run.
inline constexpr int kExitUsage = 2;

}  // namespace app
