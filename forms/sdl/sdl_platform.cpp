#include "forms/sdl/sdl_platform.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "forms/program_end.hpp"

// After the project's headers: X11's own pulls in macros such as None and Bool.
#include <SDL_syswm.h>

namespace forms::sdl {

namespace {

std::int16_t buttonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return leftButton;
        case SDL_BUTTON_RIGHT: return rightButton;
        case SDL_BUTTON_MIDDLE: return middleButton;
        default: return 0;
    }
}

std::int16_t shiftState() {
    const SDL_Keymod mod = SDL_GetModState();
    return static_cast<std::int16_t>(((mod & KMOD_SHIFT) ? 1 : 0) | ((mod & KMOD_CTRL) ? 2 : 0) |
                                     ((mod & KMOD_ALT) ? 4 : 0));
}

Uint32 pushTimerEvent(Uint32 interval, void* param) {
    SDL_Event event{};
    event.type = static_cast<Uint32>(reinterpret_cast<std::uintptr_t>(param));
    SDL_PushEvent(&event);
    return interval;  // keep firing
}

void setDrawColour(SDL_Renderer* renderer, std::uint32_t rgb) {
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                           static_cast<Uint8>(rgb), 0xFF);
}

[[noreturn]] void fail(const char* what) { raiseRuntimeError(std::string(what) + ": " + SDL_GetError()); }

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::open(std::string& error) {
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
#ifdef __linux__
    // Without a display SDL would try each driver in turn, printing their complaints, and
    // could settle on one that draws nowhere.
    if (!driverChosen && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        error = "cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
#endif
    // A click that gives the window focus is still a click for the form.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The form's window stays where it is when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        error = std::string("cannot open a display: ") + SDL_GetError();
        return nullptr;
    }
    // The window system's own events, for the pointer's place on the display.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
        SDL_Quit();
        error = "cannot open a display: none was found";
        return nullptr;
    }
    return std::unique_ptr<SdlPlatform>(new SdlPlatform());
}

SdlPlatform::~SdlPlatform() {
    if (state_.timer != 0) SDL_RemoveTimer(state_.timer);
    for (SDL_Texture* texture : state_.textures)
        if (texture != nullptr) SDL_DestroyTexture(texture);
    if (state_.renderer != nullptr) SDL_DestroyRenderer(state_.renderer);
    if (state_.window != nullptr) SDL_DestroyWindow(state_.window);
    SDL_Quit();
}

void SdlPlatform::showWindow(const WindowSettings& settings, const Frame& firstFrame) {
    // A maximised form covers the display: the window is made at the display's bounds, which
    // covers it without a window manager, and asks for full screen, without which a window
    // manager keeps its panels over the window or moves the window below them.
    SDL_Rect bounds{0, 0, 800, 600};
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (settings.state == WindowState::maximised) {
        if (SDL_GetDisplayBounds(0, &bounds) != 0) fail("SDL_GetDisplayBounds");
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (!settings.border) flags |= SDL_WINDOW_BORDERLESS;
    if (!settings.showInTaskbar) flags |= SDL_WINDOW_SKIP_TASKBAR;
    const std::string title(settings.title);
    state_.window = SDL_CreateWindow(title.c_str(), bounds.x, bounds.y, bounds.w, bounds.h, flags);
    if (state_.window == nullptr) fail("SDL_CreateWindow");
    state_.area = bounds;
    // Made before any event is pumped: creating it may recreate the window.
    state_.renderer = SDL_CreateRenderer(state_.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (state_.renderer == nullptr) fail("SDL_CreateRenderer");
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(state_.renderer, &outputWidth, &outputHeight);
    if (outputWidth != bounds.w && bounds.w > 0)
        // The form draws in window pixels, which is where the mouse is reported too.
        SDL_RenderSetScale(state_.renderer, static_cast<float>(outputWidth) / static_cast<float>(bounds.w),
                           static_cast<float>(outputHeight) / static_cast<float>(bounds.h));
    SDL_ShowWindow(state_.window);
    repaintForm(firstFrame);
    // Where the pointer rests as the window appears, for the runtime's first report of it.
    // Wayland tells no program where the pointer is until it enters one of its windows.
    if (std::string_view(SDL_GetCurrentVideoDriver()) != "wayland") {
        SDL_Point onDisplay{};
        SDL_GetGlobalMouseState(&onDisplay.x, &onDisplay.y);
        if (SDL_PointInRect(&onDisplay, &state_.area) == SDL_TRUE) state_.pointerWhenShown = onDisplay;
    }
}

void SdlPlatform::notePointerOnDisplay(const SDL_SysWMmsg& message) {
#if defined(SDL_VIDEO_DRIVER_X11)
    // X gives with each pointer event the pointer's place on the display too.
    if (message.subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message.msg.x11.event;
    switch (event.type) {
        case MotionNotify: state_.pointerOnDisplay = SDL_Point{event.xmotion.x_root, event.xmotion.y_root}; break;
        case ButtonPress:
        case ButtonRelease: state_.pointerOnDisplay = SDL_Point{event.xbutton.x_root, event.xbutton.y_root}; break;
        case EnterNotify:
        case LeaveNotify: state_.pointerOnDisplay = SDL_Point{event.xcrossing.x_root, event.xcrossing.y_root}; break;
        default: break;
    }
#else
    (void)message;
#endif
}

void SdlPlatform::startTimer(std::uint32_t intervalMs) {
    state_.timerEvent = SDL_RegisterEvents(1);
    if (state_.timerEvent == static_cast<Uint32>(-1)) fail("SDL_RegisterEvents");
    state_.timer = SDL_AddTimer(intervalMs, pushTimerEvent,
                                reinterpret_cast<void*>(static_cast<std::uintptr_t>(state_.timerEvent)));
    if (state_.timer == 0) fail("SDL_AddTimer");
}

void SdlPlatform::pollInput(InputSink& sink) {
    const auto hand = [&](RawInputKind kind, SDL_Point place, std::int16_t button = 0, bool secondPress = false) {
        sink.receive({kind, static_cast<float>(place.x - state_.area.x), static_cast<float>(place.y - state_.area.y),
                      button, shiftState(), secondPress});
    };
    // The pointer's place on the form is its place on the display, where the window belongs:
    // a window manager that places or moves the window changes the window's own coordinates
    // of a resting pointer, not that. Where the display's place is not given, the window's
    // coordinates stand in.
    const auto onDisplay = [&](int windowX, int windowY) {
        const SDL_Point place = state_.pointerOnDisplay.value_or(SDL_Point{windowX + state_.area.x, windowY + state_.area.y});
        state_.pointerOnDisplay.reset();
        return place;
    };
    if (state_.pointerWhenShown) {
        hand(RawInputKind::pointerAt, *state_.pointerWhenShown);
        state_.pointerWhenShown.reset();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_SYSWMEVENT:
                notePointerOnDisplay(*event.syswm.msg);
                break;
            case SDL_MOUSEMOTION:
                hand(RawInputKind::pointerMove, onDisplay(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
                hand(RawInputKind::buttonPress, onDisplay(event.button.x, event.button.y), buttonOf(event.button.button),
                     event.button.clicks >= 2 && event.button.clicks % 2 == 0);
                break;
            case SDL_MOUSEBUTTONUP:
                hand(RawInputKind::buttonRelease, onDisplay(event.button.x, event.button.y), buttonOf(event.button.button));
                break;
            case SDL_KEYDOWN:
                sink.receive({RawInputKind::key});
                break;
            case SDL_QUIT:
                sink.receive({RawInputKind::closeRequest});
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) sink.receive({RawInputKind::closeRequest});
                // Entering brings a motion of its own.
                if (event.window.event == SDL_WINDOWEVENT_LEAVE) sink.receive({RawInputKind::pointerLeave});
                break;
            default:
                if (event.type == state_.timerEvent && state_.timerEvent != 0) sink.receive({RawInputKind::timerTick});
                break;
        }
    }
}

SDL_Texture* SdlPlatform::textureOf(const Picture& picture) {
    const auto id = static_cast<std::size_t>(picture.id());
    if (state_.textures.size() <= id) state_.textures.resize(id + 1, nullptr);
    SDL_Texture*& texture = state_.textures[id];
    if (texture == nullptr) {
        texture = SDL_CreateTexture(state_.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                    picture.width(), picture.height());
        if (texture == nullptr) fail("SDL_CreateTexture");
        if (SDL_UpdateTexture(texture, nullptr, picture.pixels().data(), picture.width() * 4) != 0)
            fail("SDL_UpdateTexture");
    }
    return texture;
}

void SdlPlatform::repaintForm(const Frame& frame) {
    setDrawColour(state_.renderer, frame.backColour);
    if (SDL_RenderClear(state_.renderer) != 0) fail("SDL_RenderClear");
    for (const BoxView& box : frame.boxes) {
        const SDL_Rect area{box.left, box.top, box.width, box.height};
        setDrawColour(state_.renderer, box.backColour);
        SDL_RenderFillRect(state_.renderer, &area);
        if (box.picture == nullptr) continue;
        // Unscaled from the box's corner, clipped to the box.
        const int width = std::min(box.width, box.picture->width());
        const int height = std::min(box.height, box.picture->height());
        const SDL_Rect source{0, 0, width, height};
        const SDL_Rect target{box.left, box.top, width, height};
        SDL_RenderCopy(state_.renderer, textureOf(*box.picture), &source, &target);
    }
    SDL_RenderPresent(state_.renderer);
}

void SdlPlatform::repaintBox(const Frame&, std::size_t) {}

void SdlPlatform::reportError(std::string_view report) {
    std::fprintf(stderr, "trio: run-time error: %.*s\n", static_cast<int>(report.size()), report.data());
}

}  // namespace forms::sdl
