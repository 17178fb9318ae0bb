#pragma once
// SDL2 layer of the forms runtime: Linux, and wherever SDL2 runs.
//  - one borderless window at the display's bounds, without a taskbar entry, default pointer
//  - mouse motion, buttons (with SDL's click count for double-clicks) and keys as raw input;
//    the window system's close request and SIGINT/SIGTERM as a close request
//  - Timer1 through SDL_AddTimer, handed over at the next event pump like all input
//  - a form repaint draws the whole frame and presents it with vsync
// Limitations: presenting is double-buffered, so a box repaint shows nothing by itself: the
// form repaint that always follows it draws every box. A run-time error is reported on stderr.
// Depends on: SDL2 2.0.18 or later.

#include <SDL.h>

#include <memory>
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

    struct State {
        SDL_Window* window = nullptr;
        SDL_Renderer* renderer = nullptr;
        std::vector<SDL_Texture*> textures;  // by picture id
        SDL_TimerID timer = 0;
        Uint32 timerEvent = 0;
    } state_;
};

}  // namespace forms::sdl
