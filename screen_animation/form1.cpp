#include "screen_animation/form1.hpp"

#include <cmath>

#include "screen_animation/pause.hpp"

// Time, randomness and the end come from the runtime alone: the form neither waits, nor reads a
// clock, nor leaves by itself.
#pragma GCC poison sleep usleep nanosleep clock time exit _Exit abort rand srand

namespace screen_animation {

namespace {

constexpr float bounceWidth = 800;
constexpr float bounceHeight = 600;
constexpr float speedBase = 2;  // speeds are speedBase plus a whole 0 to 4
constexpr float speedSpan = 5;

constexpr std::int16_t homeLeft = 24;
constexpr std::int16_t homeSpacing = 212;  // a box's width, 205, and a gap of 7
constexpr float homeTop = 160;
constexpr std::int16_t glidePasses = 70;
constexpr float homeSnap = 20;

constexpr float centreLeft = 298;
constexpr float slideSpeed = 5;
constexpr float centreSnap = 6;
constexpr std::int16_t spreadPasses = 50;
constexpr std::int32_t pauseCount = 10'000'000;

constexpr std::int16_t gatheringHolder = 3;

float homeX(std::int16_t i) { return static_cast<float>(homeLeft + homeSpacing * i); }

// -1, 0 or +1; a difference that is not a number counts as 0.
float sign(float value) { return value > 0 ? 1.0f : value < 0 ? -1.0f : 0.0f; }

}  // namespace

void Form1::resetMouseTracking() { mouseSeen_ = 0; }

void Form1::startAnimation() { runBounceLoop(); }

void Form1::runBounceLoop() {
    RiseSpeeds riseSpeed;  // pixels per step, positive upwards
    SpeedsX speedX;        // pixels per step, positive to the right
    sequenceActive_ = false;
    runtime_.randomSeed();
    for (std::int16_t j = 0; j <= 2; ++j) {
        speedX(j) = speedBase + std::trunc(runtime_.randomDraw() * speedSpan);
        riseSpeed(j) = static_cast<std::int16_t>(speedBase + std::trunc(runtime_.randomDraw() * speedSpan));
    }
    for (;;) {
        // Only a nested second bounce loop could find a gathering still under way here.
        while (sequenceActive_) runtime_.eventPump();
        for (std::int16_t i = 0; i <= 2; ++i) {
            runtime_.eventPump();
            box(i).setLeft(box(i).left() + speedX(i));
            box(i).setTop(box(i).top() - static_cast<float>(riseSpeed(i)));
            box(i).repaint();
            runtime_.repaintForm();
            reflectAtEdges(i, speedX, riseSpeed);
        }
    }
}

void Form1::reflectAtEdges(std::int16_t i, SpeedsX& speedX, RiseSpeeds& riseSpeed) {
    // Each test reads the box afresh, so a later test sees an earlier one's clamp.
    if (!(box(i).left() > 0)) {
        speedX(i) = speedX(i) * -1;
        box(i).setLeft(0);
    }
    if (!(box(i).top() > 0)) {
        riseSpeed(i) = forms::negate16(riseSpeed(i));
        box(i).setTop(0);
    }
    if (box(i).width() + box(i).left() >= bounceWidth) {
        speedX(i) = speedX(i) * -1;
        box(i).setLeft(bounceWidth - box(i).width());
    }
    if (box(i).height() + box(i).top() >= bounceHeight) {
        riseSpeed(i) = forms::negate16(riseSpeed(i));
        box(i).setTop(bounceHeight - box(i).height());
    }
}

void Form1::checkMouseMove(std::int16_t /*button*/, std::int16_t /*shift*/, float x, float y) {
    if (mouseSeen_ != 0) {
        const bool xDiffers = x != savedMouseX_;
        const bool yDiffers = savedMouseY_ < y || savedMouseY_ > y;
        if (xDiffers || yDiffers) runtime_.programEnd();
    }
    mouseSeen_ = -1;
    savedMouseX_ = x;
    savedMouseY_ = y;
}

void Form1::endProgram() { runtime_.programEnd(); }

void Form1::runGatheringSequence() {
    forms::LocalArray<float, 4> glideX;     // pixels per pass, positive to the right
    forms::LocalArray<float, 4> glideY;     // pixels per pass, positive downwards
    forms::LocalArray<float, 4> slideStep;  // direction of the slide, then step of the spread
    std::int16_t passCount = 0;

    sequenceActive_ = true;

    // Glide home: straight lines to the home row in a fixed number of passes; the last stretch
    // of each coordinate, under homeSnap, is one jump.
    for (std::int16_t k = 0; k <= 2; ++k) {
        glideX(k) = (homeX(k) - box(k).left()) / glidePasses;
        glideY(k) = (homeTop - box(k).top()) / glidePasses;
    }
    do {
        runtime_.eventPump();  // the sequence's only one: from here on input waits for its end
        for (std::int16_t i = 0; i <= 2; ++i) {
            box(i).setTop(box(i).top() + glideY(i));
            box(i).setLeft(box(i).left() + glideX(i));
            runtime_.repaintForm();
            if (std::fabs(box(i).top() - homeTop) < homeSnap) {
                box(i).setTop(homeTop);
                glideY(i) = 0;
            }
            if (std::fabs(box(i).left() - homeX(i)) < homeSnap) {
                box(i).setLeft(homeX(i));
                glideX(i) = 0;
            }
        }
        passCount = forms::add16(passCount, 1);
    } while (passCount < glidePasses);

    // Slide to the centre: all show the gathering picture and close in on one column.
    for (std::int16_t k = 0; k <= 2; ++k) {
        box(k).setPicture(runtime_.image1(gatheringHolder).picture());
        slideStep(k) = sign(centreLeft - box(k).left());
    }
    passCount = 0;  // here: set once every box has stopped
    do {
        for (std::int16_t k = 0; k <= 2; ++k) {
            box(k).setLeft(slideStep(k) * slideSpeed + box(k).left());
            runtime_.repaintForm();
            // The snap window is wider than a step, so no box can jump over it.
            if (!(std::fabs(box(k).left() - centreLeft) >= centreSnap)) {
                box(k).setLeft(centreLeft);
                box(k).setTop(homeTop);
                slideStep(k) = 0;
            }
            const auto stopped = [](float step) { return !(step < 0 || step > 0); };
            if (stopped(slideStep(1)) && stopped(slideStep(2)) && stopped(slideStep(0))) passCount = 1;
        }
    } while (passCount == 0);

    // Spread: boxes 0 and 1 move apart while box 2 holds the centre.
    passCount = 0;
    do {
        for (std::int16_t i = 0; i <= 1; ++i) {
            slideStep(i) = slideSpeed;
            if (i == 0) slideStep(i) = -slideSpeed;
            box(i).setLeft(box(i).left() + slideStep(i));
            runtime_.repaintForm();
        }
        passCount = forms::add16(passCount, 1);
    } while (passCount != spreadPasses);

    // Pause: the scene holds while the count runs; no event is pumped.
    countPause(pauseCount);

    // Restore each box's own picture, kept by the image holder of the same index.
    for (std::int16_t m = 0; m <= 2; ++m) box(m).setPicture(runtime_.image1(m).picture());

    sequenceActive_ = false;
}

}  // namespace screen_animation
