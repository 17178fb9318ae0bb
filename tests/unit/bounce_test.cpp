// The bounce loop: speeds from the random draws, the order of a bounce step, the run's start-up
// and program end in the middle of a step.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scripted_form.hpp"

namespace trio_test {
namespace {

using forms::Recorded;

// A draw from 0 up to, but not including, 1 and the speed it must give. Every pair fits the whole
// part of five times the draw, plus 2: a draw of 0.75 gives 3.75, cut to 3, so the speed is 5.
struct DrawCase {
    float draw;
    float speed;
};

class SpeedFromDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(SpeedFromDraw, EveryBoxMovesByItsDrawnSpeed) {
    const DrawCase c = GetParam();
    ScriptedForm f;
    // All six draws are equal, so this test cannot tell which draw feeds which speed; the ordered
    // draws of the next test do that.
    f.platform.setDraws({c.draw, c.draw, c.draw, c.draw, c.draw, c.draw});
    // Each step begins with one pump, so ending at pump 4 leaves exactly three form repaints, and
    // frame i is the one that follows box i's own move.
    f.platform.endAtPump(4);  // after one bounce pass
    ASSERT_TRUE(f.run().scriptEnded);
    const std::vector<forms::Frame> frames = f.platform.formRepaints();
    ASSERT_EQ(frames.size(), 3u);
    const int homes[] = {24, 236, 448};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown(frames[i], i).left, homes[i] + static_cast<int>(c.speed)) << "box " << i;
        // The vertical speed counts upwards, so it is subtracted from the top edge.
        EXPECT_EQ(shown(frames[i], i).top, 160 - static_cast<int>(c.speed)) << "box " << i;
    }
}

// The draws just below 0.2 and just below 1 pin down the cut: they must still give 2 and 6, while
// 0.2 itself already gives 3.
INSTANTIATE_TEST_SUITE_P(
    Draws, SpeedFromDraw,
    ::testing::Values(DrawCase{0.0f, 2}, DrawCase{0.25f, 3}, DrawCase{0.5f, 4}, DrawCase{0.75f, 5},
                      DrawCase{std::nextafter(1.0f, 0.0f), 6}, DrawCase{std::nextafter(0.2f, 0.0f), 2},
                      DrawCase{0.2f, 3}));

TEST(BounceLoop, DrawsFeedTheSpeedsInOrderAcrossThenUpForEachBox) {
    ScriptedForm f;
    // speedX(0) 2, riseSpeed(0) 3, speedX(1) 4, riseSpeed(1) 5, speedX(2) 6, riseSpeed(2) 2
    f.platform.setDraws({0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.1f});
    f.platform.endAtPump(4);
    f.run();
    const std::vector<forms::Frame> frames = f.platform.formRepaints();
    ASSERT_EQ(frames.size(), 3u);
    // Neighbouring speeds differ, so a swapped pair would show: box 0 goes from 24, 160 by 2
    // across and 3 up to 26, 157.
    EXPECT_EQ(shown(frames[0], 0).left, 26);
    EXPECT_EQ(shown(frames[0], 0).top, 157);
    EXPECT_EQ(shown(frames[1], 1).left, 240);
    EXPECT_EQ(shown(frames[1], 1).top, 155);
    EXPECT_EQ(shown(frames[2], 2).left, 454);
    EXPECT_EQ(shown(frames[2], 2).top, 158);
    EXPECT_EQ(f.platform.seeds(), 1);
}

TEST(BounceLoop, StartsFromTheHomeRowAndStepsEachBoxInTurn) {
    ScriptedForm f;
    forms::ScriptedPlatform& platform = f.platform;
    platform.setDraws({0.2f, 0.4f, 0.0f, 0.0f, 0.0f, 0.0f});  // box 0: 3 across, 4 up
    platform.endAtPump(7);                                    // two passes
    f.run();

    ASSERT_TRUE(platform.windowShown());
    EXPECT_EQ(platform.timerInterval(), 30000u);
    const forms::Frame& first = platform.firstFrame();
    EXPECT_EQ(shown(first, 0).left, 24);
    EXPECT_EQ(shown(first, 1).left, 236);
    EXPECT_EQ(shown(first, 2).left, 448);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown(first, i).top, 160);
        EXPECT_EQ(shown(first, i).width, 205);
        EXPECT_EQ(shown(first, i).height, 239);
        EXPECT_EQ(shown(first, i).picture->id(), i) << "each box shows its own picture";
    }

    // Each step: event pump, box repaint of that box, form repaint.
    const std::vector<Recorded>& records = platform.records();
    // Two passes are six steps of three records each, and the pump that ends the script adds none,
    // hence 18.
    ASSERT_EQ(records.size(), 18u);
    for (std::size_t step = 0; step < 6; ++step) {
        const int i = static_cast<int>(step % 3);
        EXPECT_EQ(records[step * 3].kind, Recorded::Kind::eventPump);
        ASSERT_EQ(records[step * 3 + 1].kind, Recorded::Kind::boxRepaint);
        const forms::Recorded& boxRepaint = records[step * 3 + 1];
        // boxIndex is a position in the frame's list of boxes, so the box's number is looked up
        // through it.
        EXPECT_EQ(boxRepaint.frame.boxes[boxRepaint.boxIndex].member, i);
        EXPECT_EQ(records[step * 3 + 2].kind, Recorded::Kind::formRepaint);
    }
    EXPECT_EQ(shown(records[2].frame, 0).left, 27);
    EXPECT_EQ(shown(records[2].frame, 0).top, 156);
    // Record 11 closes the fourth step, which is box 0's second: 24 + 2 * 3 = 30 and 160 - 2 * 4 =
    // 152.
    EXPECT_EQ(shown(records[11].frame, 0).left, 30);
    EXPECT_EQ(shown(records[11].frame, 0).top, 152);
}

TEST(BounceLoop, ProgramEndInsideAStepsEventPumpStopsEverything) {
    ScriptedForm f;
    forms::ScriptedPlatform& platform = f.platform;
    platform.atPump(6, press(700, 550));  // box 2's step of the second pass
    // A press alone does not end the program, the release after it does, so both are delivered in
    // the same pump.
    platform.atPump(6, release(700, 550));
    const ProgramRun run = f.run();
    EXPECT_FALSE(run.scriptEnded);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(platform.records().empty());
    EXPECT_EQ(platform.records().back().kind, Recorded::Kind::eventPump);
    // Pumps 1 to 5 each led to a full step. Control never comes back from the sixth, so box 2 is
    // not repainted a second time.
    EXPECT_EQ(platform.formRepaintCount(), 5u);
}

TEST(BounceLoop, AnOvershootIsDrawnAndTheNextRepaintShowsTheBoxOnTheEdge) {
    ScriptedForm f;
    f.place(0, 3, 3);  // rising 5 takes it to -2, moving 2 across to 5
    f.platform.setDraws({0.0f, 0.6f, 0.0f, 0.0f, 0.0f, 0.0f});
    f.platform.endAtPump(5);
    // The loop is called directly here, so the exception that ends the script reaches the test
    // instead of becoming a run result.
    EXPECT_THROW(f.form.runBounceLoop(), forms::ScriptEnded);
    const std::vector<forms::Frame> frames = f.platform.formRepaints();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(shown(frames[0], 0).top, -2);
    // The reflection comes after the form repaint, so the clamp to 0 first shows in the repaint of
    // box 1's step.
    EXPECT_EQ(shown(frames[1], 0).top, 0);
    EXPECT_EQ(shown(frames[3], 0).top, 5) << "moving down after the reflection";
}

}  // namespace
}  // namespace trio_test
