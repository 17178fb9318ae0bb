#pragma once
// Our forms runtime: the controls of one form built from its stored layout, the event queue
// and the event pump, the bindings of events to the form's handlers, repaints, random
// numbers and program end. Platform-free: everything platform-specific goes through Platform.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "forms/form_events.hpp"
#include "forms/picture.hpp"
#include "forms/platform.hpp"
#include "forms/stored_form.hpp"

namespace forms {

class Runtime;

class PictureBox {
public:
    float left() const { return left_; }
    float top() const { return top_; }
    float width() const { return width_; }
    float height() const { return height_; }
    const Picture* picture() const { return picture_; }

    void setLeft(float left);
    void setTop(float top);
    // The box keeps its size and place; its next repaint shows the picture.
    void setPicture(const Picture* picture) { picture_ = picture; }
    // Box repaint: draws this box at once.
    void repaint();

    bool contains(float x, float y) const;

private:
    friend class Runtime;
    Runtime* runtime_ = nullptr;
    int index_ = 0;
    float left_ = 0;
    float top_ = 0;
    float width_ = 0;
    float height_ = 0;
    std::uint32_t backColour_ = 0;
    const Picture* picture_ = nullptr;
};

class ImageHolder {
public:
    const Picture* picture() const { return picture_; }

private:
    friend class Runtime;
    const Picture* picture_ = nullptr;
};

class Runtime final : private InputSink {
public:
    Runtime(Platform& platform, const StoredForm& stored);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Control arrays, reached by their 16-bit index; a missing member raises the run-time error.
    PictureBox& picture1(std::int16_t index);
    ImageHolder& image1(std::int16_t index);

    // Delivers every pending event, running each handler to its end, then returns. Once the
    // window is shown, and after any box has moved, it first reports the pointer to the control
    // under it, as a mouse move at the pointer's present place.
    void eventPump();
    // Returns once the screen shows every box at its current place with its current picture.
    void repaintForm();
    void randomSeed();
    float randomDraw();
    [[noreturn]] void programEnd();

    // The form whose handlers the events reach.
    void bind(FormEvents& form) { form_ = &form; }
    // Start-up: load, show the window, activate. Returns only through ProgramEnd.
    void start(FormEvents& form);

    // The frame that a repaint would show now.
    Frame composeFrame() const;

private:
    friend class PictureBox;

    // Where a pointer event lands: the form, or a picture box by its member index.
    struct Target {
        bool isBox = false;
        int box = 0;
        bool operator==(const Target&) const = default;
    };
    enum class EventKind { mouseMove, buttonRelease, click, doubleClick, close, timer };
    struct Event {
        EventKind kind;
        Target target;
        std::int16_t button = 0;
        std::int16_t shift = 0;
        float x = 0;
        float y = 0;
    };

    struct Point {
        float x = 0;
        float y = 0;
    };

    void receive(const RawInput& input) override;
    void deliver(const Event& event);
    Target hitTest(float x, float y) const;
    // Where a mouse move at x, y goes: while a button is held, to the control it went down on.
    Target moveTarget(float x, float y) const;
    void queuePointerReport();
    void repaintBox(int index);

    Platform& platform_;
    WindowSettings window_;
    std::vector<std::unique_ptr<Picture>> pictures_;
    std::vector<PictureBox> boxes_;     // by member index
    std::vector<int> stackingOrder_;    // member indexes, bottom first
    std::vector<ImageHolder> holders_;  // by member index
    std::uint32_t timerInterval_ = 0;
    FormEvents* form_ = nullptr;

    std::deque<Event> pending_;
    bool windowShown_ = false;
    bool pointerReportDue_ = false;  // the window was shown or a box moved since the last report
    std::optional<Point> pointer_;   // over the window, as the platform last told it
    std::int16_t buttonsDown_ = 0;
    std::optional<Target> pressTarget_;  // where the buttons held now went down
    std::optional<Target> lastClickTarget_;  // a second press there is a double-click
    bool pressWasSecond_ = false;
    bool timerHandlerRunning_ = false;
};

// Builds the runtime and the form, runs the program and gives its exit code: 0 after program
// end or a close request, non-zero after a run-time error, which the platform reports first.
using FormFactory = std::function<std::unique_ptr<FormEvents>(Runtime&)>;
int runProgram(Platform& platform, const StoredForm& stored, const FormFactory& createForm);

}  // namespace forms
