// The cost of a form repaint against the same SDL calls made bare (clear, three fills, three
// texture copies, present), in one window, one run. Run it on a display of the size to measure.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "assets/form1_layout.hpp"
#include "forms/runtime.hpp"
#include "forms/sdl/sdl_platform.hpp"
#include "median.hpp"
#include "screen_animation/form1.hpp"

namespace {

using Clock = std::chrono::steady_clock;
// Each kind of frame is drawn 15 * 60 = 900 times. The median is taken over 15 block averages, so
// a stall in one block hardly moves it.
constexpr int framesPerBlock = 60;
constexpr int blocks = 15;

double perFrame(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count() / framesPerBlock;
}

}  // namespace

int main() {
    std::string error;
    std::unique_ptr<forms::sdl::SdlPlatform> platform = forms::sdl::SdlPlatform::open(error);
    if (!platform) {
        std::fprintf(stderr, "repaint_bench: %s\n", error.c_str());
        return 1;
    }
    // The window is shown directly instead of through Runtime::start, which would go on to the
    // activate handler and then pump events without returning. The form must outlive its use by
    // the runtime it is bound to.
    forms::Runtime runtime(*platform, assets::storedForm1());
    screen_animation::Form1 form(runtime);
    runtime.bind(form);
    platform->showWindow(assets::storedForm1().window, runtime.composeFrame());

    // The bare frame draws the same pictures in the same places with its own textures.
    SDL_Window* window = nullptr;
    // SDL returns null for an id that belongs to no window, so the search goes on until it meets
    // the layer's window.
    for (Uint32 id = 0; window == nullptr && id < 16; ++id) window = SDL_GetWindowFromID(id);  // the layer's only one
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    SDL_Texture* textures[3];
    for (int i = 0; i < 3; ++i) {
        const forms::Picture& picture = *runtime.image1(static_cast<std::int16_t>(i)).picture();
        textures[i] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, picture.width(),
                                        picture.height());
        // The pitch is in bytes: pixels are 32 bits each and rows follow one another without
        // padding, so 203 pixels make 812.
        SDL_UpdateTexture(textures[i], nullptr, picture.pixels().data(), picture.width() * 4);
    }
    // Lefts of 24, 236 and 448 match the stored home row. The step shifts all three boxes by 0 to
    // 6 pixels, so successive frames differ; the form repaint below moves only box 0.
    const auto bareFrame = [&](int step) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0xFF);
        SDL_RenderClear(renderer);
        for (int i = 0; i < 3; ++i) {
            const SDL_Rect box{24 + 212 * i + step % 7, 160, 205, 239};
            SDL_RenderFillRect(renderer, &box);
            const SDL_Rect source{0, 0, 203, 238};
            const SDL_Rect target{box.x, box.y, 203, 238};
            SDL_RenderCopy(renderer, textures[i], &source, &target);
        }
        SDL_RenderPresent(renderer);
    };

    std::vector<double> bare;
    std::vector<double> repaint;
    // Alternating the two kinds lets slow changes in machine load or clock speed fall on both.
    for (int block = 0; block < blocks; ++block) {  // interleaved blocks
        auto start = Clock::now();
        for (int frame = 0; frame < framesPerBlock; ++frame) bareFrame(frame);
        bare.push_back(perFrame(start));
        start = Clock::now();
        for (int frame = 0; frame < framesPerBlock; ++frame) {
            // The time measured covers the move and the building of a new Frame as well as the
            // drawing, since repaintForm composes one for each call.
            runtime.picture1(0).setLeft(static_cast<float>(24 + frame % 7));
            runtime.repaintForm();
        }
        repaint.push_back(perFrame(start));
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    std::printf("window %dx%d, renderer %s\n", width, height, [&] {
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        return info.name;
    }());
    std::printf("bare frame:   median %.3f ms\n", median(bare) * 1e3);
    std::printf("form repaint: median %.3f ms\n", median(repaint) * 1e3);
    std::printf("ratio: %.3f (%d blocks of %d frames each)\n", median(repaint) / median(bare), blocks, framesPerBlock);
    // The textures go while their renderer still exists; the platform is destroyed only when main
    // returns.
    for (SDL_Texture* texture : textures) SDL_DestroyTexture(texture);
}
