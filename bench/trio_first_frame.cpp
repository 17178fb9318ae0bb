// trio's start-up as the program runs it, ended as soon as its first frame is on screen.

#include <memory>
#include <string>

#include "assets/form1_layout.hpp"
#include "forms/program_end.hpp"
#include "forms/runtime.hpp"
#include "forms/sdl/sdl_platform.hpp"
#include "screen_animation/form1.hpp"

namespace {

// Passes everything to the SDL layer and ends the run once the window shows its first frame.
class UntilFirstFrame final : public forms::Platform {
public:
    explicit UntilFirstFrame(forms::Platform& inner) : inner_(inner) {}
    void showWindow(const forms::WindowSettings& settings, const forms::Frame& frame) override {
        inner_.showWindow(settings, frame);
        throw forms::ProgramEnd{0, {}};
    }
    void startTimer(std::uint32_t interval) override { inner_.startTimer(interval); }
    void pollInput(forms::InputSink& sink) override { inner_.pollInput(sink); }
    void repaintForm(const forms::Frame& frame) override { inner_.repaintForm(frame); }
    void repaintBox(const forms::Frame& frame, std::size_t box) override { inner_.repaintBox(frame, box); }
    void reportError(std::string_view report) override { inner_.reportError(report); }

private:
    forms::Platform& inner_;
};

}  // namespace

int main() {
    std::string error;
    std::unique_ptr<forms::sdl::SdlPlatform> sdl = forms::sdl::SdlPlatform::open(error);
    if (!sdl) return 1;
    UntilFirstFrame platform(*sdl);
    return forms::runProgram(platform, assets::storedForm1(), [](forms::Runtime& runtime) {
        return std::make_unique<screen_animation::Form1>(runtime);
    });
}
