// trio in a real window on a private X server: what it shows, and how the mouse ends it.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <thread>
#include <tuple>

#include "x_session.hpp"

namespace window_test {
namespace {

const int homeLeft[] = {24, 236, 448};
constexpr int homeTop = 160;

Process startTrio(const XServer& server, bool captureStderr = false) {
    return Process({TRIO_EXE}, server.display(), captureStderr);
}

void parkPointer(const XServer& server, int x, int y) {
    ASSERT_EQ(runOn(server.display(), {"xdotool", "mousemove", std::to_string(x), std::to_string(y)}), 0);
}

// Finds each own picture near its home; right after start they have moved only a little.
std::vector<Found> ownPicturesNearHome(const Screenshot& shot) {
    std::vector<Found> boxes;
    for (int i = 0; i < 3; ++i) {
        const std::vector<Found> found =
            findPicture(shot, storedPicture(i), homeLeft[i] - 60, homeLeft[i] + 60, homeTop - 60, homeTop + 60, 0.75);
        if (found.size() != 1) {
            ADD_FAILURE() << "own picture " << i << " found " << found.size() << " times near its home";
            return {};
        }
        boxes.push_back(found[0]);
    }
    return boxes;
}

// What the X server says of the window's place, size and border.
std::string windowInfo(const XServer& server) {
    const std::string command = "DISPLAY=" + server.display() +
                                " xwininfo -name Form1 | grep -E 'Absolute|Width|Height|Border width'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string info;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) info += buffer;
    return info;
}

// Waits until the window lies at (0, 0) with the screen's size, as the X server has it.
bool waitForWindowInPlace(const XServer& server, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string info = windowInfo(server);
        if (info.find("Absolute upper-left X:  0\n") != std::string::npos &&
            info.find("Absolute upper-left Y:  0\n") != std::string::npos &&
            info.find("Width: " + std::to_string(server.width()) + "\n") != std::string::npos &&
            info.find("Height: " + std::to_string(server.height()) + "\n") != std::string::npos)
            return true;
        std::this_thread::sleep_for(20ms);
    }
    ADD_FAILURE() << "the window is not in place:\n" << windowInfo(server);
    return false;
}

// The window covers the screen: the three pictures near their home row, everything else black.
void expectPicturesNearHomeOnBlack(const XServer& server, const std::string& png) {
    EXPECT_NE(windowInfo(server).find("Border width: 0\n"), std::string::npos) << windowInfo(server);
    ASSERT_TRUE(waitForScreenChanges(server, 1, 10s)) << "the pictures move";
    const Screenshot shot = takeScreenshot(server);
    savePng(server, png);
    const std::vector<Found> boxes = ownPicturesNearHome(shot);
    ASSERT_EQ(boxes.size(), 3u);
    // The root (white) and any panel never show, and nothing is drawn beyond the bounce area
    // (an overshoot stays under 6 pixels).
    EXPECT_EQ(strayPixels(shot, boxes), 0) << "pixels outside the pictures that are not black";
    for (const Found& b : boxes) {
        EXPECT_LT(b.left + 205, 806);
        EXPECT_LT(b.top + 239, 606);
    }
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
    // Box 2 stays clear of the others for its first steps; aim at its middle.
    const std::vector<Found> box2 = findPicture(takeScreenshot(server), storedPicture(2), 300, 700, 0, 400, 0.75);
    ASSERT_EQ(box2.size(), 1u);
    const int x = box2[0].left + 100;
    const int y = box2[0].top + 120;
    ASSERT_EQ(runOn(server.display(), {"xdotool", "mousemove", std::to_string(x), std::to_string(y)}), 0);
    ASSERT_EQ(runOn(server.display(), {"xdotool", "mousemove", std::to_string(x + 3), std::to_string(y + 2)}), 0);
    // At once: the picture soon moves away, and the window's next report then ends the program.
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
    ASSERT_TRUE(waitUntilClearOf(server, x, y, trio, 20s)) << "the pictures leave the pointer";
    ASSERT_TRUE(trio.running());
    xdotool(server, {"mousemove", std::to_string(x + 1), std::to_string(y)});
    EXPECT_EQ(trio.waitFor(10s), 0) << "a box that comes over the new place only puts the end off";
}

// (100, 250) lies in box 0 at the start, the screen's centre in box 2.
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
    // Box 2 stays clear of the others for its first steps; its middle stays under the pointer
    // for most of a second at the fastest speeds.
    const std::vector<Found> box2 = findPicture(takeScreenshot(server), storedPicture(2), 300, 700, 0, 400, 0.75);
    ASSERT_EQ(box2.size(), 1u);
    const int x = box2[0].left + boxWidth / 2;
    const int y = box2[0].top + boxHeight / 2;
    xdotool(server, {"mousemove", std::to_string(x), std::to_string(y)});
    EXPECT_TRUE(trio.running()) << "moving over a picture does nothing";
    // However slowly the pictures move: it ends once they have left the pointer, if not before.
    waitUntilClearOf(server, x, y, trio, 30s);
    EXPECT_EQ(trio.waitFor(5s), 0);
}

TEST(PointerAtRest, OnBlackWhereThePicturesPassKeepsTheProgramRunning) {
    // Black at the start, above box 1; box 0, moving up and to the right, comes over it.
    constexpr int x = 300;
    constexpr int y = 100;
    XServer server(1024, 768);
    parkPointer(server, x, y);
    Process trio = startTrio(server);
    ASSERT_TRUE(waitForWindow(server, "Form1", 10s));
    // Here the time is the behaviour: eight seconds of rest at least, boxes coming and going.
    const PassingPictures seen = watchPicturesPass(server, x, y, trio, 8s, 20s);
    EXPECT_TRUE(seen.cameOver) << "a picture came over the pointer";
    EXPECT_TRUE(seen.leftAgain) << "and left it again";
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
    const std::string state = outputOn(server.display(), "xprop -name Form1 _NET_WM_STATE");
    if (GetParam() != DesktopKind::none) {
        EXPECT_NE(state.find("_NET_WM_STATE_FULLSCREEN"), std::string::npos) << state;
    }
    EXPECT_NE(state.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << state;
    expectPicturesNearHomeOnBlack(server, nameOf(GetParam()) + ".png");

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
    xdotool(server, {"key", "a"});  // keys do nothing, window manager or not
    switch (ending) {
        case Ending::closeKey:
            xdotool(server, {"key", "alt+F4"});
            break;
        case Ending::releaseOverTheWindow:
            xdotool(server, {"mousedown", "1"});
            ASSERT_TRUE(waitForScreenChanges(server, 2, 10s));
            ASSERT_TRUE(trio.running()) << "a press alone does nothing";
            xdotool(server, {"mouseup", "1"});
            break;
        case Ending::clickOnAPicture: {
            const std::vector<Found> box2 = findPicture(takeScreenshot(server), storedPicture(2), 300, 700, 0, 400, 0.75);
            ASSERT_EQ(box2.size(), 1u);
            xdotool(server, {"mousemove", std::to_string(box2[0].left + boxWidth / 2), std::to_string(box2[0].top + boxHeight / 2),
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
