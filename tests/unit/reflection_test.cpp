// Edge reflection at the bounds of the 800 x 600 bounce area, for the 205 x 239 boxes.

#include <gtest/gtest.h>

#include <ostream>

#include "scripted_form.hpp"

namespace trio_test {
namespace {

// One box position and its speeds before and after the reflection. The left edge may range from 0
// to 800 - 205 = 595 and the top edge from 0 to 600 - 239 = 361. A positive riseSpeed moves the
// box up, so at the top edge it must turn negative.
struct EdgeCase {
    const char* name;
    float left, top;  // where the move left the box
    float speedX;
    std::int16_t riseSpeed;
    float wantLeft, wantTop;
    float wantSpeedX;
    std::int16_t wantRiseSpeed;
    friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
};

class EdgeReflection : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeReflection, ReversesTheSpeedOfEachEdgeReachedAndClampsToIt) {
    const EdgeCase c = GetParam();
    ScriptedForm f;
    for (std::int16_t i = 0; i <= 2; ++i) {
        f.place(i, c.left, c.top);
        // The speed arrays are new in each round and only element i is set, so nothing carries
        // over from the box before.
        screen_animation::Form1::SpeedsX speedX;
        screen_animation::Form1::RiseSpeeds riseSpeed;
        speedX(i) = c.speedX;
        riseSpeed(i) = c.riseSpeed;
        // The call changes the box and both speeds in place, which is why all four values are
        // compared afterwards.
        f.form.reflectAtEdges(i, speedX, riseSpeed);
        EXPECT_EQ(f.box(i).left(), c.wantLeft) << "box " << i;
        EXPECT_EQ(f.box(i).top(), c.wantTop) << "box " << i;
        EXPECT_EQ(speedX(i), c.wantSpeedX) << "box " << i;
        EXPECT_EQ(riseSpeed(i), c.wantRiseSpeed) << "box " << i;
    }
    EXPECT_EQ(f.platform.formRepaintCount(), 0u) << "the reflection repaints nothing";
}

// Touching an edge already counts as reaching it: 595 reverses the speed while 594 changes
// nothing. The axes are handled independently, so a corner reverses both: 597, -1 with speeds 2
// and 3 becomes 595, 0 with -2 and -3.
INSTANTIATE_TEST_SUITE_P(
    Edges, EdgeReflection,
    ::testing::Values(
        EdgeCase{"leftExactlyZero", 0, 100, -3, 2, 0, 100, 3, 2},
        EdgeCase{"leftOne", 1, 100, -3, 2, 1, 100, -3, 2},
        EdgeCase{"leftPast", -4, 100, -6, 2, 0, 100, 6, 2},
        EdgeCase{"rightExactly", 595, 100, 5, 2, 595, 100, -5, 2},
        EdgeCase{"rightShort", 594, 100, 5, 2, 594, 100, 5, 2},
        EdgeCase{"rightPast", 599, 100, 4, 2, 595, 100, -4, 2},
        EdgeCase{"topExactlyZero", 100, 0, 2, 4, 100, 0, 2, -4},
        EdgeCase{"topOne", 100, 1, 2, 4, 100, 1, 2, 4},
        EdgeCase{"bottomExactly", 100, 361, 2, -3, 100, 361, 2, 3},
        EdgeCase{"bottomShort", 100, 360, 2, -3, 100, 360, 2, -3},
        EdgeCase{"bottomPast", 100, 364, 2, -6, 100, 361, 2, 6},
        EdgeCase{"topLeftCorner", -3, -2, -5, 4, 0, 0, 5, -4},
        EdgeCase{"topRightCorner", 597, -1, 2, 3, 595, 0, -2, -3},
        EdgeCase{"bottomLeftCorner", -2, 363, -6, -4, 0, 361, 6, 4},
        EdgeCase{"bottomRightCorner", 600, 365, 5, -5, 595, 361, -5, 5},
        EdgeCase{"inside", 300, 200, -2, -2, 300, 200, -2, -2}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

TEST(EdgeReflection, AClampedBoxLeavesTheEdgeOnItsNextStep) {
    ScriptedForm f;
    f.place(0, 591, 200);  // 6 across takes it to 597
    // A draw of 0.9 gives 4.5, cut to 4, plus 2: the 6 across that this case needs.
    f.platform.setDraws({0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    f.platform.endAtPump(5);
    EXPECT_THROW(f.form.runBounceLoop(), forms::ScriptEnded);
    const std::vector<forms::Frame> frames = f.platform.formRepaints();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(shown(frames[0], 0).left, 597) << "the overshoot is drawn";
    EXPECT_EQ(shown(frames[1], 0).left, 595) << "then the clamp";
    // Frame 3 is box 0's second step. It starts from the clamped 595, not from the drawn 597, so
    // it ends at 589; being off the edge, the box is not reversed again.
    EXPECT_EQ(shown(frames[3], 0).left, 589) << "then 6 back inwards";
}

}  // namespace
}  // namespace trio_test
