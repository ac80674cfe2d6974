#pragma once
// Whether the session's window manager can make a window fill the screen. Without one (a
// bare X server) a full-screen request changes only what the library believes the size
// is, and the picture is drawn for a screen the window does not cover.
#include <SDL.h>

namespace fe {

// True unless the window is on X and no window manager there says it does full screen.
bool WindowManagerDoesFullScreen(SDL_Window* window);

}  // namespace fe
