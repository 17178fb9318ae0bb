#pragma once
// SDL2 layer of the forms runtime: Linux, and wherever SDL2 runs.
//  - one borderless window at the display's bounds in desktop full screen, so that a window
//    manager's panels stay under it; without a taskbar entry, default pointer
//  - mouse motion, buttons (with SDL's click count for double-clicks) and keys as raw input,
//    the pointer's place taken on the display (from X11's own events) relative to where the
//    window belongs; where the pointer rests as the window appears, and when it leaves;
//    the window system's close request and SIGINT/SIGTERM as a close request
//  - Timer1 through SDL_AddTimer, handed over at the next event pump like all input
//  - a form repaint draws the whole frame and presents it with vsync
// Limitations: presenting is double-buffered, so a box repaint shows nothing by itself: the
// form repaint that always follows it draws every box. A run-time error is reported on stderr.
// A window manager that keeps the window away from the display's bounds shifts the pointer's
// place on the form by as much.
// Depends on: SDL2 2.0.18 or later.

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/platform.hpp"

namespace forms::sdl {

class SdlPlatform final : public Platform {
public:
    // Starts SDL's video; on failure gives null and the reason.
    static std::unique_ptr<SdlPlatform> open(std::string& error);
    ~SdlPlatform() override;

    void showWindow(const WindowSettings& settings, const Frame& firstFrame) override;
    void startTimer(std::uint32_t intervalMs) override;
    void pollInput(InputSink& sink) override;
    void repaintForm(const Frame& frame) override;
    void repaintBox(const Frame& frame, std::size_t boxIndex) override;
    void reportError(std::string_view report) override;

private:
    SdlPlatform() = default;
    SDL_Texture* textureOf(const Picture& picture);
    void notePointerOnDisplay(const SDL_SysWMmsg& message);

    struct State {
        SDL_Window* window = nullptr;
        SDL_Renderer* renderer = nullptr;
        SDL_Rect area{};  // where the window belongs on the display
        std::optional<SDL_Point> pointerWhenShown;  // on the display
        std::optional<SDL_Point> pointerOnDisplay;  // as the window system gave it with the latest pointer event
        std::vector<SDL_Texture*> textures;  // by picture id
        SDL_TimerID timer = 0;
        Uint32 timerEvent = 0;
    } state_;
};

}  // namespace forms::sdl
