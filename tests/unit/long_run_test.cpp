// A long run of the bounce loop: a million bounce steps keep every box inside the bounce area
// and every speed a whole 2 to 6.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "scripted_form.hpp"

namespace trio_test {
namespace {

TEST(LongRun, AMillionBounceStepsStayInsideTheBounceArea) {
    constexpr std::size_t steps = 1'000'000;
    ScriptedForm f;
    f.platform.setRecording(false);
    f.platform.seedRandom();
    f.platform.endAtPump(steps + 1);
    std::array<float, 3> lastLeft{24, 236, 448};
    std::array<float, 3> lastTop{160, 160, 160};
    std::size_t failures = 0;
    // Event pump n comes after the reflection of step n - 1 and before the move of step n.
    f.platform.onPump = [&](std::size_t pump) {
        if (pump == 1) return;
        const auto i = static_cast<std::int16_t>((pump - 2) % 3);
        const float left = f.box(i).left();
        const float top = f.box(i).top();
        const bool inside = left >= 0 && left <= 595 && top >= 0 && top <= 361;
        // Off the edges the step was a plain move by the box's speeds.
        const float dx = std::fabs(left - lastLeft[static_cast<std::size_t>(i)]);
        const float dy = std::fabs(top - lastTop[static_cast<std::size_t>(i)]);
        const bool onEdgeX = left == 0 || left == 595;
        const bool onEdgeY = top == 0 || top == 361;
        const bool speedsOk = (onEdgeX || (dx >= 2 && dx <= 6 && dx == std::trunc(dx))) &&
                              (onEdgeY || (dy >= 2 && dy <= 6 && dy == std::trunc(dy)));
        if ((!inside || !speedsOk) && ++failures <= 5)
            ADD_FAILURE() << "step " << pump - 1 << " box " << i << " at " << left << "," << top << " moved " << dx
                          << "," << dy;
        lastLeft[static_cast<std::size_t>(i)] = left;
        lastTop[static_cast<std::size_t>(i)] = top;
    };
    EXPECT_THROW(f.form.runBounceLoop(), forms::ScriptEnded);
    EXPECT_EQ(f.platform.eventPumps(), steps + 1);
    EXPECT_EQ(f.platform.formRepaintCount(), steps);
    EXPECT_EQ(failures, 0u);
}

}  // namespace
}  // namespace trio_test
