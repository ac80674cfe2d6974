#include "frontend/window_manager.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace fe {

namespace {

// The root window's property `name` as a list of `type`, up to `max` items; false when absent.
template <class F>
bool ForEachItem(Display* display, const char* name, Atom type, long max, F&& f) {
    const Atom property = XInternAtom(display, name, True);
    if (property == None) return false;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int rc = XGetWindowProperty(display, DefaultRootWindow(display), property, 0, max, False, type, &actual,
                                      &format, &count, &after, &data);
    const bool ok = rc == Success && data && actual == type && format == 32 && count > 0;
    // Items of format 32 come as longs, whatever their width on the wire.
    if (ok)
        for (unsigned long i = 0; i < count; ++i) f(reinterpret_cast<const unsigned long*>(data)[i]);
    if (data) XFree(data);
    return ok;
}

}  // namespace

bool WindowManagerDoesFullScreen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    if (!ForEachItem(display, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1, [](unsigned long) {})) return false;
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    bool listed = false;
    ForEachItem(display, "_NET_SUPPORTED", XA_ATOM, 4096, [&](unsigned long atom) {
        if (fullScreen != None && atom == fullScreen) listed = true;
    });
    return listed;
}

}  // namespace fe
