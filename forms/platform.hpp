#pragma once
// What a platform layer gives the forms runtime: a window, raw input, a clock for the timer,
// putting a frame on screen, and showing a run-time error. A layer holds nothing of a form's
// logic; the runtime turns raw input into the form's events, and reports the pointer to the
// control under it whenever the window has been shown or a box has moved.

#include <cstdint>
#include <random>
#include <string_view>

#include "forms/frame.hpp"
#include "forms/stored_form.hpp"

namespace forms {

enum class RawInputKind {
    pointerMove,    // the pointer moved to x, y
    pointerAt,      // the pointer rests at x, y over the window: where it is, not a move
    pointerLeave,   // the pointer is outside the window, or its place is no longer known
    buttonPress,
    buttonRelease,
    key,
    closeRequest,
    timerTick,
};

// Mouse buttons as the form's events carry them.
inline constexpr std::int16_t leftButton = 1;
inline constexpr std::int16_t rightButton = 2;
inline constexpr std::int16_t middleButton = 4;

struct RawInput {
    RawInputKind kind;
    float x = 0;  // pixels of the client area
    float y = 0;
    std::int16_t button = 0;
    std::int16_t shift = 0;  // 1 shift, 2 control, 4 alt
    bool secondPress = false;  // a press that the platform counts as the second of a double-click
};

class InputSink {
public:
    virtual void receive(const RawInput& input) = 0;

protected:
    ~InputSink() = default;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Puts the form's window on screen as the settings ask, showing the first frame; returns
    // once it is shown. The next pollInput hands a pointerAt when the pointer is over it.
    virtual void showWindow(const WindowSettings& settings, const Frame& firstFrame) = 0;
    // From now on hands a timerTick to pollInput every intervalMs.
    virtual void startTimer(std::uint32_t intervalMs) = 0;
    // Never blocks: hands every raw input that has arrived since the last call to sink.
    virtual void pollInput(InputSink& sink) = 0;
    // Returns once the frame is on screen.
    virtual void repaintForm(const Frame& frame) = 0;
    // Draws the box at once; boxIndex is its place in frame.boxes.
    virtual void repaintBox(const Frame& frame, std::size_t boxIndex) = 0;
    virtual void reportError(std::string_view report) = 0;

    // Random numbers: seeded from the clock, each draw in [0, 1).
    virtual void seedRandom();
    virtual float drawRandom();

private:
    std::mt19937 generator_;
};

}  // namespace forms
