#pragma once
// Every scene the game loads by name, once, so a typo is a compile error.
namespace game::scenes {

inline constexpr const char* kLogo = "LogoScene";
inline constexpr const char* kHome = "HomeScreen";
inline constexpr const char* kIntro = "VideoScene";
inline constexpr const char* kLoading = "GameLoadingScene";
inline constexpr const char* kRun = "GamePlay";
inline constexpr const char* kArmoury = "GunsEnvironment";
inline constexpr const char* kGunsSelection = "GunsSelection";

}  // namespace game::scenes
