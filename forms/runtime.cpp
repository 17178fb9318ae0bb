/*
 * Connects a form to its platform. The constructor builds pictures and controls from the stored
 * form, and start shows the window and then pumps events for the rest of the run. Raw input passes
 * through two stages: receive updates the pointer and button state and queues events, and deliver
 * calls the form's handlers from that queue. Handlers change the boxes and ask for repaints, which
 * hand the platform a newly composed Frame. A run ends by a ProgramEnd exception, which runProgram
 * turns into an exit code.
 */
#include "forms/runtime.hpp"

#include <chrono>
#include <cmath>
#include <string>

#include "forms/program_end.hpp"

namespace forms {

namespace {

// Positions are single-precision pixels; the screen has whole ones.
int toPixel(float value) {
    // The limit keeps lround within int and leaves room to add a position and a size, at most
    // 2,000,000 together. Halves round away from zero, so 24.5 becomes 25.
    constexpr float far = 1.0e6f;  // well off any screen; also where a non-number lands
    if (!(value > -far)) return -static_cast<int>(far);
    if (!(value < far)) return static_cast<int>(far);
    return static_cast<int>(std::lround(value));
}

float pixelsFromTwips(int twips) { return static_cast<float>(twips) / static_cast<float>(twipsPerPixel); }

}  // namespace

void PictureBox::repaint() { runtime_->repaintBox(index_); }

// A box that moves changes what lies under the pointer, so the pointer is reported again.
void PictureBox::setLeft(float left) {
    // Only a real change asks for a report. The flag is merely set here; the next eventPump queues
    // the report, one for however many moves came before it.
    if (left != left_) runtime_->pointerReportDue_ = true;
    left_ = left;
}

void PictureBox::setTop(float top) {
    if (top != top_) runtime_->pointerReportDue_ = true;
    top_ = top;
}

// Rounds as composeFrame does, so the area that answers the pointer is the area drawn. Right and
// bottom edges are excluded: a box at 24 with width 205 holds x from 24 up to but not including
// 229.
bool PictureBox::contains(float x, float y) const {
    const int left = toPixel(left_);
    const int top = toPixel(top_);
    return x >= static_cast<float>(left) && x < static_cast<float>(left + toPixel(width_)) &&
           y >= static_cast<float>(top) && y < static_cast<float>(top + toPixel(height_));
}

void Platform::seedRandom() {
    generator_.seed(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
}

float Platform::drawRandom() {
    // 24 bits make every draw an exact float, and the largest one still below 1.
    return static_cast<float>(generator_() >> 8) * (1.0f / 16777216.0f);
}

// Pictures are loaded before the controls, which keep plain pointers to them. Each has its own
// allocation, so those pointers stay valid when the vector grows.
Runtime::Runtime(Platform& platform, const StoredForm& stored) : platform_(platform), window_(stored.window) {
    for (std::size_t i = 0; i < stored.pictures.size(); ++i)
        pictures_.push_back(std::make_unique<Picture>(static_cast<int>(i), stored.pictures[i]));
    // An index outside the list gives null, which leaves the control without a picture.
    auto pictureAt = [&](int index) -> const Picture* {
        return index >= 0 && static_cast<std::size_t>(index) < pictures_.size() ? pictures_[static_cast<std::size_t>(index)].get()
                                                                                : nullptr;
    };
    // Controls may arrive in any index order. Picture1 index 1 comes first and makes the vector
    // two long, leaving element 0 at its defaults until its own entry is read. The returned
    // reference holds only until the next resize.
    auto grow = [](auto& members, int index) -> auto& {
        if (members.size() <= static_cast<std::size_t>(index)) members.resize(static_cast<std::size_t>(index) + 1);
        return members[static_cast<std::size_t>(index)];
    };
    for (const StoredControl& control : stored.controls) {
        switch (control.kind) {
            case ControlKind::timer:
                if (control.enabled) timerInterval_ = control.interval;
                break;
            case ControlKind::pictureBox: {
                PictureBox& box = grow(boxes_, control.index);
                // The box keeps the address of this Runtime, so the object has to stay where it
                // was built.
                box.runtime_ = this;
                box.index_ = control.index;
                box.left_ = pixelsFromTwips(control.leftTwips);
                box.top_ = pixelsFromTwips(control.topTwips);
                box.width_ = pixelsFromTwips(control.widthTwips);
                box.height_ = pixelsFromTwips(control.heightTwips);
                box.backColour_ = control.backColour;
                box.picture_ = pictureAt(control.picture);
                // The first box in stored order lies on top.
                stackingOrder_.insert(stackingOrder_.begin(), control.index);
                break;
            }
            case ControlKind::imageHolder:
                grow(holders_, control.index).picture_ = pictureAt(control.picture);
                break;
        }
    }
}

PictureBox& Runtime::picture1(std::int16_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= boxes_.size())
        raiseRuntimeError("Control array element '" + std::to_string(index) + "' doesn't exist");
    return boxes_[static_cast<std::size_t>(index)];
}

ImageHolder& Runtime::image1(std::int16_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= holders_.size())
        raiseRuntimeError("Control array element '" + std::to_string(index) + "' doesn't exist");
    return holders_[static_cast<std::size_t>(index)];
}

// Entries follow the stacking order, so a box's place in frame.boxes is its layer, while member
// keeps its control index.
Frame Runtime::composeFrame() const {
    Frame frame;
    frame.backColour = window_.backColour;
    for (int index : stackingOrder_) {
        const PictureBox& box = boxes_[static_cast<std::size_t>(index)];
        frame.boxes.push_back(BoxView{index, toPixel(box.left_), toPixel(box.top_), toPixel(box.width_), toPixel(box.height_),
                                      box.backColour_, box.picture_});
    }
    return frame;
}

void Runtime::repaintForm() { platform_.repaintForm(composeFrame()); }

// Translates a control index into a layer. With the stored order 2, 0, 1 from the bottom, index 1
// is layer 2.
void Runtime::repaintBox(int index) {
    for (std::size_t layer = 0; layer < stackingOrder_.size(); ++layer)
        if (stackingOrder_[layer] == index) platform_.repaintBox(composeFrame(), layer);
}

void Runtime::randomSeed() { platform_.seedRandom(); }

float Runtime::randomDraw() { return platform_.drawRandom(); }

void Runtime::programEnd() { throw ProgramEnd{0, {}}; }

// The order matters: load runs before the window is shown, so what it changes is already in the
// first frame, and windowShown_ is set before activate, whose handler may pump events itself. This
// method is left only by an exception.
void Runtime::start(FormEvents& form) {
    bind(form);
    if (timerInterval_ > 0) platform_.startTimer(timerInterval_);
    form.load();
    platform_.showWindow(window_, composeFrame());
    windowShown_ = true;
    pointerReportDue_ = true;
    form.activate();
    // A form whose activate handler returns waits for its events like any other.
    for (;;) eventPump();
}

// Polling only fills the queue; handlers run afterwards. A handler may call eventPump again, so
// each event is copied and removed before it is delivered: the nested call goes on with the next
// event and cannot repeat this one.
void Runtime::eventPump() {
    platform_.pollInput(*this);
    if (pointerReportDue_ && windowShown_) queuePointerReport();
    while (!pending_.empty()) {
        const Event event = pending_.front();
        pending_.pop_front();
        deliver(event);
    }
}

// Searches from the top layer down, so the uppermost of overlapping boxes wins. A point on no box
// belongs to the form.
Runtime::Target Runtime::hitTest(float x, float y) const {
    for (auto layer = stackingOrder_.rbegin(); layer != stackingOrder_.rend(); ++layer)
        if (boxes_[static_cast<std::size_t>(*layer)].contains(x, y)) return Target{true, *layer};
    return Target{};
}

// While a button is held, moves belong to the target of the press, even when the pointer has left
// it.
Runtime::Target Runtime::moveTarget(float x, float y) const {
    return buttonsDown_ != 0 && pressTarget_ ? *pressTarget_ : hitTest(x, y);
}

void Runtime::queuePointerReport() {
    // The request is cleared even when the pointer's place is unknown, so that report is dropped,
    // not postponed.
    pointerReportDue_ = false;
    if (!pointer_) return;
    // A box's mouse move has no event: a report that finds a box under the pointer goes nowhere.
    const Target target = moveTarget(pointer_->x, pointer_->y);
    if (!target.isBox) pending_.push_back({EventKind::mouseMove, target, buttonsDown_, 0, pointer_->x, pointer_->y});
}

void Runtime::receive(const RawInput& input) {
    switch (input.kind) {
        case RawInputKind::pointerMove: {
            pointer_ = Point{input.x, input.y};
            const Target target = moveTarget(input.x, input.y);
            if (!target.isBox) pending_.push_back({EventKind::mouseMove, target, buttonsDown_, input.shift, input.x, input.y});
            break;
        }
        case RawInputKind::pointerAt:
            pointer_ = Point{input.x, input.y};
            break;
        case RawInputKind::pointerLeave:
            pointer_.reset();
            break;
        case RawInputKind::buttonPress: {
            pointer_ = Point{input.x, input.y};
            // Only the first button to go down picks the target; further buttons pressed meanwhile
            // join it. A double-click is queued on the press, and only if the previous click ended
            // on the same target.
            if (buttonsDown_ == 0) {
                pressTarget_ = hitTest(input.x, input.y);
                pressWasSecond_ = input.secondPress && lastClickTarget_ == pressTarget_;
                if (pressWasSecond_) pending_.push_back({EventKind::doubleClick, *pressTarget_});
            }
            buttonsDown_ = static_cast<std::int16_t>(buttonsDown_ | input.button);
            break;
        }
        case RawInputKind::buttonRelease: {
            pointer_ = Point{input.x, input.y};
            if ((buttonsDown_ & input.button) == 0 || !pressTarget_) break;  // went down before the window had it
            const Target target = *pressTarget_;
            float x = input.x;
            float y = input.y;
            // A box gets the position relative to its own corner, taken as the box stands now:
            // with its left at 24, x 30.5 becomes 6.5.
            if (target.isBox) {
                x -= static_cast<float>(toPixel(boxes_[static_cast<std::size_t>(target.box)].left_));
                y -= static_cast<float>(toPixel(boxes_[static_cast<std::size_t>(target.box)].top_));
            }
            pending_.push_back({EventKind::buttonRelease, target, input.button, input.shift, x, y});
            // Buttons are bits, so releasing left (1) while right (2) is also held turns 3 into 2
            // and the press goes on.
            buttonsDown_ = static_cast<std::int16_t>(buttonsDown_ & ~input.button);
            if (buttonsDown_ == 0) {
                lastClickTarget_.reset();
                // A click needs the last button to come up over the target where the press began,
                // and it follows the release event. A double-click therefore gives release, click,
                // double-click, release. Its second release leaves no last click, so a third press
                // cannot count as another double-click.
                if (!pressWasSecond_ && hitTest(input.x, input.y) == target) {
                    pending_.push_back({EventKind::click, target});
                    lastClickTarget_ = target;
                }
                pressTarget_.reset();
            }
            break;
        }
        case RawInputKind::key:
            break;  // no key reaches a handler
        case RawInputKind::closeRequest:
            // Closing waits its turn in the queue, so events received earlier are delivered first.
            pending_.push_back({EventKind::close, Target{}});
            break;
        case RawInputKind::timerTick:
            pending_.push_back({EventKind::timer, Target{}});
            break;
    }
}

void Runtime::deliver(const Event& event) {
    const auto box = static_cast<std::int16_t>(event.target.box);
    switch (event.kind) {
        case EventKind::mouseMove:
            form_->mouseMove(event.button, event.shift, event.x, event.y);
            break;
        case EventKind::buttonRelease:
            if (event.target.isBox)
                form_->boxButtonRelease(box, event.button, event.shift, event.x, event.y);
            else
                form_->buttonRelease(event.button, event.shift, event.x, event.y);
            break;
        case EventKind::click:
            if (event.target.isBox)
                form_->boxClick(box);
            else
                form_->click();
            break;
        case EventKind::doubleClick:
            if (event.target.isBox)
                form_->boxDoubleClick(box);
            else
                form_->doubleClick();
            break;
        case EventKind::close:
            // The form binds nothing to closing; the window system's request ends the program.
            programEnd();
        // programEnd always throws, so the close case cannot run on into this one.
        case EventKind::timer: {
            // A tick that comes while the timer's handler still runs is dropped, as the ticks of
            // a window system's timer merge: a slow handler is never entered twice.
            if (timerHandlerRunning_) break;
            timerHandlerRunning_ = true;
            // The destructor clears the flag however the handler is left, by return or by
            // exception.
            struct Reset {
                bool& flag;
                ~Reset() { flag = false; }
            } reset{timerHandlerRunning_};
            form_->timer();
            break;
        }
    }
}

// The form is declared after the runtime it refers to and so is destroyed first. Both are gone by
// the time the catch block reports an error, which is why it uses only the platform. Exceptions
// other than ProgramEnd pass through to the caller.
int runProgram(Platform& platform, const StoredForm& stored, const FormFactory& createForm) {
    try {
        Runtime runtime(platform, stored);
        std::unique_ptr<FormEvents> form = createForm(runtime);
        runtime.start(*form);
    } catch (const ProgramEnd& end) {
        if (!end.error.empty()) platform.reportError(end.error);
        return end.exitCode;
    }
    return 0;
}

}  // namespace forms
