// The mouse handlers: what records a position, what ends the program, and what does nothing.

#include <gtest/gtest.h>

#include <ostream>

#include <limits>
#include <optional>
#include <vector>

#include "scripted_form.hpp"

namespace trio_test {
namespace {

struct Report {
    float x, y;
};

struct MoveCase {
    const char* name;
    std::vector<Report> reports;
    int endsAt;  // index of the report that ends the program, -1 for none
    friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

class MouseTracking : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MouseTracking, EndsAtTheFirstReportThatDiffersFromTheFirstRecorded) {
    const MoveCase c = GetParam();
    ScriptedForm f;
    f.form.resetMouseTracking();
    EXPECT_EQ(f.form.mouseSeen(), 0);
    for (std::size_t k = 0; k < c.reports.size(); ++k) {
        const bool ends = static_cast<int>(k) == c.endsAt;
        const auto call = [&] { f.form.checkMouseMove(forms::leftButton, 1, c.reports[k].x, c.reports[k].y); };
        if (ends) {
            EXPECT_THROW(call(), forms::ProgramEnd) << "report " << k;
            return;
        }
        EXPECT_NO_THROW(call()) << "report " << k;
        EXPECT_EQ(f.form.mouseSeen(), -1);
        EXPECT_EQ(f.form.savedMouseX(), c.reports[0].x) << "the first position stays recorded";
    }
    EXPECT_EQ(c.endsAt, -1);
}

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Reports, MouseTracking,
    ::testing::Values(MoveCase{"firstOnlyRecords", {{10, 20}}, -1},
                      MoveCase{"sameAgainGoesOn", {{10, 20}, {10, 20}, {10, 20}}, -1},
                      MoveCase{"onePixelInX", {{10, 20}, {11, 20}}, 1},
                      MoveCase{"onePixelInY", {{10, 20}, {10, 19}}, 1},
                      MoveCase{"anyFraction", {{10, 20}, {10, 20.25f}}, 1},
                      MoveCase{"laterDifference", {{10, 20}, {10, 20}, {30, 40}}, 2},
                      MoveCase{"yNotANumberIsNoDifference", {{10, 20}, {10, notANumber}}, -1}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST(MouseTracking, LoadingForgetsTheRecordedPosition) {
    ScriptedForm f;
    f.form.checkMouseMove(0, 0, 5, 5);
    f.form.resetMouseTracking();
    EXPECT_NO_THROW(f.form.checkMouseMove(0, 0, 7, 7));
    EXPECT_EQ(f.form.savedMouseY(), 7);
}

// The whole program on the scripted layer: raw input arrives at an event pump of the bounce loop.
struct InputCase {
    const char* name;
    std::vector<forms::RawInput> inputs;  // all at the second event pump
    bool ends;
    friend void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }
};

class MouseInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(MouseInput, EndsTheProgramOnlyOnTheBoundEvents) {
    const InputCase c = GetParam();
    ScriptedForm f;
    forms::ScriptedPlatform& platform = f.platform;
    for (const forms::RawInput& input : c.inputs) platform.atPump(2, input);
    platform.endAtPump(30);
    const ProgramRun run = f.run();
    if (c.ends) {
        EXPECT_FALSE(run.scriptEnded);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(platform.eventPumps(), 2u) << "ends inside the pump that delivered it";
    } else {
        EXPECT_TRUE(run.scriptEnded);
    }
}

// The form's free area lies right of and below the bounce area; box 0 starts at 24..229, 160..399.
INSTANTIATE_TEST_SUITE_P(
    Inputs, MouseInput,
    ::testing::Values(InputCase{"restingPointer", {move(900, 700), move(900, 700)}, false},
                      InputCase{"onePixelAfterFirstReport", {move(900, 700), move(901, 700)}, true},
                      InputCase{"moveOverAPicture", {move(100, 300), move(120, 310)}, false},
                      InputCase{"keyPress", {key()}, false},
                      InputCase{"buttonPressAlone", {press(900, 700)}, false},
                      InputCase{"releaseOverTheWindow", {press(900, 700), release(900, 700)}, true},
                      InputCase{"clickOnAPicture", {press(100, 300), release(100, 300)}, true},
                      InputCase{"pressOnPictureReleaseOnWindow", {press(100, 300), release(900, 700)}, true},
                      InputCase{"releaseWithoutPress", {release(900, 700)}, false},
                      InputCase{"closeRequest", {{forms::RawInputKind::closeRequest}}, true}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return info.param.name; });


// The pointer as the window reports it: when the window appears and whenever a box has moved,
// at the place where the pointer rests. All boxes move right and up by 6 pixels a bounce step
// unless draws are given, so box 0 leaves x = 100 at its 13th step and box 2 leaves y = 384 at
// its 3rd.
struct RestCase {
    const char* name;
    float restX, restY;                    // where the pointer rests when the window appears
    std::optional<forms::RawInput> later;  // a real move, at event pump 60
    std::vector<float> draws;
    bool ends;              // with code 0, at pump 60, or where no box covers the pointer any more
    float recordedX, recordedY;  // the first position the form was given
    friend void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }
};

const std::vector<float> allFast(6, 0.99f);

class PointerAtRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(PointerAtRest, IsReportedWhereItRestsAndEndsTheProgramOnlyAtAnotherPlace) {
    const RestCase c = GetParam();
    ScriptedForm f;
    f.platform.setDraws(c.draws);
    f.platform.pointerWhenShown(c.restX, c.restY);
    if (c.later) f.platform.atPump(60, *c.later);
    f.platform.endAtPump(3000);
    const float pointX = c.later ? c.later->x : c.restX;
    const float pointY = c.later ? c.later->y : c.restY;
    // Pumps at which a box covers where the pointer rests, and the first one after that at which
    // none does: a report then reaches the form.
    std::size_t coveredPumps = 0;
    std::size_t firstClearAfterCover = 0;
    bool covered = false;
    f.platform.onPump = [&](std::size_t pump) {
        const bool now = f.box(0).contains(pointX, pointY) || f.box(1).contains(pointX, pointY) ||
                         f.box(2).contains(pointX, pointY);
        if (now) ++coveredPumps;
        if (!now && covered && firstClearAfterCover == 0 && (!c.later || pump > 60)) firstClearAfterCover = pump;
        covered = now;
    };
    const ProgramRun run = f.run();
    EXPECT_EQ(run.scriptEnded, !c.ends);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(f.form.mouseSeen(), -1);
    EXPECT_EQ(f.form.savedMouseX(), c.recordedX);
    EXPECT_EQ(f.form.savedMouseY(), c.recordedY);
    if (c.ends && !c.later) {
        EXPECT_NE(firstClearAfterCover, 0u);
        EXPECT_EQ(f.platform.eventPumps(), firstClearAfterCover) << "ends once no box covers the pointer";
    } else if (c.ends) {
        EXPECT_EQ(f.platform.eventPumps(), 60u);
    } else {
        EXPECT_GT(coveredPumps, 100u) << "the boxes kept passing over the pointer";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rests, PointerAtRest,
    ::testing::Values(
        RestCase{"overBox0UntilItMovesAwayThenOnePixel", 100, 250, move(101, 250), allFast, true, 100, 250},
        RestCase{"atTheCentreInsideBox2ThenOnePixel", 512, 384, move(513, 384), allFast, true, 512, 384},
        RestCase{"onBlackThenOntoAPictureThatMovesAway", 900, 700, move(550, 280), allFast, true, 900, 700},
        RestCase{"whereTheBoxesKeepPassing", 300, 300, std::nullopt, {0.1f, 0.5f, 0.9f, 0.3f, 0.7f, 0.2f}, false,
                 300, 300}),
    [](const ::testing::TestParamInfo<RestCase>& info) { return info.param.name; });

}  // namespace
}  // namespace trio_test
