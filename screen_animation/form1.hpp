#pragma once
// Form1: the program's one form. Three pictures bounce inside 800 x 600 pixels; every 30
// seconds the timer's handler gathers them and sends them bouncing on; the mouse ends the run.
// Every handler of the program is here; the form reaches the screen only through the runtime.

#include <cstdint>

#include "forms/checked.hpp"
#include "forms/form_events.hpp"
#include "forms/runtime.hpp"

namespace screen_animation {

class Form1 final : public forms::FormEvents {
public:
    explicit Form1(forms::Runtime& runtime) : runtime_(runtime) {}

    // Event bindings: each event of the form or of its controls and the handler it runs.
    void load() override { resetMouseTracking(); }
    void activate() override { startAnimation(); }
    void click() override { runBounceLoop(); }
    void doubleClick() override { endProgram(); }
    void mouseMove(std::int16_t button, std::int16_t shift, float x, float y) override {
        checkMouseMove(button, shift, x, y);
    }
    void buttonRelease(std::int16_t, std::int16_t, float, float) override { endProgram(); }
    void boxClick(std::int16_t) override { endProgram(); }
    void boxDoubleClick(std::int16_t) override { endProgram(); }
    void boxButtonRelease(std::int16_t, std::int16_t, std::int16_t, float, float) override { endProgram(); }
    void timer() override { runGatheringSequence(); }

    // The handlers.
    void resetMouseTracking();
    void startAnimation();
    void runBounceLoop();
    void checkMouseMove(std::int16_t button, std::int16_t shift, float x, float y);
    void endProgram();
    void runGatheringSequence();

    bool isSequenceActive() const { return sequenceActive_; }
    std::int16_t mouseSeen() const { return mouseSeen_; }
    float savedMouseX() const { return savedMouseX_; }
    float savedMouseY() const { return savedMouseY_; }

    using SpeedsX = forms::LocalArray<float, 4>;
    using RiseSpeeds = forms::LocalArray<std::int16_t, 4>;
    // Keeps box i inside the bounce area: reverses the speed of each edge it reached and puts
    // it on that edge.
    void reflectAtEdges(std::int16_t i, SpeedsX& speedX, RiseSpeeds& riseSpeed);

private:
    forms::PictureBox& box(std::int16_t i) { return runtime_.picture1(i); }

    forms::Runtime& runtime_;
    bool sequenceActive_ = false;
    std::int16_t mouseSeen_ = 0;
    float savedMouseX_ = 0;
    float savedMouseY_ = 0;
};

}  // namespace screen_animation
