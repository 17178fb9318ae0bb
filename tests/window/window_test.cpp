// trio in a real window on a private X server: what it shows, and how the mouse ends it.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <tuple>

#include "x_session.hpp"

namespace window_test {
namespace {

Process startTrio(const XServer& server, bool captureStderr = false) {
    return Process({TRIO_EXE}, server.display(), captureStderr);
}

void parkPointer(const XServer& server, int x, int y) {
    ASSERT_EQ(runOn(server.display(), {"xdotool", "mousemove", std::to_string(x), std::to_string(y)}), 0);
}

// What the X server says of the window's place, size and border.
std::string windowInfo(const XServer& server) {
    const std::string command = "DISPLAY=" + server.display() +
                                " xwininfo -name Form1 2>/dev/null | grep -E 'Absolute|Width|Height|Border width'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string info;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) info += buffer;
    return info;
}

// Waits until the window lies at (0, 0) with the screen's size and no border, as the X server
// has it. (A look that races with another window's end gives nothing, and is tried again.)
bool waitForWindowInPlace(const XServer& server, std::chrono::milliseconds timeout) {
    const bool inPlace = pollUntil(timeout, [&] {
        const std::string info = windowInfo(server);
        return info.find("Absolute upper-left X:  0\n") != std::string::npos &&
               info.find("Absolute upper-left Y:  0\n") != std::string::npos &&
               info.find("Width: " + std::to_string(server.width()) + "\n") != std::string::npos &&
               info.find("Height: " + std::to_string(server.height()) + "\n") != std::string::npos &&
               info.find("Border width: 0\n") != std::string::npos;
    });
    if (!inPlace) ADD_FAILURE() << "the window is not in place:\n" << windowInfo(server);
    return inPlace;
}

// Waits until the window's _NET_WM_STATE holds every one of the states.
bool waitForWindowStates(const XServer& server, const std::vector<std::string>& states, std::chrono::milliseconds timeout) {
    const auto holdsAll = [&](const std::string& text) {
        return std::all_of(states.begin(), states.end(), [&](const std::string& s) { return text.find(s) != std::string::npos; });
    };
    const bool set = pollUntil(timeout, [&] { return holdsAll(outputOn(server.display(), "xprop -name Form1 _NET_WM_STATE 2>/dev/null")); });
    if (!set)
        ADD_FAILURE() << "the window's states are not all set:\n" << outputOn(server.display(), "xprop -name Form1 _NET_WM_STATE");
    return set;
}

// The window covers the screen: the three pictures near their home row, everything else black.
void expectPicturesNearHomeOnBlack(const XServer& server, const std::string& png) {
    const std::optional<PicturesNearHome> home = firstFramePicturesNearHome(server, 10s);
    ASSERT_TRUE(home) << "the first frame did not show the three pictures near their home row";
    savePng(server, png);
    // The root (white) and any panel never show, and nothing is drawn beyond the bounce area
    // (an overshoot stays under 6 pixels).
    EXPECT_EQ(strayPixels(home->shot, home->boxes), 0) << "pixels outside the pictures that are not black";
    for (const Found& b : home->boxes) {
        EXPECT_LT(b.left + 205, 806);
        EXPECT_LT(b.top + 239, 606);
    }
    EXPECT_TRUE(waitForScreenChanges(server, 1, 10s)) << "the pictures move";
}

class ScreenSize : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ScreenSize, TheWindowCoversTheScreenWithThePicturesNearHomeOnBlack) {
    const auto [width, height] = GetParam();
    XServer server(width, height);
    parkPointer(server, width - 1, height - 1);
    Process trio = startTrio(server);
    ASSERT_TRUE(waitForWindow(server, "Form1", 10s));
    EXPECT_TRUE(waitForWindowInPlace(server, 10s));
    expectPicturesNearHomeOnBlack(server, "screen-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    EXPECT_TRUE(trio.running());
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenSize, ::testing::Values(std::pair{640, 480}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

struct MouseCase {
    const char* name;
    std::vector<std::vector<std::string>> actions;  // xdotool commands, after the first report
    std::optional<int> exitCode;                    // empty: it keeps running
    friend void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }
};

class MouseOnTheWindow : public ::testing::TestWithParam<MouseCase> {};

// The pointer rests on a black spot beyond the bounce area from before the window appears.
TEST_P(MouseOnTheWindow, EndsTheProgramOnlyAsTheMouseRulesSay) {
    const MouseCase c = GetParam();
    XServer server(1024, 768);
    parkPointer(server, 900, 700);
    Process trio = startTrio(server);
    ASSERT_TRUE(waitForWindow(server, "Form1", 10s));
    ASSERT_TRUE(waitForScreenChanges(server, 2, 10s)) << "the first report has been taken";
    for (const std::vector<std::string>& action : c.actions) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), action.begin(), action.end());
        ASSERT_EQ(runOn(server.display(), argv), 0);
    }
    if (c.exitCode) {
        EXPECT_EQ(trio.waitFor(10s), c.exitCode);
    } else {
        EXPECT_TRUE(waitForScreenChanges(server, 3, 10s)) << "it went on after the input";
        EXPECT_TRUE(trio.running());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, MouseOnTheWindow,
    ::testing::Values(MouseCase{"restingPointer", {}, std::nullopt},
                      MouseCase{"onePixelMove", {{"mousemove", "901", "700"}}, 0},
                      MouseCase{"keyPress", {{"key", "a"}, {"key", "Escape"}}, std::nullopt},
                      MouseCase{"buttonPressAlone", {{"mousedown", "1"}}, std::nullopt},
                      MouseCase{"releaseOverTheWindow", {{"mousedown", "1"}, {"mouseup", "1"}}, 0}),
    [](const ::testing::TestParamInfo<MouseCase>& info) { return info.param.name; });

TEST(MouseOnAPicture, MovingOntoAPictureDoesNothingAndAClickOnItEndsTheProgram) {
    XServer server(1024, 768);
    parkPointer(server, 900, 700);
    Process trio = startTrio(server);
    ASSERT_TRUE(waitForWindow(server, "Form1", 10s));
    ASSERT_TRUE(waitForScreenChanges(server, 2, 10s));
    // The middle of the top picture stays under the pointer for 16 passes at least.
    const std::optional<Found> top = findTopPicture(takeScreenshot(server));
    ASSERT_TRUE(top);
    const int x = top->left + 100;
    const int y = top->top + 120;
    ASSERT_EQ(runOn(server.display(), {"xdotool", "mousemove", std::to_string(x), std::to_string(y)}), 0);
    ASSERT_EQ(runOn(server.display(), {"xdotool", "mousemove", std::to_string(x + 3), std::to_string(y + 2)}), 0);
    // Before the picture moves away: the window's next report would then end the program.
    EXPECT_TRUE(waitForScreenChanges(server, 2, 10s)) << "it went on";
    ASSERT_TRUE(trio.running()) << "moving over a picture reaches no handler";
    ASSERT_EQ(runOn(server.display(), {"xdotool", "click", "1"}), 0);
    EXPECT_EQ(trio.waitFor(10s), 0);
}

void xdotool(const XServer& server, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    ASSERT_EQ(runOn(server.display(), arguments), 0);
}

// The pointer rests where it was before the window appeared; the window's first report of it
// and its later reports, as boxes pass over it and away, are what decide.
class UnderAPicture : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(UnderAPicture, IsRecordedOnceThePictureHasMovedAwayThenAOnePixelMoveEndsTheProgram) {
    const auto [x, y] = GetParam();
    XServer server(1024, 768);
    parkPointer(server, x, y);
    Process trio = startTrio(server);
    ASSERT_TRUE(waitForWindow(server, "Form1", 10s));
    ASSERT_TRUE(waitUntilClearOf(server, x, y, trio)) << "the pictures did not leave the pointer";
    ASSERT_TRUE(trio.running());
    xdotool(server, {"mousemove", std::to_string(x + 1), std::to_string(y)});
    EXPECT_EQ(trio.waitFor(30s), 0) << "a box that comes over the new place only puts the end off";
}

// (100, 250) lies in box 0 at the start, the screen's centre in box 2. Whatever the speeds, both
// are left clear of every box for 30 frames in a row within the first 55 passes.
INSTANTIATE_TEST_SUITE_P(PointerAtRest, UnderAPicture, ::testing::Values(std::pair{100, 250}, std::pair{512, 384}),
                         [](const auto& info) {
                             return "at" + std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

TEST(PointerAtRest, MovedOntoAPictureEndsTheProgramOnceThePictureHasLeft) {
    XServer server(1024, 768);
    parkPointer(server, 900, 700);
    Process trio = startTrio(server);
    ASSERT_TRUE(waitForWindow(server, "Form1", 10s));
    ASSERT_TRUE(waitForScreenChanges(server, 2, 10s)) << "the first report has been taken";
    const std::optional<std::pair<int, int>> place = placeOnTheRisenTopPicture(server, 20s);
    ASSERT_TRUE(place) << "the top picture did not rise above the home row";
    const auto [x, y] = *place;
    xdotool(server, {"mousemove", std::to_string(x), std::to_string(y)});
    EXPECT_TRUE(waitForScreenChanges(server, 2, 10s)) << "it went on";
    EXPECT_TRUE(trio.running()) << "moving over a picture does nothing";
    EXPECT_EQ(trio.waitFor(60s), 0) << "it ends once the pictures have left the pointer";
}

TEST(PointerAtRest, OnBlackWhereThePicturesPassKeepsTheProgramRunning) {
    XServer server(1024, 768);
    parkPointer(server, passedOverX, passedOverY);
    Process trio = startTrio(server);
    ASSERT_TRUE(waitForWindow(server, "Form1", 10s));
    // Here the time is the behaviour: eight seconds of rest at least, boxes coming and going.
    const PassingPictures seen = watchPicturesPass(server, passedOverX, passedOverY, trio, 8s);
    EXPECT_TRUE(seen.cameOver) << "a picture came over the pointer";
    EXPECT_TRUE(seen.leftAgain) << "and left it again";
    EXPECT_TRUE(waitForScreenChanges(server, 3, 10s)) << "it went on";
    EXPECT_TRUE(trio.running()) << "ended with the pointer at rest";
}

class OnADesktop : public ::testing::TestWithParam<DesktopKind> {};

// Under a window manager with a panel the window still covers the screen, the panel included,
// and neither the window manager's handling of the window nor a resting pointer ends it.
TEST_P(OnADesktop, TheWindowCoversThePanelAndOnlyTheMouseEndsTheProgram) {
    XServer server(1024, 768);
    Desktop desktop(server, GetParam());
    parkPointer(server, 900, 700);
    if (GetParam() != DesktopKind::none) {
        // The panels show beyond the bounce area before the window appears.
        ASSERT_TRUE(waitForPanelsShown(server, desktop, 20s)) << "the panel is drawn";
        savePng(server, nameOf(GetParam()) + "-before.png");
    }
    Process trio = startTrio(server);
    ASSERT_TRUE(waitForWindow(server, "Form1", 10s));
    ASSERT_TRUE(waitForWindowInPlace(server, 10s));
    expectPicturesNearHomeOnBlack(server, nameOf(GetParam()) + ".png");  // first: the early frames tell
    std::vector<std::string> states{"_NET_WM_STATE_SKIP_TASKBAR"};
    if (GetParam() != DesktopKind::none) states.push_back("_NET_WM_STATE_FULLSCREEN");
    EXPECT_TRUE(waitForWindowStates(server, states, 10s));

    ASSERT_TRUE(waitForScreenChanges(server, 3, 10s));
    ASSERT_TRUE(trio.running()) << "a resting pointer keeps it running";
    xdotool(server, {"mousemove", "901", "700"});
    EXPECT_EQ(trio.waitFor(10s), 0);
}

// What ends the program under a window manager, once the window is in place and has taken the
// first report of the pointer, resting on black.
enum class Ending { closeKey, releaseOverTheWindow, clickOnAPicture };

std::string nameOf(Ending ending) {
    switch (ending) {
        case Ending::closeKey: return "closeKey";
        case Ending::releaseOverTheWindow: return "releaseOverTheWindow";
        case Ending::clickOnAPicture: return "clickOnAPicture";
    }
    return "?";
}
void PrintTo(Ending ending, std::ostream* out) { *out << nameOf(ending); }

// Waits until the window manager has made the window the active one, which its keys act on.
bool waitForFocus(const XServer& server, std::chrono::milliseconds timeout) {
    return pollUntil(timeout, [&] { return outputOn(server.display(), "xdotool getactivewindow getwindowname 2>/dev/null") == "Form1\n"; });
}

class UnderAWindowManager : public ::testing::TestWithParam<std::tuple<DesktopKind, Ending>> {};

TEST_P(UnderAWindowManager, TheProgramEndsWithCodeZero) {
    const auto [kind, ending] = GetParam();
    XServer server(1024, 768);
    Desktop desktop(server, kind);
    parkPointer(server, 900, 700);
    Process trio = startTrio(server);
    ASSERT_TRUE(waitForWindow(server, "Form1", 10s));
    ASSERT_TRUE(waitForWindowInPlace(server, 10s));
    ASSERT_TRUE(waitForScreenChanges(server, 2, 10s));
    ASSERT_TRUE(waitForFocus(server, 10s)) << "the window manager made the window the active one";
    xdotool(server, {"key", "a"});  // keys do nothing, window manager or not
    switch (ending) {
        case Ending::closeKey:
            // Under load the window manager now and then lets a press of its close key go by, with
            // the window active (seen with openbox: the next press closes it). A press ends it.
            for (int press = 0; press < 5 && trio.running(); ++press) {
                xdotool(server, {"key", "alt+F4"});
                trio.waitFor(2s);
            }
            break;
        case Ending::releaseOverTheWindow:
            xdotool(server, {"mousedown", "1"});
            ASSERT_TRUE(waitForScreenChanges(server, 2, 10s));
            ASSERT_TRUE(trio.running()) << "a press alone does nothing";
            xdotool(server, {"mouseup", "1"});
            break;
        case Ending::clickOnAPicture: {
            const std::optional<Found> top = findTopPicture(takeScreenshot(server));
            ASSERT_TRUE(top);
            xdotool(server, {"mousemove", std::to_string(top->left + boxWidth / 2), std::to_string(top->top + boxHeight / 2),
                             "click", "1"});
            break;
        }
    }
    EXPECT_EQ(trio.waitFor(10s), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, OnADesktop,
                         ::testing::Values(DesktopKind::none, DesktopKind::xfwm4WithXfcePanel,
                                           DesktopKind::openboxWithTint2),
                         [](const ::testing::TestParamInfo<DesktopKind>& info) { return nameOf(info.param); });
INSTANTIATE_TEST_SUITE_P(
    Desktops, UnderAWindowManager,
    ::testing::Combine(::testing::Values(DesktopKind::xfwm4WithXfcePanel, DesktopKind::openboxWithTint2),
                       ::testing::Values(Ending::closeKey, Ending::releaseOverTheWindow, Ending::clickOnAPicture)),
    [](const auto& info) { return nameOf(std::get<0>(info.param)) + "_" + nameOf(std::get<1>(info.param)); });

TEST(Faults, NoDisplayGivesOneClearLineAndAnErrorCode) {
    Process trio({TRIO_EXE}, "", true);
    const std::optional<int> code = trio.waitFor(10s);
    ASSERT_TRUE(code.has_value());
    EXPECT_NE(*code, 0);
    const std::string text = trio.stderrText();
    EXPECT_NE(text.find("display"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

TEST(Faults, LosingTheXServerEndsTheProgramWithinTwoSeconds) {
    XServer server(800, 600);
    Process trio = startTrio(server);
    ASSERT_TRUE(waitForWindow(server, "Form1", 10s));
    server.kill();
    const std::optional<int> code = trio.waitFor(2s);
    ASSERT_TRUE(code.has_value()) << "still running two seconds after the X server went";
    EXPECT_NE(*code, 0);
}

TEST(Faults, TerminationEndsTheProgramCleanly) {
    XServer server(800, 600);
    Process trio = startTrio(server);
    ASSERT_TRUE(waitForWindow(server, "Form1", 10s));
    trio.signal(SIGTERM);
    EXPECT_EQ(trio.waitFor(5s), 0);
}

}  // namespace
}  // namespace window_test
