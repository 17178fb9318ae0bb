// The forms runtime: start-up order, how raw input becomes the events of the form and its
// boxes, the compositor, and the run-time error.

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "forms/checked.hpp"
#include "scripted_form.hpp"

namespace trio_test {
namespace {

// A form that binds every event to a line of its log.
class EventLog final : public forms::FormEvents {
public:
    explicit EventLog(forms::Runtime& runtime) : runtime_(runtime) {}
    std::string log;

    // The flag records whether the window was up when the handler ran, so the log shows the order
    // against the window as well as the order of the handlers.
    void load() override { add("load shown=" + std::to_string(shownAt())); }
    void activate() override { add("activate shown=" + std::to_string(shownAt())); }
    void click() override { add("click"); }
    void doubleClick() override { add("doubleClick"); }
    // The button value is logged because it tells a free move (0) from one made while the button
    // is held (1).
    void mouseMove(std::int16_t button, std::int16_t, float x, float y) override {
        add("move " + std::to_string(button) + " " + std::to_string(static_cast<int>(x)) + "," +
            std::to_string(static_cast<int>(y)));
    }
    void buttonRelease(std::int16_t, std::int16_t, float, float) override { add("release"); }
    void boxClick(std::int16_t i) override { add("boxClick " + std::to_string(i)); }
    void boxDoubleClick(std::int16_t i) override { add("boxDoubleClick " + std::to_string(i)); }
    // x and y count from the box's own corner: a release at 151,201 over box 0, which stands at
    // 100,160, is logged as 51,41.
    void boxButtonRelease(std::int16_t i, std::int16_t, std::int16_t, float x, float y) override {
        add("boxRelease " + std::to_string(i) + " at " + std::to_string(static_cast<int>(x)) + "," +
            std::to_string(static_cast<int>(y)));
    }
    void timer() override {
        // The line is logged before pumping, so a handler entered again from the nested pump would
        // show up as a second "timer".
        add("timer");
        runtime_.eventPump();  // a tick arriving meanwhile must not re-enter
    }

    // Stays null in tests that do not look at the window. Set it before start(), because with null
    // the log says shown=0 whatever the window does.
    const forms::ScriptedPlatform* platform = nullptr;

private:
    int shownAt() const { return platform != nullptr && platform->windowShown() ? 1 : 0; }
    void add(const std::string& line) { log += (log.empty() ? "" : "; ") + line; }
    forms::Runtime& runtime_;
};

TEST(StartUp, LoadComesBeforeTheWindowIsShownAndActivateAfter) {
    forms::ScriptedPlatform platform;
    // This form's activate does not pump, so pump 1 comes from start() itself once activate has
    // returned; the exception is the way out of that wait.
    platform.endAtPump(1);
    forms::Runtime runtime(platform, assets::storedForm1());
    EventLog form(runtime);
    form.platform = &platform;
    EXPECT_THROW(runtime.start(form), forms::ScriptEnded) << "a form whose activate returns waits for events";
    EXPECT_EQ(form.log, "load shown=0; activate shown=1");
    // No handler of EventLog sets an interval, so this one must have been set by start-up itself.
    EXPECT_EQ(platform.timerInterval(), 30000u);
}

struct RoutingCase {
    const char* name;
    std::vector<forms::RawInput> inputs;
    const char* log;
    friend void PrintTo(const RoutingCase& c, std::ostream* os) { *os << c.name; }
};

class Routing : public ::testing::TestWithParam<RoutingCase> {};

// Boxes placed so that box 1 overlaps box 0 and box 0 overlaps box 2.
TEST_P(Routing, RawInputBecomesTheEventsOfTheControlUnderThePointer) {
    const RoutingCase c = GetParam();
    forms::ScriptedPlatform platform;
    forms::Runtime runtime(platform, assets::storedForm1());
    EventLog form(runtime);
    // bind() connects the form without running load or activate, so the log holds nothing but the
    // events of the inputs.
    runtime.bind(form);
    // With boxes spanning 204 to the right, box 0 covers 100..304, box 1 200..404 and box 2
    // 0..204. So x=250 hits boxes 0 and 1, x=150 hits boxes 0 and 2, x=20 hits box 2 alone, and
    // x=700 hits the form.
    runtime.picture1(0).setLeft(100);
    runtime.picture1(1).setLeft(200);
    runtime.picture1(2).setLeft(0);
    // All inputs are queued for the same pump, so the single eventPump() below has to deliver the
    // whole sequence in order.
    for (const forms::RawInput& input : c.inputs) platform.atPump(1, input);
    runtime.eventPump();
    EXPECT_EQ(form.log, c.log);
}

// The control that took the press keeps the pointer until the release. In
// releaseElsewhereIsNoClick box 0 still gets the release, at 700-100=600 and 500-160=340, but no
// click, as the pointer is no longer over it. The second press of a double click brings
// doubleClick at once, and its release brings no further click.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Routing,
    ::testing::Values(
        RoutingCase{"moveOverTheForm", {move(700, 500)}, "move 0 700,500"},
        RoutingCase{"moveOverABoxReachesNoHandler", {move(150, 200)}, ""},
        RoutingCase{"releaseBeforeClick", {press(700, 500), release(700, 500)}, "release; click"},
        RoutingCase{"clickOnABox", {press(150, 200), release(151, 201)}, "boxRelease 0 at 51,41; boxClick 0"},
        RoutingCase{"upperBoxTakesTheClick", {press(250, 200), release(250, 200)}, "boxRelease 1 at 50,40; boxClick 1"},
        RoutingCase{"boxZeroLiesOverBoxTwo", {press(150, 200), release(150, 200)}, "boxRelease 0 at 50,40; boxClick 0"},
        RoutingCase{"doubleClickOnTheForm",
                    {press(700, 500), release(700, 500), press(700, 500, true), release(700, 500)},
                    "release; click; doubleClick; release"},
        RoutingCase{"doubleClickOnABox",
                    {press(20, 200), release(20, 200), press(20, 200, true), release(20, 200)},
                    "boxRelease 2 at 20,40; boxClick 2; boxDoubleClick 2; boxRelease 2 at 20,40"},
        RoutingCase{"releaseElsewhereIsNoClick", {press(150, 200), release(700, 500)}, "boxRelease 0 at 600,340"},
        RoutingCase{"aHeldButtonKeepsThePointer",
                    {press(700, 500), move(150, 200), release(700, 500)},
                    "move 1 150,200; release; click"},
        RoutingCase{"pressAloneReachesNoHandler", {press(700, 500)}, ""},
        RoutingCase{"keysReachNoHandler", {key(), key()}, ""},
        RoutingCase{"timerTick", {timerTick()}, "timer"},
        RoutingCase{"aTickDuringTheTimersHandlerIsDropped", {timerTick(), timerTick()}, "timer"}),
    [](const ::testing::TestParamInfo<RoutingCase>& info) { return info.param.name; });

// Dropping a tick must not block later ones. The handler's own pump is number 2, so the tick
// scripted for pump 3 arrives when the handler has returned and has to be delivered.
TEST(Routing, TheNextTickAfterTheHandlerReturnsIsDelivered) {
    forms::ScriptedPlatform platform;
    forms::Runtime runtime(platform, assets::storedForm1());
    EventLog form(runtime);
    runtime.bind(form);
    platform.atPump(1, timerTick());
    platform.atPump(3, timerTick());
    runtime.eventPump();  // 1: the handler pumps 2
    runtime.eventPump();  // 3
    EXPECT_EQ(form.log, "timer; timer");
}

// The pointer is reported to the control under it when the window appears and after a box
// moves, wherever the pointer rests; a box under it takes the report, which reaches no handler.
struct ReportCase {
    const char* name;
    // Empty means that the script gives no pointer place when the window appears, so there is
    // nothing to report until an input brings one.
    std::optional<std::pair<float, float>> pointerWhenShown;
    std::vector<std::pair<std::size_t, forms::RawInput>> inputs;  // at event pump n
    std::vector<std::size_t> boxMoves;                            // box 0 moves at these pumps
    const char* log;                                              // after load and activate
    friend void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }
};

class PointerReports : public ::testing::TestWithParam<ReportCase> {};

// Box 0 stands at 100..304 x 160..398, box 1 at 400 and box 2 at 0 to its left.
TEST_P(PointerReports, GoToTheControlUnderThePointerAtThePumpAfterTheWindowOrABoxMoved) {
    const ReportCase c = GetParam();
    forms::ScriptedPlatform platform;
    forms::Runtime runtime(platform, assets::storedForm1());
    EventLog form(runtime);
    form.platform = &platform;
    // The boxes are placed before start(), so they already stand there when the window appears and
    // the first report is routed.
    runtime.picture1(0).setLeft(100);
    runtime.picture1(1).setLeft(400);
    runtime.picture1(2).setLeft(0);
    if (c.pointerWhenShown) platform.pointerWhenShown(c.pointerWhenShown->first, c.pointerWhenShown->second);
    for (const auto& [pump, input] : c.inputs) platform.atPump(pump, input);
    // Each listed pump pushes box 0 down by 300, from top 160 to 460. That uncovers a pointer at
    // 250,200, which then lies over the form. The lambda holds references to c and runtime, which
    // both outlive start().
    platform.onPump = [&](std::size_t pump) {
        for (std::size_t at : c.boxMoves)
            if (at == pump) runtime.picture1(0).setTop(runtime.picture1(0).top() + 300);
    };
    // The last scripted step is at pump 5, which leaves later pumps for the report it causes
    // before the script ends.
    platform.endAtPump(8);
    EXPECT_THROW(runtime.start(form), forms::ScriptEnded);
    // The separator is added when the expected text is not empty, because EventLog writes none
    // after its last line.
    EXPECT_EQ(form.log, std::string("load shown=0; activate shown=1") + (*c.log ? "; " : "") + c.log);
}

// Reports add up: everyMoveOfABoxBringsOne expects three, one for the window appearing and one
// each for the moves at pumps 3 and 5, though the pointer never moved. A held button decides the
// receiver here too: pressed on the form, the report at 250,200 goes to the form with button 1;
// pressed on box 0, the form hears nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerReports,
    ::testing::Values(
        ReportCase{"shownOverTheForm", {{700, 500}}, {}, {}, "move 0 700,500"},
        ReportCase{"shownOverABox", {{250, 200}}, {}, {}, ""},
        ReportCase{"aBoxLeavesThePointer", {{250, 200}}, {}, {3}, "move 0 250,200"},
        ReportCase{"everyMoveOfABoxBringsOne", {{700, 500}}, {}, {3, 5}, "move 0 700,500; move 0 700,500; move 0 700,500"},
        ReportCase{"aRealMoveUpdatesThePlace", {{700, 500}}, {{2, move(710, 510)}}, {4},
                   "move 0 700,500; move 0 710,510; move 0 710,510"},
        ReportCase{"noneWhileThePlaceIsUnknown", std::nullopt, {}, {3}, ""},
        ReportCase{"noneOnceThePointerHasLeft", {{700, 500}}, {{2, {forms::RawInputKind::pointerLeave}}}, {3},
                   "move 0 700,500"},
        ReportCase{"aHeldButtonTakesItToWhereItWentDown", std::nullopt, {{2, press(700, 500)}, {3, move(250, 200)}}, {4},
                   "move 1 250,200; move 1 250,200"},
        ReportCase{"aButtonHeldOnABoxKeepsItFromTheForm", std::nullopt, {{2, press(250, 200)}, {3, move(700, 500)}},
                   {4}, ""}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

TEST(Compositor, DrawsEachPictureUnscaledOnItsBlackBoxInStackingOrder) {
    ScriptedForm f;
    // Box 0 starts at x=100 and box 1 at x=250, so in the rows they share, column 249 is the last
    // to show box 0's picture, at its own column 149.
    f.place(0, 100, 50);
    f.place(1, 250, 60);  // over box 0's right part
    f.place(2, 300, 300);
    forms::Canvas canvas(640, 480);
    forms::drawFrame(f.runtime.composeFrame(), canvas);

    const forms::Picture& own0 = *f.runtime.image1(0).picture();
    const forms::Picture& own1 = *f.runtime.image1(1).picture();
    EXPECT_EQ(canvas.pixel(100, 50), own0.pixel(0, 0));
    EXPECT_EQ(canvas.pixel(100, 50 + 237), own0.pixel(0, 237)) << "no scaling";
    EXPECT_EQ(canvas.pixel(100 + 149, 50 + 237), own0.pixel(149, 237));
    EXPECT_EQ(canvas.pixel(250, 60), own1.pixel(0, 0)) << "box 1 lies over box 0";
    EXPECT_EQ(canvas.pixel(249, 60), own0.pixel(149, 10));
    // The box is a pixel wider and higher than its picture: its black strips cover what lies under.
    EXPECT_EQ(canvas.pixel(250 + 203, 100), 0xFF000000u);
    EXPECT_EQ(canvas.pixel(250 + 204, 100), 0xFF000000u);
    EXPECT_EQ(canvas.pixel(250 + 10, 60 + 238), 0xFF000000u);
    EXPECT_EQ(canvas.pixel(300 + 10, 300 + 10), f.runtime.image1(2).picture()->pixel(10, 10)) << "box 2 lowest";
    // No box reaches these two corners; the uncovered part of the frame has to be black as well.
    EXPECT_EQ(canvas.pixel(639, 0), 0xFF000000u);
    EXPECT_EQ(canvas.pixel(0, 479), 0xFF000000u);
    // There are four image holders but three boxes: holder 3 has a picture although no box of that
    // index exists.
    EXPECT_NE(f.runtime.image1(3).picture(), nullptr);
    // Compares the pointers, not the pixels: an equal copy would fail.
    EXPECT_EQ(f.box(0).picture(), f.runtime.image1(0).picture()) << "box and holder share one picture";
}

TEST(RandomDraw, StaysBelowOneSoNoSpeedIsSeven) {
    forms::ScriptedPlatform platform;
    // The qualified name calls the base class's own generator, bypassing whatever the scripted
    // platform overrides.
    platform.Platform::seedRandom();
    float largest = 0;
    for (int n = 0; n < 1'000'000; ++n) {
        const float draw = platform.Platform::drawRandom();
        ASSERT_GE(draw, 0.0f);
        ASSERT_LT(draw, 1.0f);
        // The product is checked too, since float rounding could lift it to 5 even for a draw
        // below 1. A draw of 0.9999 gives 4.9995 and truncates to 4; a draw of 1 would give 5, one
        // value too many.
        ASSERT_LT(std::trunc(draw * 5.0f), 5.0f);
        largest = std::max(largest, draw);
    }
    // Without this, a generator stuck at small values would pass the range checks above.
    EXPECT_GT(largest, 0.999f) << "the draws cover the range";
}

TEST(RuntimeError, AFailedRepaintIsReportedAndEndsTheProgramWithAnErrorCode) {
    forms::ScriptedPlatform platform;
    platform.failFormRepaint(4);
    // The form comes from a factory because it needs a reference to the runtime, which runProgram
    // hands over. The error comes back as an exit code here, not as an exception.
    const int exitCode = forms::runProgram(platform, assets::storedForm1(), [](forms::Runtime& runtime) {
        return std::make_unique<screen_animation::Form1>(runtime);
    });
    EXPECT_NE(exitCode, 0);
    // An assertion that stops the test, because the next line reads the first report.
    ASSERT_EQ(platform.reports().size(), 1u);
    EXPECT_EQ(platform.reports()[0], "Form repaint failed");
    EXPECT_EQ(platform.eventPumps(), 4u) << "nothing runs after the error";
}

TEST(RuntimeError, IsRaisedByMissingMembersOverflowAndBadIndexes) {
    ScriptedForm f;
    // Boxes are numbered 0 to 2 and holders 0 to 3; the index after the last and a negative one
    // both end the program.
    EXPECT_THROW(f.runtime.picture1(3), forms::ProgramEnd);
    EXPECT_THROW(f.runtime.picture1(-1), forms::ProgramEnd);
    EXPECT_THROW(f.runtime.image1(4), forms::ProgramEnd);
    EXPECT_NO_THROW(f.runtime.image1(3));
    // 32767+1 is 32768, which 16 bits cannot hold; it must raise the error and not wrap to -32768.
    EXPECT_THROW(forms::add16(32767, 1), forms::ProgramEnd);
    EXPECT_EQ(forms::add16(-32768, 32767), -1);
    // The negative range is one longer than the positive, so -32768 is the one value without a
    // 16-bit negation.
    EXPECT_THROW(forms::negate16(-32768), forms::ProgramEnd);
    EXPECT_EQ(forms::negate16(-32767), 32767);
    // The 4 is a count, not the highest index: 3 is the last valid one.
    forms::LocalArray<float, 4> locals;
    EXPECT_NO_THROW(locals(3));
    EXPECT_THROW(locals(4), forms::ProgramEnd);
    // Caught by hand because EXPECT_THROW checks the type but gives no access to the exit code and
    // the message.
    try {
        f.runtime.picture1(3);
    } catch (const forms::ProgramEnd& end) {
        EXPECT_NE(end.exitCode, 0);
        EXPECT_FALSE(end.error.empty());
    }
}

}  // namespace
}  // namespace trio_test
