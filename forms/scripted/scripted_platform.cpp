/*
 * Replays scripted input to the runtime and records its pumps and repaints. Pump and repaint
 * counters decide when input joins a single arrival queue, which only pollInput empties. Showing
 * the window or repainting the form just queues input, so it waits for the next pump.
 */
#include "forms/scripted/scripted_platform.hpp"

#include "forms/program_end.hpp"

namespace forms {

void ScriptedPlatform::atPump(std::size_t pump, RawInput input) { byPump_.push_back({pump, input}); }

void ScriptedPlatform::afterRepaint(std::size_t repaint, RawInput input) { byRepaint_.push_back({repaint, input}); }

std::vector<Frame> ScriptedPlatform::formRepaints() const {
    std::vector<Frame> frames;
    for (const Recorded& record : records_)
        if (record.kind == Recorded::Kind::formRepaint) frames.push_back(record.frame);
    return frames;
}

void ScriptedPlatform::showWindow(const WindowSettings&, const Frame& firstFrame) {
    shown_ = true;
    firstFrame_ = firstFrame;
    if (pointerWhenShown_) arrived_.push_back(*pointerWhenShown_);
}

void ScriptedPlatform::pollInput(InputSink& sink) {
    ++pumps_;
    // The count is at least 1 here, so the default 0 sets no end; the ending pump is counted but
    // not recorded.
    if (pumps_ == endAtPump_) throw ScriptEnded{};
    if (recording_) records_.push_back({Recorded::Kind::eventPump, {}, 0});
    if (onPump) onPump(pumps_);
    // Input queued by an earlier repaint goes out before this pump's own.
    for (const Timed& timed : byPump_)
        if (timed.at == pumps_) arrived_.push_back(timed.input);
    while (!arrived_.empty()) {
        const RawInput input = arrived_.front();
        arrived_.pop_front();
        sink.receive(input);
    }
}

void ScriptedPlatform::repaintForm(const Frame& frame) {
    ++repaints_;
    // A failing repaint is counted but leaves no record, and its scripted input never arrives.
    if (repaints_ == failingRepaint_) raiseRuntimeError("Form repaint failed");
    if (recording_) records_.push_back({Recorded::Kind::formRepaint, frame, 0});
    if (onFormRepaint) onFormRepaint(repaints_);
    for (const Timed& timed : byRepaint_)
        if (timed.at == repaints_) arrived_.push_back(timed.input);
}

void ScriptedPlatform::repaintBox(const Frame& frame, std::size_t boxIndex) {
    if (recording_) records_.push_back({Recorded::Kind::boxRepaint, frame, boxIndex});
}

float ScriptedPlatform::drawRandom() {
    // Once the scripted draws run out, the base class supplies the numbers.
    if (draws_.empty()) return Platform::drawRandom();
    const float draw = draws_.front();
    draws_.pop_front();
    return draw;
}

}  // namespace forms
