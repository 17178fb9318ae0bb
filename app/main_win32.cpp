// trio on Win32: builds the Win32 layer, creates Form1 and hands control to the runtime.
// A GUI program (-mwindows) with a plain main: its return value is the process's exit code.

#include <memory>
#include <string>

#include "assets/form1_layout.hpp"
#include "forms/runtime.hpp"
#include "forms/win32/win32_platform.hpp"
#include "screen_animation/form1.hpp"

int main() {
    std::string error;
    std::unique_ptr<forms::win32::Win32Platform> platform = forms::win32::Win32Platform::open(error);
    if (!platform) {
        forms::win32::showError("trio cannot start: " + error);
        return 1;
    }
    return forms::runProgram(*platform, assets::storedForm1(), [](forms::Runtime& runtime) {
        return std::make_unique<screen_animation::Form1>(runtime);
    });
}
