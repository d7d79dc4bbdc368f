/*
 * Runs the engine in an SDL window: chooses how to draw, paces the frames and turns SDL events
 * into PlatformEvents placed in the game's own screen pixels. Create opens the window, settles the
 * drawing path and renderer, then stores the timing settings; if a required step fails it returns
 * null with an error. Translate sets and clears paused_, and while it is set AdvanceClock waits
 * and reports no time. The window's ordinary size and place are kept in normal_, which is not
 * updated while the window is full screen, maximised or minimised.
 */
#include "engine/platform/SdlPlatform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "engine/base/Log.h"

namespace engine {

namespace {

// The GL_RENDERER of an OpenGL renderer just made (its context is current); empty for others.
std::string GlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // rfind from position 0 is a prefix test, so "opengles2" passes as well as "opengl".
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string_view(info.name).rfind("opengl", 0) != 0)
        return {};
    if (!SDL_GL_GetCurrentContext()) return {};
    using GetString = const unsigned char* (*)(unsigned);
    // Fetched through SDL at run time, so nothing here needs a GL header or a link to the GL
    // library.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

// SDL's software renderer over the window's own surface. The surface must be plain memory
// handed to the display (X11's shared image), not SDL's own texture made to look like one.
SDL_Renderer* CreateSurfaceRenderer(SDL_Window* window) {
    // Must be set before the window's surface is first asked for, because SDL decides then how to
    // back it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The driver is picked by name and passed by its index; with -1, SDL's render driver hint
    // could have a say in the choice.
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::string_view(info.name) == "software")
            return SDL_CreateRenderer(window, i, SDL_RENDERER_SOFTWARE);
    }
    // Create takes null as the sign to fall back to an accelerated renderer.
    return nullptr;
}

// Writes key only when it returns true; other keys give false and the event is dropped.
bool MapKey(SDL_Keycode code, Key& key) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: key = Key::Escape; return true;
        case SDLK_s: key = Key::S; return true;
        case SDLK_SPACE: key = Key::Space; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: key = Key::Enter; return true;
        case SDLK_F1: key = Key::F1; return true;
        case SDLK_F2: key = Key::F2; return true;
        case SDLK_F12: key = Key::F12; return true;
        default: return false;
    }
}

}  // namespace

// Scales the screen evenly to the largest size that fits and centres it. A 1080x1920 screen in a
// 1080x960 output gets scale 0.5 and offset (270, 0), leaving bars of 270 pixels left and right. A
// side of zero or less gives the default placement, scale 1 at the origin.
ScreenPlacement SdlPlatform::Fit(Vec2 output, Vec2 screen) {
    if (screen.x <= 0 || screen.y <= 0 || output.x <= 0 || output.y <= 0) return {};
    const float scale = std::min(output.x / screen.x, output.y / screen.y);
    return {scale, {(output.x - screen.x * scale) * 0.5f, (output.y - screen.y * scale) * 0.5f}};
}

// Goes from window points to output pixels, which differ on high-density displays, and then undoes
// Fit. With a window of 540x480 points, 1080x960 pixels of output and a 1080x1920 screen, point
// (270, 240) is pixel (540, 480) and lands on (540, 960), the centre. Points in the bars are not
// clamped: (0, 0) gives (-540, 0).
Vec2 SdlPlatform::WindowToScreen(Vec2 windowPoint, Vec2 windowPoints, Vec2 outputPixels, Vec2 screen) {
    if (windowPoints.x <= 0 || windowPoints.y <= 0) return {};
    const Vec2 pixel{windowPoint.x * outputPixels.x / windowPoints.x, windowPoint.y * outputPixels.y / windowPoints.y};
    const ScreenPlacement p = Fit(outputPixels, screen);
    if (p.scale <= 0) return {};
    return {(pixel.x - p.offset.x) / p.scale, (pixel.y - p.offset.y) / p.scale};
}

// Shrinks the screen to fit within 95% of the usable area but never enlarges it. For 1080x1920 on
// a usable 1920x1080 the height decides: the scale is about 0.534 and the window about 577x1026.
// The lower bound of 1 keeps both sides valid even when the usable area is empty.
Vec2 SdlPlatform::FitWindow(Vec2 screen, Vec2 usable) {
    if (screen.x <= 0 || screen.y <= 0) return {360, 640};
    const float scale = std::min({1.0f, usable.x * 0.95f / screen.x, usable.y * 0.95f / screen.y});
    return {std::max(1.0f, std::floor(screen.x * scale)), std::max(1.0f, std::floor(screen.y * scale))};
}

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const SdlPlatformConfig& config, std::string& error,
                                                 const SdlWindowStart& start) {
    // Each input device reports once: no mouse made from touches, no touches from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Makes Android's back button arrive as a key event, which MapKey turns into Escape, instead
    // of leaving the application.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Asks for linear filtering; SDL reads this as a texture is created, so it has to be set
    // before any are.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // Made only once the subsystem has started, because the destructor always quits it and the two
    // calls must stay paired. From here on, an early return cleans up through that destructor.
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    p->screen_ = config.screenSize;
    std::vector<DisplayArea> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect usable;
        // A display whose bounds cannot be read is left out, so the list may be empty.
        if (SDL_GetDisplayUsableBounds(i, &usable) == 0) displays.push_back({usable.x, usable.y, usable.w, usable.h});
    }
    const WindowGeometry g = PlaceWindow(start.remembered, config.screenSize, displays);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    p->window_ = SDL_CreateWindow(config.title.c_str(), g.x, g.y, g.width, g.height, flags);
    if (!p->window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;  // the destructor quits the subsystem
    }
    // The requested geometry is stored first and then replaced by what SDL reports; if the window
    // opened maximised, for example, the request stays.
    p->normal_ = g;
    p->RememberNormalGeometry();
    if (!start.icon.empty()) p->SetIcon(start.icon);
    // A frame rate asked for on the command line replaces the display's pace.
    const Uint32 sync = config.fps ? 0 : SDL_RENDERER_PRESENTVSYNC;
    // Without any GPU device the accelerated renderer could only be a software rasteriser:
    // not made at all (it costs start-up time and memory).
    const std::optional<bool> gpu = config.path == WindowPathChoice::Auto ? SystemHasGpuDevices() : std::nullopt;
    // Has three states, which the choice of path and the report both use: no value when no
    // accelerated renderer was made, empty when no GL name could be had, otherwise the name.
    std::optional<std::string> glName;
    if (NeedsAcceleratedRenderer(config.path, gpu)) {
        p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_ACCELERATED | sync);
        if (p->renderer_) glName = GlRendererName(p->renderer_);
    }
    p->path_ = ChooseWindowPath(config.path, gpu, glName);
    // The first reason that holds is reported. Comparing the optional with false is true only if
    // it holds false, so an unknown answer moves on to the next test.
    std::string why = config.path == WindowPathChoice::Surface ? "asked for"
                      : gpu == false                           ? "no GPU device"
                      : !glName                                ? "no accelerated renderer"
                      : glName->empty()                        ? "not OpenGL"
                                                               : "GL renderer " + *glName;
    if (p->path_ == WindowPath::Surface) {
        // A window can have only one SDL renderer, so the first must go before the surface one is
        // made.
        if (p->renderer_) SDL_DestroyRenderer(p->renderer_);
        p->renderer_ = CreateSurfaceRenderer(p->window_);
        if (!p->renderer_) {
            // Some video drivers have no window surface of plain memory (Wayland's SDL2 driver).
            why += std::string("; no window surface (") + SDL_GetError() + ")";
            // The path has to change along with the renderer, since Present chooses by it how to
            // show the frame.
            p->path_ = WindowPath::Gl;
            p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_ACCELERATED | sync);
        }
    }
    // Last resort when no accelerated renderer could be made. The path is Gl here, so even this
    // software renderer is shown through SDL_RenderPresent.
    if (!p->renderer_) p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_SOFTWARE | sync);
    if (!p->renderer_) {
        error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (p->path_ == WindowPath::Gl) {
        SDL_RenderSetVSync(p->renderer_, config.fps ? 0 : 1);
        // Takes the renderer's own word for it, since the request may have been refused; SleepCap
        // would otherwise leave the pacing to a sync that never comes.
        p->vsync_ = SDL_GetRendererInfo(p->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    const char* name = SDL_GetRendererInfo(p->renderer_, &info) == 0 && info.name ? info.name : "?";
    p->pathReport_ = fmt::format("drawing on the {} path with SDL's {} renderer ({}), {}", WindowPathName(p->path_),
                                 name, why, p->vsync_ ? "vertical sync" : "no vertical sync (paced by sleeping)");
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(p->window_);
    // A rate of 0 means SDL does not know it, and displayHz_ is then left as it was. If the
    // window's display is unknown, the first one is asked.
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
        p->displayHz_ = mode.refresh_rate;
    p->fps_ = config.fps;
    p->readBack_ = config.readBack;
    // A negative step becomes 0, which AdvanceClock takes as real time.
    p->fixedStep_ = std::max(0.0, config.fixedStep);
    return p;
}

// The renderer goes before the window it draws into. The null checks matter because Create may
// drop an object that has only some of its parts.
SdlPlatform::~SdlPlatform() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlPlatform::SetIcon(const std::filesystem::path& file) {
    SDL_Surface* icon = IMG_Load(file.string().c_str());
    if (!icon) {
        LogWarning(fmt::format("Window: cannot read the icon '{}' ({}); the window keeps the system's own icon",
                               file.string(), IMG_GetError()));
        return;
    }
    // SDL keeps a converted copy, so the surface can be freed right after.
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

// Does nothing unless the window is in its ordinary state; otherwise the display's size would
// overwrite the one to return to.
void SdlPlatform::RememberNormalGeometry() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (fullScreen_ || (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) return;
    WindowGeometry g;
    SDL_GetWindowPosition(window_, &g.x, &g.y);
    SDL_GetWindowSize(window_, &g.width, &g.height);
    if (g.width > 0 && g.height > 0) normal_ = g;
}

WindowGeometry SdlPlatform::NormalGeometry() {
    if (window_) {
        // Lets SDL take in moves and resizes still waiting in the system, without removing any
        // events from the queue that PollEvents reads.
        SDL_PumpEvents();
        RememberNormalGeometry();
    }
    return normal_;
}

void SdlPlatform::SetFullScreen(bool on) {
    if (on == fullScreen_ || !window_) return;
    // Must come before the switch, while the window still has its own size.
    if (on) RememberNormalGeometry();
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        SDL_Log("Full screen %s failed: %s", on ? "on" : "off", SDL_GetError());
        return;
    }
    // Set only after SDL has agreed, so after a failure the flag still matches the window and the
    // next F11 tries the same switch again.
    fullScreen_ = on;
    // Back to the window's own size and place: SDL keeps the display's size where no window
    // manager restores the window, and that size would then be remembered for the next start.
    if (!on && normal_.width > 0 && normal_.height > 0) {
        SDL_SetWindowSize(window_, normal_.width, normal_.height);
        SDL_SetWindowPosition(window_, normal_.x, normal_.y);
    }
}

// A size with a side of zero or less is ignored and the old one stays.
void SdlPlatform::SetScreenSize(Vec2 size) {
    if (size.x > 0 && size.y > 0) screen_ = size;
}

Vec2 SdlPlatform::WindowPoints() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlPlatform::OutputPixels() const {
    int w = 0, h = 0;
    // If the renderer cannot tell, one pixel per point is assumed.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return WindowPoints();
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlPlatform::MapWindowPoint(float x, float y) const {
    return WindowToScreen({x, y}, WindowPoints(), OutputPixels(), screen_);
}

// Gives the frame rate at which AdvanceClock sleeps, 0 meaning no sleep at all. An explicit fps
// wins over everything, even when it is 0. With vertical sync the cap is a quarter higher, so that
// the sleep ends before the wanted refresh and the sync does the final wait: a target of 30 on a
// 60 Hz display gives 30 + 7 = 37, about 27 ms, which is past the first refresh at 16.7 ms but
// ahead of the second at 33.3 ms.
int SdlPlatform::SleepCap(std::optional<int> fps, bool vsync, int displayHz, int targetFrameRate) {
    if (fps) return std::max(0, *fps);
    if (!vsync) return std::max(0, targetFrameRate);
    const int display = displayHz > 0 ? displayHz : 60;
    const int rate = targetFrameRate > 0 ? std::min(targetFrameRate, display) : display;
    return rate + rate / 4;
}

double SdlPlatform::AdvanceClock(int targetFrameRate) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    if (!clockStarted_) {
        // Whatever start-up cost, it is not play time.
        clockStarted_ = true;
        lastCounter_ = SDL_GetPerformanceCounter();
        return 0;
    }
    if (paused_) {
        // Minimised or hidden: nothing to show, so wait for something to happen (at most 0.1 s,
        // so that a quit signal is seen soon), and the time away is not play time.
        SDL_WaitEventTimeout(nullptr, 100);
        lastCounter_ = SDL_GetPerformanceCounter();
        return 0;
    }
    const int cap = SleepCap(fps_, vsync_, displayHz_, targetFrameRate);
    if (cap > 0) {
        const double target = 1.0 / cap;
        for (;;) {
            // Measured from the end of the last AdvanceClock, so the frame's own work counts
            // towards the wait. At a cap of 60 with 10 ms used, 6.7 ms are left: it sleeps 5 ms,
            // then yields in a loop for the rest.
            const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) / frequency;
            const double left = target - elapsed;
            if (left <= 0) break;
            // Sleep most of the wait, then give back the last millisecond in small steps.
            if (left > 0.002)
                SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
            else
                SDL_Delay(0);
        }
    }
    // Read again after the wait, so that the sleep is part of the reported time.
    const uint64_t now = SDL_GetPerformanceCounter();
    const double delta = static_cast<double>(now - lastCounter_) / frequency;
    lastCounter_ = now;
    // A fixed step replaces only the reported time; the sleeping above is the same. The first call
    // and paused calls still give 0.
    return fixedStep_ > 0 ? fixedStep_ : delta;
}

// Returns true when out is an event to deliver. A false result may still have had an effect, such
// as remembered geometry or a full screen switch, so every SDL event must pass through here.
bool SdlPlatform::Translate(const SDL_Event& e, PlatformEvent& out) {
    using T = PlatformEvent::Type;
    // Clears every field, because PollEvents reuses one object; the type is only a start value
    // that the cases replace.
    out = PlatformEvent{T::Quit};
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: out.type = T::Quit; return true;
        case SDL_APP_WILLENTERBACKGROUND:
            // Hiding may be announced both here and by the window events below; paused_ lets only
            // the first through, so each Pause is followed by at most one Resume before the next.
            if (paused_) return false;
            paused_ = true;
            out.type = T::Pause;
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            if (!paused_) return false;
            paused_ = false;
            out.type = T::Resume;
            return true;
        case SDL_WINDOWEVENT:
            // Only our own window's: another one's hiding is not the game's pause.
            if (window_ && e.window.windowID != SDL_GetWindowID(window_)) return false;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MOVED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: RememberNormalGeometry(); return false;
                case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = T::FocusGained; return true;
                case SDL_WINDOWEVENT_FOCUS_LOST: out.type = T::FocusLost; return true;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    if (paused_) return false;
                    paused_ = true;
                    out.type = T::Pause;
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (!paused_) return false;
                    paused_ = false;
                    out.type = T::Resume;
                    return true;
                default: return false;
            }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_F11) {
                // F11 belongs to the window, and neither its press nor its release reaches the
                // game. Repeats are skipped so that holding it does not switch back and forth.
                if (e.type == SDL_KEYDOWN && !e.key.repeat) SetFullScreen(!fullScreen_);
                return false;
            }
            if (e.key.repeat || !MapKey(e.key.keysym.sym, out.key)) return false;
            out.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events made from touches are dropped because the finger events already report
            // them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp;
            out.position = MapWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            out.pointerId = 0;
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            out.type = T::PointerMove;
            out.position = MapWindowPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            out.pointerId = 0;
            return true;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            int x = 0, y = 0;
            // The wheel event's place is taken from the cursor, in window points like the other
            // mouse events.
            SDL_GetMouseState(&x, &y);
            out.type = T::Wheel;
            out.position = MapWindowPoint(static_cast<float>(x), static_cast<float>(y));
            // Positive away from the user, whatever the system's scrolling direction setting.
            out.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
            out.pointerId = 0;
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const Vec2 points = WindowPoints();
            out.type = e.type == SDL_FINGERDOWN ? T::PointerDown : e.type == SDL_FINGERUP ? T::PointerUp : T::PointerMove;
            // SDL gives finger positions as fractions of the window, so 0.5 across a window 540
            // points wide is point 270.
            out.position = WindowToScreen({e.tfinger.x * points.x, e.tfinger.y * points.y}, points, OutputPixels(), screen_);
            // Id 0 is the mouse, so fingers start at 1; the mask keeps the low 16 bits, giving 1
            // to 65536.
            out.pointerId = 1 + static_cast<int>(e.tfinger.fingerId & 0xFFFF);
            return true;
        }
        default: return false;
    }
}

// Appends to out without clearing it, and drains SDL's whole queue.
void SdlPlatform::PollEvents(std::vector<PlatformEvent>& out) {
    SDL_Event e;
    PlatformEvent translated;
    while (SDL_PollEvent(&e))
        if (Translate(e, translated)) out.push_back(translated);
}

void SdlPlatform::Present() {
    if (path_ == WindowPath::Surface)
        SDL_UpdateWindowSurface(window_);  // all of it; the drawer hands over only changed boxes itself
    else if (renderer_) {
        // Reading back a single pixel makes the CPU wait until the GPU has finished the drawing
        // queued so far. It comes before the present because the back buffer's content is not
        // dependable afterwards; the pixel itself is thrown away.
        if (readBack_) {
            const SDL_Rect one{0, 0, 1, 1};
            uint32_t pixel = 0;
            SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        }
        SDL_RenderPresent(renderer_);
    }
}

}  // namespace engine
