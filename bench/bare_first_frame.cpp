// The least a program can do to show trio's first frame with SDL: a window at the display's
// bounds in desktop full screen, made hidden and shown once its vsync renderer exists, three
// textures from the stored pictures, one frame presented.

#include <SDL.h>

#include "assets/form1_layout.hpp"
#include "forms/picture.hpp"

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return 1;
    SDL_Rect bounds;
    SDL_GetDisplayBounds(0, &bounds);
    SDL_Window* window = SDL_CreateWindow(
        "bare", bounds.x, bounds.y, bounds.w, bounds.h,
        SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    SDL_ShowWindow(window);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0xFF);
    SDL_RenderClear(renderer);
    for (int i = 0; i < 3; ++i) {
        const forms::Picture picture(i, assets::storedForm1().pictures[static_cast<std::size_t>(i)]);
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                                 picture.width(), picture.height());
        SDL_UpdateTexture(texture, nullptr, picture.pixels().data(), picture.width() * 4);
        const SDL_Rect box{24 + 212 * i, 160, 205, 239};
        SDL_RenderFillRect(renderer, &box);
        const SDL_Rect source{0, 0, 203, 238};
        const SDL_Rect target{box.x, box.y, 203, 238};
        SDL_RenderCopy(renderer, texture, &source, &target);
    }
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
