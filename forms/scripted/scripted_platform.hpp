#pragma once
// The scripted layer: the forms runtime with no window, for tests. The test gives the random
// draws and the raw input, each handed over at a chosen event pump or after a chosen form
// repaint; the layer records every event pump, box repaint and form repaint, and ends the run
// with ScriptEnded once its budget of event pumps is spent.
// Limitations: no pixels are shown; a frame can be drawn into a Canvas with drawFrame.

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/platform.hpp"

namespace forms {

// Thrown by the scripted layer when its script is over; nothing in the runtime catches it.
struct ScriptEnded {};

struct Recorded {
    enum class Kind { eventPump, boxRepaint, formRepaint };
    Kind kind;
    Frame frame;               // the screen after a repaint
    std::size_t boxIndex = 0;  // a box repaint's place in frame.boxes
};

class ScriptedPlatform final : public Platform {
public:
    // Input handed to the pollInput of event pump number `pump` (counting from 1).
    void atPump(std::size_t pump, RawInput input);
    // Input that arrives right after form repaint number `repaint` (counting from 1) and waits
    // for the next event pump.
    void afterRepaint(std::size_t repaint, RawInput input);
    // Where the pointer rests when the window appears: handed over as a pointerAt at the first
    // event pump. Without it the pointer is outside the window until input says otherwise.
    void pointerWhenShown(float x, float y) { pointerWhenShown_ = RawInput{RawInputKind::pointerAt, x, y}; }
    void setDraws(std::vector<float> draws) { draws_.assign(draws.begin(), draws.end()); }
    // The run ends with ScriptEnded at this event pump, before it delivers anything.
    void endAtPump(std::size_t pump) { endAtPump_ = pump; }
    // Makes that form repaint fail, as a broken screen would.
    void failFormRepaint(std::size_t repaint) { failingRepaint_ = repaint; }
    // Long runs turn the record off to keep memory flat; the counts go on.
    void setRecording(bool on) { recording_ = on; }
    // Called at each event pump with its number, before input is handed over.
    std::function<void(std::size_t)> onPump;
    // Called after each form repaint with its number, once it is recorded.
    std::function<void(std::size_t)> onFormRepaint;

    const std::vector<Recorded>& records() const { return records_; }
    std::vector<Frame> formRepaints() const;
    std::size_t eventPumps() const { return pumps_; }
    std::size_t formRepaintCount() const { return repaints_; }
    bool windowShown() const { return shown_; }
    const Frame& firstFrame() const { return firstFrame_; }
    std::uint32_t timerInterval() const { return timerInterval_; }
    int seeds() const { return seeds_; }
    const std::vector<std::string>& reports() const { return reports_; }

    void showWindow(const WindowSettings& settings, const Frame& firstFrame) override;
    void startTimer(std::uint32_t intervalMs) override { timerInterval_ = intervalMs; }
    void pollInput(InputSink& sink) override;
    void repaintForm(const Frame& frame) override;
    void repaintBox(const Frame& frame, std::size_t boxIndex) override;
    void reportError(std::string_view report) override { reports_.emplace_back(report); }
    void seedRandom() override { ++seeds_; }
    float drawRandom() override;

private:
    struct Timed {
        std::size_t at;
        RawInput input;
    };
    std::vector<Timed> byPump_;
    std::vector<Timed> byRepaint_;
    std::deque<RawInput> arrived_;
    std::optional<RawInput> pointerWhenShown_;
    std::deque<float> draws_;
    std::vector<Recorded> records_;
    std::size_t pumps_ = 0;
    std::size_t repaints_ = 0;
    std::size_t endAtPump_ = 0;
    std::size_t failingRepaint_ = 0;
    std::uint32_t timerInterval_ = 0;
    bool recording_ = true;
    bool shown_ = false;
    Frame firstFrame_;
    int seeds_ = 0;
    std::vector<std::string> reports_;
};

}  // namespace forms
