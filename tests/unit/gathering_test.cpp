// The gathering sequence: the glide home, the slide to the centre, the spread, the pause and
// the restore, and how it sits inside the bounce loop.

#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <vector>

#include "scripted_form.hpp"

namespace trio_test {
namespace {

constexpr std::size_t glideRepaints = 210;
constexpr std::size_t slideRepaints = 162;
constexpr std::size_t spreadRepaints = 100;
constexpr std::size_t sequenceRepaints = glideRepaints + slideRepaints + spreadRepaints;
constexpr int gathering = assets::gatheringPictureIndex;

struct Place {
    float left, top;
};

int pictureOf(const forms::Frame& frame, int i) { return shown(frame, i).picture->id(); }

class GlideHome : public ::testing::TestWithParam<std::array<Place, 3>> {};

TEST_P(GlideHome, EndsExactlyOnTheHomeRowAfterSeventyPasses) {
    ScriptedForm f;
    for (std::int16_t i = 0; i <= 2; ++i) f.place(i, GetParam()[i].left, GetParam()[i].top);
    f.form.runGatheringSequence();

    EXPECT_EQ(f.platform.eventPumps(), 70u) << "the glide home's pumps are the sequence's only ones";
    const std::vector<forms::Frame> frames = f.platform.formRepaints();
    ASSERT_EQ(frames.size(), sequenceRepaints);
    const forms::Frame& lastOfGlide = frames[glideRepaints - 1];
    const int homes[] = {24, 236, 448};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown(lastOfGlide, i).left, homes[i]) << "box " << i;
        EXPECT_EQ(shown(lastOfGlide, i).top, 160) << "box " << i;
        EXPECT_EQ(pictureOf(lastOfGlide, i), i) << "the glide keeps the own pictures";
    }
    // Exact in single precision too: from the home row the slide and spread end on whole pixels.
    EXPECT_EQ(f.box(0).left(), 48.0f);
    EXPECT_EQ(f.box(1).left(), 548.0f);
    EXPECT_EQ(f.box(2).left(), 298.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, GlideHome,
    ::testing::Values(std::array<Place, 3>{{{24, 160}, {236, 160}, {448, 160}}},
                      std::array<Place, 3>{{{0, 0}, {595, 361}, {0, 361}}},
                      std::array<Place, 3>{{{595, 0}, {0, 0}, {595, 361}}},
                      std::array<Place, 3>{{{313.5f, 77.25f}, {12, 340}, {590, 3}}},
                      std::array<Place, 3>{{{101, 359}, {417, 1}, {203, 222}}}));

// Where box `box`'s coordinate stands at the form repaint of its turn in glide pass `pass`
// (after the move, before that turn's snaps) and at the next form repaint (after them).
struct SnapCase {
    const char* name;
    std::int16_t box;
    bool horizontal;
    float start;
    int pass;
    float atItsRepaint;
    bool snaps;  // at the end of that turn, so the next repaint shows the coordinate home
    friend void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }
};

class GlideSnap : public ::testing::TestWithParam<SnapCase> {};

TEST_P(GlideSnap, ACoordinateCloserThanTwentyPixelsJumpsHome) {
    const SnapCase c = GetParam();
    ScriptedForm f;
    if (c.horizontal)
        f.box(c.box).setLeft(c.start);
    else
        f.box(c.box).setTop(c.start);
    const std::size_t turn = static_cast<std::size_t>(3 * (c.pass - 1) + c.box + 1);
    std::vector<float> seen;
    f.platform.onFormRepaint = [&](std::size_t repaint) {
        if (repaint == turn || repaint == turn + 1)
            seen.push_back(c.horizontal ? f.box(c.box).left() : f.box(c.box).top());
    };
    f.form.runGatheringSequence();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], c.atItsRepaint, 1e-3) << "single-precision steps add up with rounding";
    const float home = c.horizontal ? static_cast<float>(24 + 212 * c.box) : 160.0f;
    EXPECT_EQ(seen[1], c.snaps ? home : seen[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlideSnap,
    ::testing::Values(SnapCase{"topTwentyAwaySnapsInPassOne", 0, false, 180, 1, 180 - 20.0f / 70, true},
                      SnapCase{"box1FromLeft250", 1, true, 250, 1, 250 - 14.0f / 70, true},
                      SnapCase{"box2FromLeft440", 2, true, 440, 1, 440 + 8.0f / 70, true},
                      SnapCase{"exactlyTwentyAwayDoesNotSnap", 1, false, 300, 60, 180, false},
                      SnapCase{"nineteenAwaySnaps", 1, false, 300, 61, 178, true},
                      SnapCase{"box0From595StillFarInPass67", 0, true, 595, 67, 595 - 571.0f * 67 / 70, false},
                      SnapCase{"box0From595SnapsInPass68", 0, true, 595, 68, 595 - 571.0f * 68 / 70, true}),
    [](const ::testing::TestParamInfo<SnapCase>& info) { return info.param.name; });

TEST(GlideHome, BoxesAlreadyHomeDoNotMove) {
    ScriptedForm f;
    f.form.runGatheringSequence();
    const std::vector<forms::Frame> frames = f.platform.formRepaints();
    for (std::size_t r = 0; r < glideRepaints; ++r)
        for (int i = 0; i < 3; ++i) ASSERT_EQ(shown(frames[r], i).left, 24 + 212 * i) << "repaint " << r;
}

TEST(SlideToTheCentre, FromTheHomeRowFollowsItsTableOfPositionsAndSnaps) {
    ScriptedForm f;
    f.form.runGatheringSequence();
    const std::vector<forms::Frame> frames = f.platform.formRepaints();
    ASSERT_EQ(frames.size(), sequenceRepaints);
    // The repaint of box k's turn in pass p shows it after its move, before its snap.
    const auto expected = [](int k, int p) {
        switch (k) {
            case 0: return 24 + 5 * p;                    // 294 in pass 54, then snapped
            case 1: return p <= 12 ? 236 + 5 * p : 298;   // 296 in pass 12, then snapped
            default: return p <= 29 ? 448 - 5 * p : 298;  // 303 in pass 29, then snapped
        }
    };
    for (int p = 1; p <= 54; ++p)
        for (int k = 0; k < 3; ++k) {
            const forms::Frame& frame = frames[glideRepaints + static_cast<std::size_t>(3 * (p - 1) + k)];
            ASSERT_EQ(shown(frame, k).left, expected(k, p)) << "pass " << p << " box " << k;
            for (int i = 0; i < 3; ++i) ASSERT_EQ(pictureOf(frame, i), gathering) << "pass " << p;
        }
    const forms::Frame& first = frames[glideRepaints];
    EXPECT_EQ(shown(first, 0).left, 29);
    EXPECT_EQ(shown(first, 1).left, 236);
    EXPECT_EQ(shown(first, 2).left, 448);
    // Pass 54: box 0 shows at 294 in its own turn and on the centre column from box 1's turn on.
    EXPECT_EQ(shown(frames[glideRepaints + 3 * 53 + 1], 0).left, 298);
    EXPECT_EQ(shown(frames[glideRepaints + slideRepaints - 1], 0).top, 160);
}

struct SlideCase {
    const char* name;
    std::array<float, 3> starts;                 // left edges when the slide begins
    std::array<int, 3> firstPass;   // where pass 1 draws each box, after its move, before its snap
    std::array<int, 3> secondPass;  // the same for pass 2, where there is one
    std::size_t passes;
    friend void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }
};

class SlideFrom : public ::testing::TestWithParam<SlideCase> {};

TEST_P(SlideFrom, SnapsStrictlyWithinSixPixelsOfTheCentreColumn) {
    const SlideCase c = GetParam();
    ScriptedForm f;
    // The glide always ends on the home row, so the boxes are put in place at its last repaint;
    // box 2's snaps after it change only its top edge.
    f.platform.onFormRepaint = [&](std::size_t repaint) {
        if (repaint == glideRepaints)
            for (std::int16_t i = 0; i <= 2; ++i) f.place(i, c.starts[static_cast<std::size_t>(i)], 160);
    };
    f.form.runGatheringSequence();
    const std::vector<forms::Frame> frames = f.platform.formRepaints();
    ASSERT_EQ(frames.size(), glideRepaints + 3 * c.passes + spreadRepaints);
    for (std::size_t k = 0; k < 3; ++k) {
        const int box = static_cast<int>(k);
        EXPECT_EQ(shown(frames[glideRepaints + k], box).left, c.firstPass[k]) << "box " << k << " in pass 1";
        if (c.passes > 1) {
            EXPECT_EQ(shown(frames[glideRepaints + 3 + k], box).left, c.secondPass[k]) << "box " << k << " in pass 2";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, SlideFrom,
    ::testing::Values(SlideCase{"allOnTheCentreColumn", {298, 298, 298}, {298, 298, 298}, {}, 1},
                      SlideCase{"landingSixAwayWaitsAPass", {287, 309, 298}, {292, 304, 298}, {297, 299, 298}, 2},
                      SlideCase{"closeStartsOvershootAndSnap", {296, 293, 303}, {301, 298, 298}, {}, 1}),
    [](const ::testing::TestParamInfo<SlideCase>& info) { return info.param.name; });

TEST(Spread, MovesBoxesZeroAndOneApartWhileBoxTwoHoldsTheCentre) {
    ScriptedForm f;
    f.form.runGatheringSequence();
    const std::vector<forms::Frame> frames = f.platform.formRepaints();
    const std::size_t spread = glideRepaints + slideRepaints;
    EXPECT_EQ(shown(frames[spread], 0).left, 293);
    EXPECT_EQ(shown(frames[spread + 1], 1).left, 303);
    for (std::size_t r = spread; r < sequenceRepaints; ++r) {
        ASSERT_EQ(shown(frames[r], 2).left, 298);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(pictureOf(frames[r], i), gathering);
    }
    const forms::Frame& last = frames.back();
    EXPECT_EQ(shown(last, 0).left, 48);
    EXPECT_EQ(shown(last, 1).left, 548);
    EXPECT_EQ(shown(last, 2).left, 298);

    // The restore gives each box its own picture back without a repaint.
    for (std::int16_t i = 0; i <= 2; ++i) {
        EXPECT_EQ(f.box(i).picture(), f.runtime.image1(i).picture());
        EXPECT_EQ(f.box(i).top(), 160.0f);
    }
    EXPECT_FALSE(f.form.isSequenceActive());
    for (const forms::Recorded& record : f.platform.records())
        EXPECT_NE(record.kind, forms::Recorded::Kind::boxRepaint) << "the sequence repaints only the form";
}

// The program run from start-up, with Timer1's event at event pump 5: box 1's step of pass 2.
struct Interrupted {
    Interrupted() {
        // speedX 2, 3, 4 and riseSpeed 5, 6, 2 for boxes 0, 1, 2
        f.platform.setDraws({0.0f, 0.6f, 0.2f, 0.8f, 0.4f, 0.0f});
        f.place(0, 594, 160);  // its first step reflects it: speedX(0) becomes -2
        f.platform.atPump(5, timerTick());
    }
    ScriptedForm f;
    static constexpr std::size_t before = 4;  // form repaints before the sequence
};

TEST(GatheringInTheBounceLoop, TheInterruptedStepGoesOnAtTheOldSpeedsSignsIncluded) {
    Interrupted run;
    ScriptedForm& f = run.f;
    bool activeAtATopOfPass = false;
    // Pumps 6 to 75 are the glide home's; the bounce loop's go on from 76.
    f.platform.onPump = [&](std::size_t pump) { activeAtATopOfPass |= pump > 75 && f.form.isSequenceActive(); };
    f.platform.endAtPump(79);
    ASSERT_TRUE(f.run().scriptEnded);
    const std::vector<forms::Frame> frames = f.platform.formRepaints();
    ASSERT_EQ(frames.size(), Interrupted::before + sequenceRepaints + 4);
    const std::size_t after = Interrupted::before + sequenceRepaints;
    EXPECT_EQ(shown(frames[after], 1).left, 548 + 3) << "box 1's interrupted step moves it first";
    EXPECT_EQ(shown(frames[after], 1).top, 160 - 6);
    EXPECT_EQ(shown(frames[after + 1], 2).left, 298 + 4);
    EXPECT_EQ(shown(frames[after + 1], 2).top, 160 - 2);
    EXPECT_EQ(shown(frames[after + 2], 0).left, 48 - 2) << "box 0 keeps the direction its reflection gave";
    EXPECT_EQ(shown(frames[after + 2], 0).top, 160 - 5);
    EXPECT_EQ(pictureOf(frames[after], 0), 0);
    EXPECT_EQ(pictureOf(frames[after], 1), 1);
    EXPECT_EQ(pictureOf(frames[after], 2), 2);
    EXPECT_FALSE(activeAtATopOfPass);
}

struct LateInputCase {
    const char* name;
    std::size_t afterSequenceRepaint;  // 1-based within the sequence
    friend void PrintTo(const LateInputCase& c, std::ostream* os) { *os << c.name; }
};

class InputDuringTheSequence : public ::testing::TestWithParam<LateInputCase> {};

TEST_P(InputDuringTheSequence, AfterTheGlideHomeWaitsUntilTheSequenceHasReturned) {
    Interrupted run;
    ScriptedForm& f = run.f;
    const std::size_t at = Interrupted::before + GetParam().afterSequenceRepaint;
    f.platform.afterRepaint(at, press(900, 700));
    f.platform.afterRepaint(at, release(900, 700));
    const ProgramRun result = f.run();
    EXPECT_FALSE(result.scriptEnded);
    EXPECT_EQ(result.exitCode, 0);
    // The whole sequence ran, then box 1's interrupted step, then the next event pump ended it.
    EXPECT_EQ(f.platform.formRepaintCount(), Interrupted::before + sequenceRepaints + 1);
}

INSTANTIATE_TEST_SUITE_P(Moments, InputDuringTheSequence,
                         ::testing::Values(LateInputCase{"glidesLastPass", glideRepaints - 1},
                                           LateInputCase{"slide", glideRepaints + 40},
                                           LateInputCase{"spread", glideRepaints + slideRepaints + 50},
                                           LateInputCase{"pause", sequenceRepaints}),
                         [](const ::testing::TestParamInfo<LateInputCase>& info) { return info.param.name; });

TEST(InputDuringTheSequence, InTheGlideHomeEndsTheProgramAtTheNextPassWithTheBoxesWhereTheyStand) {
    Interrupted run;
    ScriptedForm& f = run.f;
    f.platform.afterRepaint(Interrupted::before + 30, press(900, 700));  // the end of glide pass 10
    f.platform.afterRepaint(Interrupted::before + 30, release(900, 700));
    const ProgramRun result = f.run();
    EXPECT_FALSE(result.scriptEnded);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(f.platform.formRepaintCount(), Interrupted::before + 30);
    EXPECT_EQ(f.platform.eventPumps(), 5u + 11u) << "ended in the pump of glide pass 11";
}

// The pointer, recorded on black, moves onto box 2 in the glide's last pass; the slide and the
// spread take box 2 away from it without an event pump, so the report waits for the sequence.
struct MovedAwayCase {
    const char* name;
    float x, y;  // where the pointer goes in the glide's last pass
    bool ends;   // at the first event pump after the sequence
    friend void PrintTo(const MovedAwayCase& c, std::ostream* os) { *os << c.name; }
};

class ReportAfterTheSequence : public ::testing::TestWithParam<MovedAwayCase> {};

TEST_P(ReportAfterTheSequence, ComesAtTheFirstPumpAfterItAndEndsTheProgramOnlyAtANewPlace) {
    const MovedAwayCase c = GetParam();
    Interrupted run;
    ScriptedForm& f = run.f;
    f.platform.pointerWhenShown(900, 700);
    f.platform.atPump(75, move(c.x, c.y));  // the glide's 70th event pump
    f.platform.endAtPump(100);
    const ProgramRun result = f.run();
    EXPECT_EQ(result.scriptEnded, !c.ends);
    EXPECT_EQ(f.form.savedMouseX(), 900.0f);
    if (c.ends) {
        EXPECT_EQ(f.platform.eventPumps(), 76u);
        EXPECT_EQ(f.platform.formRepaintCount(), Interrupted::before + sequenceRepaints + 1)
            << "the whole sequence and box 1's interrupted step ran first";
    }
}

INSTANTIATE_TEST_SUITE_P(Places, ReportAfterTheSequence,
                         ::testing::Values(MovedAwayCase{"ontoBox2WhichTheSlideTakesAway", 520, 250, true},
                                           MovedAwayCase{"backWhereItWasRecorded", 900, 700, false}),
                         [](const ::testing::TestParamInfo<MovedAwayCase>& info) { return info.param.name; });

TEST(TimerInTheBounceLoop, ATickDuringTheGlideIsDroppedAndTheNextOneStartsANewSequence) {
    Interrupted run;
    ScriptedForm& f = run.f;
    f.platform.atPump(20, timerTick());  // glide pass 15 of the first sequence
    f.platform.atPump(90, timerTick());  // the bounce loop's, after the first sequence
    f.platform.endAtPump(200);
    ASSERT_TRUE(f.run().scriptEnded);
    // Pumps: 4 before, 70 of the first glide, 15 bounce steps (pumps 75 to 89), 70 more of the
    // second glide from pump 90, then bounce steps to pump 199.
    const std::size_t bounceSteps = 4 + 15 + (199 - 90 - 70 + 1);
    EXPECT_EQ(f.platform.formRepaintCount(), bounceSteps + 2 * sequenceRepaints);
}

}  // namespace
}  // namespace trio_test
