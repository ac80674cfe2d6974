/*
 * Runs the game in an SDL window with OpenGL: it opens the devices, feeds their events to the
 * engine and paces logic and pictures. Open builds an Impl step by step, AttachInput connects its
 * input to the engine, and Run loops until the game quits, the window closes or the requested
 * steps are done. One pass of the loop pumps events, runs the logic steps that are due, draws at
 * most one picture and saves changed settings. The player's settings live in Impl and are written
 * at intervals and once more when the Desktop is destroyed.
 */
#include "frontend/desktop.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <cmath>

#include "frontend/audio_device.h"
#include "frontend/desktop_input.h"
#include "frontend/desktop_settings.h"
#include "frontend/frame_stats.h"
#include "frontend/logic_clock.h"
#include "frontend/gl.h"
#include "frontend/media_cache.h"
#include "frontend/png_io.h"
#include "frontend/renderer.h"
#include "frontend/system_open.h"
#include "frontend/window_manager.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"

namespace fe {

namespace {

constexpr const char* kTag = "desktop";

bool IsOffScreenDriver(const char* name) {
    return SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0 ||
           SDL_strcasecmp(name, "evdev") == 0;
}

// A variable that is set but empty counts as not set.
bool IsSet(const char* variable) {
    const char* v = SDL_getenv(variable);
    return v && *v;
}

// Seconds on a clock that never jumps when the system time is changed. Only differences between
// two readings mean anything.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The engine's view of the desktop's input; the desktop keeps the devices themselves,
// so a script or the bot wrapped around them cannot take them away.
class Forward : public plat::InputSource {
public:
    // Holds a reference into the Desktop's Impl, so the engine must not sample this source after
    // the Desktop is gone.
    explicit Forward(DesktopInput& in) : in_(in) {}
    plat::InputState Sample(plat::Engine& e, plat::GameObject*& t) override { return in_.Sample(e, t); }

private:
    DesktopInput& in_;
};

}  // namespace

struct Desktop::Impl {
    DesktopOptions options;
    std::filesystem::path settingsFile;
    DesktopSettings settings;
    bool settingsChanged = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_GameController* pad = nullptr;
    // Made before there is a window or context, so that Open can start its preparation early; Init
    // follows once a context is current.
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
    std::unique_ptr<AudioDevice> audio;
    DesktopInput input{DesktopSettings{}};
    FrameStats stats;
    bool overlay = false;
    int glErrors = 0;
    std::string firstGlError;
    int gameW = 0, gameH = 0;
    // The bound keys, per action, as the keyboard reports them.
    std::array<SDL_Keycode, plat::kKeyActions> keycodes{};
    bool focused = true;
    bool fillsScreen = false;  // full screen by sizing the window to the display
    SDL_Rect windowedRect{};   // where the window was before that
    double lastSave = 0;
    bool saveWarned = false;

    // Also cleans up after an Open that failed halfway, which is why the handles are tested first.
    // Sound and picture go before SDL_Quit, since both still call into SDL or the driver while
    // closing.
    ~Impl() {
        if (pad) SDL_GameControllerClose(pad);
        audio.reset();
        renderer.reset();  // its GL objects go while the context is still current
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    FrameSize Size() const {
        FrameSize s;
        SDL_GL_GetDrawableSize(window, &s.drawableW, &s.drawableH);
        s.gameW = gameW;
        s.gameH = gameH;
        return s;
    }

    void OpenPad(int index) {
        // One gamepad is used at a time. SDL also announces pads that were present at the start,
        // and this test ignores the second offer of a pad already open.
        if (pad || !SDL_IsGameController(index)) return;
        pad = SDL_GameControllerOpen(index);
        if (pad)
            plat::log::Info(kTag, "gamepad: {} (left stick steers, A or the right trigger fires, Back is back)",
                            SDL_GameControllerName(pad));
    }

    // There are two ways to full screen: SDL's own, and sizing the window by hand where no window
    // manager helps. fillsScreen records that the second is in effect, so that leaving undoes the
    // same one and restores the saved rectangle.
    void SetFullScreen(bool on) {
        if (on && !fillsScreen && !WindowManagerDoesFullScreen(window)) {
            // Nothing would make the window cover the screen: it is moved and sized to
            // the display itself, which a bare X server does as asked.
            SDL_Rect screen;
            // SDL returns a negative index when it cannot tell the display; the first display is
            // used then.
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &screen) == 0) {
                SDL_GetWindowPosition(window, &windowedRect.x, &windowedRect.y);
                SDL_GetWindowSize(window, &windowedRect.w, &windowedRect.h);
                SDL_SetWindowPosition(window, screen.x, screen.y);
                SDL_SetWindowSize(window, screen.w, screen.h);
                fillsScreen = true;
                plat::log::Info(kTag, "no window manager does full screen here; the window is sized to the screen");
            }
        } else if (!on && fillsScreen) {
            SDL_SetWindowSize(window, windowedRect.w, windowedRect.h);
            SDL_SetWindowPosition(window, windowedRect.x, windowedRect.y);
            fillsScreen = false;
        } else if (!fillsScreen) {
            SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        }
        // Only a real change marks the settings for saving, so Open can apply a stored full screen
        // without causing a write.
        if (settings.fullScreen != on) {
            settings.fullScreen = on;
            settingsChanged = true;
        }
    }

    // Puts the player's sound levels, keys and pacing into effect.
    void ApplyDevice(const plat::DeviceOptions& o) {
        // The settings hold key names; they are turned into keycodes here once, so that a key
        // event compares plain numbers. This has to run again after any rebinding, which onChanged
        // sees to.
        for (std::size_t i = 0; i < plat::kKeyActions; ++i) keycodes[i] = SDL_GetKeyFromName(o.keys[i].c_str());
        if (audio) {
            audio->SetMasterVolume(o.masterVolume);
            audio->SetBusVolume(MixBus::Music, o.musicVolume);
            audio->SetBusVolume(MixBus::Effects, o.effectsVolume);
            // Takes the present focus into account, so switching the option while the window is in
            // the background has effect at once.
            audio->SetMuted(!focused && o.muteOnFocusLoss);
        }
        // The swap interval belongs to the current context, so without a context it is skipped.
        // Failing to switch it off is not worth a warning.
        if (context && SDL_GL_SetSwapInterval(o.vSync ? 1 : 0) != 0 && o.vSync)
            plat::log::Warn(kTag, "vertical sync is not available here ({}); frames are paced by the clock",
                            SDL_GetError());
    }

    void KeepSettings(double now) {
        // Dragging the window's edge changes the size many times a second, so writes are at least
        // a second apart. After a save at 10.0, a change at 10.2 stays marked and is written by
        // the first call from 11.0 on.
        if (!settingsChanged || settingsFile.empty() || now - lastSave < 1.0) return;
        lastSave = now;
        settingsChanged = false;
        if (!SaveDesktopSettings(settingsFile, settings) && !saveWarned) {
            saveWarned = true;
            plat::log::Warn(kTag, "cannot write the desktop settings to {}; they last until the game closes",
                            settingsFile.string());
        }
    }

    // The action a key does: its binding, else the arrows steer and the system's back key
    // goes back, unless they are bound to something else.
    std::optional<plat::KeyAction> ActionOf(SDL_Keycode k) const {
        // Bindings are searched before the fallbacks below: with Left bound to Fire, the left
        // arrow fires and no longer steers. If two actions share a key, the one with the lower
        // index wins.
        for (std::size_t i = 0; i < plat::kKeyActions; ++i)
            if (keycodes[i] == k) return static_cast<plat::KeyAction>(i);
        if (k == SDLK_LEFT) return plat::KeyAction::SteerLeft;
        if (k == SDLK_RIGHT) return plat::KeyAction::SteerRight;
        if (k == SDLK_AC_BACK) return plat::KeyAction::Back;
        return std::nullopt;
    }

    // While the settings window waits for a key, the next one pressed is taken for it
    // (Escape gives up, except for the back key itself). True when the key was taken.
    static bool Rebind(plat::Engine& engine, SDL_Keycode k) {
        plat::DeviceSettings& device = engine.device();
        const auto action = device.listening(engine.time().frameCount());
        // False lets the key go on to its normal use. Every other way out returns true, which
        // swallows it.
        if (!action) return false;
        if (k == SDLK_ESCAPE && *action != plat::KeyAction::Back) {
            device.StopListening();
            return true;
        }
        // Bindings are stored by name, so a key SDL has no name for is swallowed without being
        // bound.
        const char* name = SDL_GetKeyName(k);
        if (name && *name) device.BindKey(*action, name);
        return true;
    }

    void Key(plat::Engine& engine, const SDL_KeyboardEvent& e, bool down) {
        const SDL_Keycode k = e.keysym.sym;
        // Comes first, so the key being bound does not also steer, fire or toggle something.
        // Repeats are left out, so a key already held down is not taken for the answer.
        if (down && !e.repeat && Rebind(engine, k)) return;
        // While typing, printable keys are letters; letting go of them still counts.
        const bool letters = down && SDL_IsTextInputActive() && k >= SDLK_SPACE && k < SDLK_DELETE;
        if (const auto action = ActionOf(k); action && !letters) {
            switch (*action) {
                case plat::KeyAction::SteerLeft: input.SetSteerKey(-1, down); break;
                case plat::KeyAction::SteerRight: input.SetSteerKey(+1, down); break;
                case plat::KeyAction::Fire:
                    // A held key repeats its down event; without this test one long press would
                    // count as many shots.
                    if (!e.repeat) input.KeyFire(down);
                    break;
                case plat::KeyAction::Back:
                    if (down && !e.repeat) input.BackPressed();
                    break;
            }
        }
        // These keys are fixed and work beside any binding: Enter bound to Fire both fires and
        // submits. They also work while typing, as none of them is a printable key.
        if (down && !e.repeat) {
            if (k == SDLK_F11) SetFullScreen(!settings.fullScreen);
            if (k == SDLK_F3) overlay = !overlay;
            if (k == SDLK_RETURN || k == SDLK_KP_ENTER) input.PressSubmit();
        }
        if (down && k == SDLK_BACKSPACE) input.PressBackspace();  // held, it repeats
    }

    void ReportDevices(plat::Engine& engine) const {
        engine.device().SetInputDevices({.keyboard = true, .mouse = true, .gamepad = pad != nullptr});
    }

    // Window coordinates and pixels differ on a high-density display: in a window 800 wide with
    // 1600 pixels, x = 100 becomes 200. The lower limit of 1 avoids dividing by zero for a window
    // without size.
    plat::Vec2 ToDrawable(int x, int y) const {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        return {static_cast<float>(x) * static_cast<float>(dw) / static_cast<float>(std::max(ww, 1)),
                static_cast<float>(y) * static_cast<float>(dh) / static_cast<float>(std::max(wh, 1))};
    }

    // The system's text input (and its on-screen keyboard or composition window, where
    // there is one) is on only while an input field has the keyboard, so letters steer
    // the rest of the time.
    static bool FieldFocused(plat::Scene* scene) {
        if (!scene) return false;
        // A field that is focused but disabled or hidden does not count; otherwise letters would
        // go on being typed into something the player cannot see.
        for (plat::UIElement* e : scene->Registry<plat::UIElement>())
            if (auto* f = dynamic_cast<plat::UIInputField*>(e);
                f && f->focused && f->enabled() && f->gameObject().activeInHierarchy())
                return true;
        return false;
    }
    void SyncTextInput(plat::Scene* scene) {
        const bool want = FieldFocused(scene);
        // Called on each pass that runs logic, so SDL is bothered only when the wanted state
        // differs from the present one.
        if (want == (SDL_IsTextInputActive() == SDL_TRUE)) return;
        if (want)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }

    // False when the window was closed.
    bool Pump(plat::Engine& engine) {
        if (options.reportDevices) ReportDevices(engine);
        SDL_Event e;
        // The queue is emptied completely before any logic step, so the steps that follow see all
        // input that has arrived.
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    return false;
                case SDL_WINDOWEVENT:
                    // The game is told of focus but plays on; only the sound may go quiet.
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        engine.app().SetFocus(false);
                        // A key let go while another window has the focus sends no release here.
                        // Without this call the player would keep steering or firing.
                        input.ReleaseAll();
                        focused = false;
                        if (audio) audio->SetMuted(settings.device.muteOnFocusLoss);
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                        engine.app().SetFocus(true);
                        focused = true;
                        if (audio) audio->SetMuted(false);
                    } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !settings.fullScreen) {
                        // A full-screen size is never stored, because settings.fullScreen is
                        // already true when the event for it is read. The stored size has a floor:
                        // 200 by 150 is kept as 320 by 240.
                        if (settings.windowWidth != e.window.data1 || settings.windowHeight != e.window.data2) {
                            settings.windowWidth = std::max(320, e.window.data1);
                            settings.windowHeight = std::max(240, e.window.data2);
                            settingsChanged = true;
                        }
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    Key(engine, e.key, e.type == SDL_KEYDOWN);
                    break;
                case SDL_TEXTINPUT:
                    input.TypeText(e.text.text);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    // A finger also arrives as a mouse click; it is taken as a touch instead.
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    if (e.type == SDL_MOUSEBUTTONDOWN)
                        input.PointerDown(PointerId::Mouse(), ToDrawable(e.button.x, e.button.y));
                    else
                        input.PointerUp(PointerId::Mouse(), ToDrawable(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    input.PointerMove(PointerId::Mouse(), ToDrawable(e.motion.x, e.motion.y));
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                case SDL_FINGERMOTION: {
                    // SDL gives finger positions as fractions of the window, so they are scaled
                    // straight to pixels: 0.5 on a width of 1920 is 960. ToDrawable is for the
                    // mouse only.
                    const FrameSize s = Size();
                    const plat::Vec2 p{e.tfinger.x * static_cast<float>(s.drawableW),
                                       e.tfinger.y * static_cast<float>(s.drawableH)};
                    const PointerId id = PointerId::Finger(e.tfinger.fingerId);
                    if (e.type == SDL_FINGERDOWN)
                        input.PointerDown(id, p);
                    else if (e.type == SDL_FINGERUP)
                        input.PointerUp(id, p);
                    else
                        input.PointerMove(id, p);
                    break;
                }
                case SDL_CONTROLLERDEVICEADDED:
                    OpenPad(e.cdevice.which);
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    // For a removal SDL sends the instance id, not the device index it sends for
                    // an arrival, so the open pad is asked for its own id. The loss of another pad
                    // is ignored.
                    if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which) {
                        SDL_GameControllerClose(pad);
                        pad = nullptr;
                        // No more axis events come from a lost pad, so the last deflection would
                        // go on steering.
                        input.SetStick(0);
                        plat::log::Info(kTag, "the gamepad was disconnected");
                    }
                    break;
                case SDL_CONTROLLERAXISMOTION:
                    // The axis runs from -32768 to 32767: 16384 becomes about 0.5, and fully left
                    // ends a hair below -1.
                    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                        input.SetStick(static_cast<float>(e.caxis.value) / 32767.0f);
                    if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                        // The trigger reports 0 to 32767, so the threshold is just under half way.
                        // Comparing with triggerHeld turns a stream of axis events into one press
                        // and one release.
                        const bool pulled = e.caxis.value > 16000;
                        if (pulled != triggerHeld) input.PadFire(pulled);
                        triggerHeld = pulled;
                    }
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP: {
                    const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                    if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) input.PadFire(down);
                    if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK && down) input.BackPressed();
                    // The pad's cross steers like the keys, all or nothing, and not by degrees
                    // like the stick.
                    if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_LEFT) input.SetSteerKey(-1, down);
                    if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) input.SetSteerKey(+1, down);
                    break;
                }
                default:
                    break;
            }
        }
        return true;
    }
    bool triggerHeld = false;

    std::vector<std::string> OverlayLines(plat::Engine& engine) {
        std::vector<std::string> lines;
        if (!overlay) return lines;
        lines.push_back(fmt::format("frame {:.1f} ms mean, {:.1f} ms worst (last second)", stats.windowMeanMs(),
                                    stats.windowWorstMs()));
        lines.push_back(fmt::format("{} fps target, {} draw calls, game {}x{}", engine.time().EffectiveFrameRate(),
                                    renderer->drawCalls(), gameW, gameH));
        lines.push_back(
            fmt::format("scene {}, tilt {:+.2f}", engine.scene() ? engine.scene()->name() : "none", input.tilt()));
        // The caller's own lines come last, and the callback is asked only while the overlay is
        // shown.
        if (options.overlayLines)
            for (auto& l : options.overlayLines(engine)) lines.push_back(std::move(l));
        return lines;
    }
};

Desktop::Desktop(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Desktop::~Desktop() {
    // KeepSettings may still be holding back a change made within the last second, so it is
    // written here. An empty path means the file must not be touched.
    if (impl_ && impl_->settingsChanged && !impl_->settingsFile.empty())
        SaveDesktopSettings(impl_->settingsFile, impl_->settings);
}

void Desktop::ReportDevices(plat::Engine& engine) const { impl_->ReportDevices(engine); }

int Desktop::deviceWidth() const { return impl_->Size().drawableW; }
int Desktop::deviceHeight() const { return impl_->Size().drawableH; }

// The order matters: settings, then the display, the window, the context, the renderer and last
// the sound, as each step uses what came before. On failure the result is null with the reason in
// error, and Impl's destructor releases whatever was already open.
std::unique_ptr<Desktop> Desktop::Open(DesktopOptions options, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->options = std::move(options);
    impl->overlay = impl->options.overlay;
    impl->settingsFile = impl->options.settingsFile.empty() ? DefaultDesktopSettingsFile()
                                                            : std::filesystem::path(impl->options.settingsFile);
    bool keepFile = false;
    impl->settings = LoadDesktopSettings(impl->settingsFile, &keepFile);
    if (keepFile) impl->settingsFile.clear();  // never saved over: it may still be the player's
    impl->input.SetSettings(impl->settings);
    // Pictures and sounds made by an earlier start are loaded from the player's cache.
    const auto cache = std::make_shared<const MediaCache>(MediaCache::DefaultDir(), MediaCache::BuildVersion());
    // The meshes and the first frame's pictures are made meanwhile: loading the display
    // and the GL driver leaves a core idle.
    impl->renderer->PrepareAhead(cache);

    // Fingers are taken as touches and never also as mouse clicks (and the reverse).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL would otherwise catch interrupt and terminate signals and turn them into quit events;
    // with this they keep their usual effect on the process.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A driver named in the environment skips this whole choice, which is how drawing without a
    // display is asked for.
    if (!IsSet("SDL_VIDEODRIVER")) {
        if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
            error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (SDL_VIDEODRIVER=offscreen draws without one)";
            return nullptr;
        }
        // Only the kind of display the session names is tried: probing another prints
        // its own complaints and may end in drawing off screen.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, !IsSet("WAYLAND_DISPLAY") ? "x11"
                                          : !IsSet("DISPLAY")       ? "wayland"
                                                                    : "x11,wayland");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open the display: ") + SDL_GetError();
        return nullptr;
    }
    // Nobody sees a game drawn off screen and nothing closes it: that driver is used
    // only when asked for by name.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && IsOffScreenDriver(driver)) {
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (!asked || SDL_strcasecmp(asked, driver) != 0) {
            error = "no display answers (SDL_VIDEODRIVER=offscreen draws without one)";
            return nullptr;
        }
    }
    // Missing gamepad support is not an error. padsWork only keeps the later search for pads from
    // asking a subsystem that did not start.
    const bool padsWork = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!padsWork)
        plat::log::Info(kTag, "no gamepad support here ({}); A/D or the arrow keys steer, the mouse fires",
                        SDL_GetError());

    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the world has its own depth buffer
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    impl->window = SDL_CreateWindow("Rail Visor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    impl->settings.windowWidth, impl->settings.windowHeight, flags);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // settings.fullScreen is already true here, so the call changes the window but does not mark
    // the settings as changed.
    if (impl->settings.fullScreen) impl->SetFullScreen(true);  // once it is known who can
    SDL_StopTextInput();  // on from the start otherwise; see SyncTextInput
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // Frames are paced to the game's rate here, not the display's, unless the player
    // asks for vertical sync (ApplyDevice).
    SDL_GL_SetSwapInterval(0);
    plat::log::Info(kTag, "OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (!impl->renderer->Init(impl->options.fontDir, error, cache)) return nullptr;
    // Errors left over from setting up are thrown away, so that they are not counted against the
    // first frame in Run.
    gl::DrainErrors();

    impl->audio = std::make_unique<AudioDevice>();
    impl->audio->Prepare(KnownSounds(), cache);

    int pads = 0;
    // The first pad that opens is kept. The rest are only counted, so the hint about keys appears
    // just when no pad was found.
    for (int i = 0; padsWork && i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) {
            ++pads;
            impl->OpenPad(i);
        }
    if (padsWork && pads == 0) {
        plat::log::Info(kTag, "no gamepad found; A/D or the arrow keys steer, the mouse fires, Escape is back");
    }
    return std::unique_ptr<Desktop>(new Desktop(std::move(impl)));
}

void Desktop::AttachInput(
    plat::Engine& engine,
    const std::function<std::unique_ptr<plat::InputSource>(std::unique_ptr<plat::InputSource>)>& wrap) {
    // The caller may wrap this source in another one; wrap receives ownership and returns what the
    // engine will sample. Without wrap the engine gets it directly.
    std::unique_ptr<plat::InputSource> mine = std::make_unique<Forward>(impl_->input);
    engine.SetInputSource(wrap ? wrap(std::move(mine)) : std::move(mine));
}

// Returns 0 after a normal end, 1 if the screenshot could not be written and 3 if OpenGL reported
// errors; 3 takes precedence over 1. The hooks set below refer to this Desktop and to local
// variables, so they are valid only until the loop ends.
int Desktop::Run(plat::Engine& engine) {
    Impl& d = *impl_;
    d.gameW = engine.screen().width();
    d.gameH = engine.screen().height();
    engine.screen().SetFullScreen(d.settings.fullScreen);
    // Attached after the stored full-screen state has been passed on, so that this first setting
    // does not come back as a request to change the window.
    engine.screen().onResolutionChanged = [&d](int w, int h, bool full) {
        d.gameW = w;
        d.gameH = h;
        if (full != d.settings.fullScreen) d.SetFullScreen(full);
    };
    engine.app().opener = [](const std::string& url) { OpenInBrowser(url); };
    engine.SetAudioOut(d.audio.get());
    // The pad is looked up at each call, so one plugged in later rumbles too. The length is held
    // between 1 and 2000 ms.
    engine.vibration().rumble = [&d](int ms) {
        if (d.pad) SDL_GameControllerRumble(d.pad, 0x6000, 0xC000, static_cast<Uint32>(std::clamp(ms, 1, 2000)));
    };
    // desktop.json's values are the game's from the first frame; the window's changes
    // come back here.
    engine.device().Set(d.settings.device);
    d.settings.device = engine.device().values();
    d.ApplyDevice(d.settings.device);
    // Attached only after the stored values are in place, so that loading them is not taken for a
    // change by the player and saved again.
    engine.device().onChanged = [&d](const plat::DeviceOptions& o) {
        d.settings.device = o;
        d.ApplyDevice(o);
        d.settingsChanged = true;
    };

    // Set by the render hook. If it is still false after a step, the engine drew nothing and the
    // loop must provide the picture itself.
    bool drew = false;
    bool drawNow = true;  // only the last logic step before a picture draws
    double nextDraw = 0;
    std::vector<std::string> overlay;
    engine.renderHook = [&](plat::Scene& scene) {
        if (drawNow) d.renderer->Draw(&scene, engine.MainCamera(), d.Size(), overlay);
        drew = true;
    };

    int status = 0;
    std::uint64_t steps = 0;
    const double runStart = Now();
    LogicClock clock(runStart);
    bool firstShown = false;
    while (!engine.app().QuitRequested()) {
        if (d.options.frames && steps >= *d.options.frames) break;
        const double start = Now();
        // Read again on each pass, so a frame rate changed by the game applies from the next one.
        const double period = 1.0 / engine.time().EffectiveFrameRate();
        // Logic keeps its fixed steps against the wall clock: a slow picture is followed
        // by several steps, so the game's speed never depends on the drawing's.
        int due = clock.Due(start, period);
        if (due == 0) {
            // SDL_Delay takes whole milliseconds and the fraction is cut off: with 3.8 ms left it
            // is asked for 3, and further passes wait out the rest. Rounding up would make steps
            // late.
            if (const double wait = clock.next() - start; wait > 0.0005) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
            continue;
        }
        if (!d.Pump(engine)) break;
        const FrameSize size = d.Size();
        // Pump may just have seen a new window size, so the mapping from pixels to game
        // coordinates is renewed before a step samples the pointer.
        d.input.SetView(FitViewport(size.drawableW, size.drawableH, d.gameW, d.gameH), d.gameW, d.gameH);
        overlay = d.OverlayLines(engine);

        // Keeps the run to the exact number asked for: with 100 wanted, 98 done and 5 due, only 2
        // are run.
        if (d.options.frames) due = static_cast<int>(std::min<std::uint64_t>(due, *d.options.frames - steps));
        // A cap below the step rate draws only some of the batches.
        bool draw = true;
        if (const int cap = d.settings.device.frameCap; cap > 0) {
            constexpr double kEarly = 0.002;  // a batch this close to the draw's time draws
            draw = start + kEarly >= nextDraw;
            // The next time is counted from the planned one, not from the actual draw, so small
            // delays do not add up. With a cap of 30 and a draw planned for 10.000, a batch at
            // 10.000 draws and plans 10.033; the one at 10.017 is skipped. The max drops lost time
            // after a stall, so no burst of pictures follows.
            if (draw) nextDraw = std::max(nextDraw, start - 1.0 / cap) + 1.0 / cap;
        }
        bool last = false;
        for (int i = 0; i < due && !engine.app().QuitRequested(); ++i) {
            last = d.options.frames && steps + 1 >= *d.options.frames;
            // With three steps due, the first two run without a picture and the third draws. The
            // last step of a limited run draws even when the cap would skip it, so there is a
            // picture for the screenshot.
            drawNow = (i == due - 1 && draw) || last;
            drew = false;
            engine.Step();
            ++steps;
            // The clock hears of steps one by one, after each has run, so a batch cut short by a
            // quit does not count the steps left out.
            clock.Stepped(period);
            // The hook was not called during this step, so a picture without scene or camera is
            // drawn; the overlay stays visible and the swap below has something to show.
            if (!drew && drawNow) d.renderer->Draw(nullptr, nullptr, d.Size(), overlay);
            if (drawNow) break;  // the run's last step ends the batch
        }
        // Done after the steps, since they are what gives a field the focus or takes it away; the
        // next Pump then gets the right kind of events.
        d.SyncTextInput(engine.scene());
        if (plat::Scene* scene = engine.scene()) d.audio->Sync(scene->Registry<plat::AudioSource>());

        std::string first;
        // The error queue is emptied on each pass. Only the first error is logged, as a faulty
        // call tends to repeat in every frame; the others go into the total given at the end.
        if (const int n = gl::DrainErrors(&first); n > 0) {
            if (d.glErrors == 0) {
                d.firstGlError = first;
                plat::log::Error(kTag, "OpenGL reported error {} on frame {}", first, engine.time().frameCount());
            }
            d.glErrors += n;
        }
        // The picture is read before the swap, because OpenGL leaves the back buffer undefined
        // after it.
        if (last && !d.options.screenshot.empty()) {
            const FrameSize s = d.Size();
            if (WritePng(d.options.screenshot, d.renderer->ReadBack(s.drawableW, s.drawableH))) {
                plat::log::Info(kTag, "screenshot of frame {} in {}", engine.time().frameCount(), d.options.screenshot);
            } else {
                plat::log::Error(kTag, "cannot write the screenshot {}", d.options.screenshot);
                status = 1;
            }
        }
        if (drawNow) {
            SDL_GL_SwapWindow(d.window);
            const double end = Now();
            // The time runs from the start of the pass, so it covers events, all steps of the
            // batch, drawing and the swap. Batches that draw nothing are not recorded.
            d.stats.Add(end, (end - start) * 1000.0);
            // Timings are told only to a measuring run: a dump stays the same as headless.
            if (!firstShown && !d.options.frameStats.empty()) {
                using namespace std::chrono;
                plat::log::Info(kTag, "first frame on screen {:.0f} ms after start",
                                duration<double, std::milli>(steady_clock::now() - d.options.startedAt).count());
            }
            firstShown = true;
        }
        d.KeepSettings(Now());
        if (last) break;
    }
    // The hooks capture locals of this function and the Desktop by reference, and the engine may
    // live longer than both. They are removed before returning, so that a later step cannot call
    // into them.
    engine.renderHook = nullptr;
    engine.device().onChanged = nullptr;
    engine.SetAudioOut(nullptr);
    engine.screen().onResolutionChanged = nullptr;
    engine.vibration().rumble = nullptr;

    if (!d.options.frameStats.empty()) {
        if (!d.stats.WriteFile(d.options.frameStats))
            plat::log::Error(kTag, "cannot write the frame times to {}", d.options.frameStats);
        const FrameSummary s = Summarise(d.stats.all());
        plat::log::Info(kTag,
                        "{} frames: {:.2f} ms mean, {:.2f} ms median, {:.2f} ms p99, {:.2f} ms worst; "
                        "{} logic steps in {:.2f} s",
                        s.frames, s.meanMs, s.p50Ms, s.p99Ms, s.worstMs, steps, Now() - runStart);
    }
    if (d.glErrors > 0) {
        plat::log::Error(kTag, "OpenGL reported {} error(s), the first {}", d.glErrors, d.firstGlError);
        return 3;
    }
    return status;
}

}  // namespace fe
