#pragma once
// Form1 on the scripted layer, for tests.

#include <stdexcept>

#include "assets/form1_layout.hpp"
#include "forms/runtime.hpp"
#include "forms/scripted/scripted_platform.hpp"
#include "screen_animation/form1.hpp"

namespace trio_test {

struct ProgramRun {
    int exitCode = 0;
    bool scriptEnded = false;  // the run was still going when the script ran out
};

// Form1 on the scripted layer. A test runs the program from start-up with run(), or calls the
// handlers directly; events go through the runtime as in the program, and the runtime, its
// pictures included, lives as long as the fixture.
struct ScriptedForm {
    ScriptedForm() { runtime.bind(form); }
    forms::PictureBox& box(std::int16_t i) { return runtime.picture1(i); }
    void place(std::int16_t i, float left, float top) {
        box(i).setLeft(left);
        box(i).setTop(top);
    }

    ProgramRun run() {
        try {
            runtime.start(form);
        } catch (const forms::ScriptEnded&) {
            return {0, true};
        } catch (const forms::ProgramEnd& end) {
            return {end.exitCode, false};
        }
        return {};
    }

    forms::ScriptedPlatform platform;
    forms::Runtime runtime{platform, assets::storedForm1()};
    screen_animation::Form1 form{runtime};
};

inline forms::RawInput move(float x, float y) { return {forms::RawInputKind::pointerMove, x, y}; }
inline forms::RawInput press(float x, float y, bool second = false) {
    return {forms::RawInputKind::buttonPress, x, y, forms::leftButton, 0, second};
}
inline forms::RawInput release(float x, float y) { return {forms::RawInputKind::buttonRelease, x, y, forms::leftButton}; }
inline forms::RawInput key() { return {forms::RawInputKind::key}; }
inline forms::RawInput timerTick() { return {forms::RawInputKind::timerTick}; }

// Where a frame shows box i.
inline const forms::BoxView& shown(const forms::Frame& frame, int i) {
    for (const forms::BoxView& box : frame.boxes)
        if (box.member == i) return box;
    throw std::out_of_range("no such box");
}

}  // namespace trio_test
