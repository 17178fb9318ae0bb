// trio on SDL2: builds the SDL layer, creates Form1 and hands control to the runtime.

#include <cstdio>
#include <memory>
#include <string>

#include "assets/form1_layout.hpp"
#include "forms/runtime.hpp"
#include "forms/sdl/sdl_platform.hpp"
#include "screen_animation/form1.hpp"

int main(int, char**) {
    std::string error;
    std::unique_ptr<forms::sdl::SdlPlatform> platform = forms::sdl::SdlPlatform::open(error);
    if (!platform) {
        std::fprintf(stderr, "trio: %s\n", error.c_str());
        return 1;
    }
    return forms::runProgram(*platform, assets::storedForm1(), [](forms::Runtime& runtime) {
        return std::make_unique<screen_animation::Form1>(runtime);
    });
}
