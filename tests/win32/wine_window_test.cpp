// trio.exe in a real window under wine, on a private X server: the window covers the screen
// with the pictures on black, and the mouse, not the keyboard, ends the program. The helpers
// are the real-window tests' (tests/window); scripts/test-win32 keeps one wineserver running
// for all cases and names the program in TRIO_WIN32_EXE.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pe_file.hpp"
#include "x_session.hpp"

namespace window_test {
namespace {

// A black spot beyond the bounce area, where no picture ever comes.
constexpr int restX = 950;
constexpr int restY = 700;

// One X server for every case: the wineserver's desktop stays on the display it started on.
const XServer& server() {
    static XServer shared(1024, 768);
    return shared;
}

// Ends every wine process while the X server is still there, so that none reports a lost
// display.
class WineSession : public ::testing::Environment {
public:
    void TearDown() override { runOn("", {"wineserver", "-k"}); }
};
const auto* const wineSession = ::testing::AddGlobalTestEnvironment(new WineSession);

Process startTrio() { return Process({"wine", win32_test::trioExe()}, server().display()); }

void xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    ASSERT_EQ(runOn(server().display(), arguments), 0);
}

// Place and size of the window as the X server has it, from xdotool's shell variables; empty when
// the search raced with another window's end.
std::map<std::string, int> windowGeometry() {
    const std::string command = "DISPLAY=" + server().display() +
                                " xdotool search --onlyvisible --name '^Form1$' getwindowgeometry --shell 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::map<std::string, int> values;
    char name[32];
    int value = 0;
    while (std::fscanf(pipe.get(), " %31[A-Z]=%d", name, &value) == 2) values[name] = value;
    return values;
}

// Waits until the window lies at (0, 0) with the screen's size.
void expectWindowCoversTheScreen() {
    const auto place = [] {
        std::map<std::string, int> geometry = windowGeometry();
        return std::array{geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"]};
    };
    const std::array covering{0, 0, server().width(), server().height()};
    pollUntil(10s, [&] { return place() == covering; });
    EXPECT_EQ(place(), covering) << "left, top, width, height";
}

TEST(TrioUnderWine, CoversTheScreenWithThePicturesNearHomeOnBlack) {
    xdotool({"mousemove", std::to_string(restX), std::to_string(restY)});
    Process trio = startTrio();
    ASSERT_TRUE(waitForWindow(server(), "Form1", 60s));
    // Wine maps the window before its first frame reaches the X server. In the first frames the
    // pictures have moved only a little from their home row, 1:1.
    const std::optional<PicturesNearHome> home = firstFramePicturesNearHome(server(), 10s);
    ASSERT_TRUE(home) << "the first frame did not show the three pictures near their home row";
    savePng(server(), "wine-screen.png");
    expectWindowCoversTheScreen();
    // Everything else is black: the white root shows nowhere.
    EXPECT_EQ(strayPixels(home->shot, home->boxes), 0) << "pixels outside the pictures that are not black";
    EXPECT_TRUE(waitForScreenChanges(server(), 1, 10s)) << "the pictures move";
    EXPECT_TRUE(trio.running());
}

using Actions = std::vector<std::vector<std::string>>;  // xdotool commands

struct InputCase {
    const char* name;
    Actions input;    // once the first pointer report has been taken
    bool endsIt;      // at once; otherwise the program goes on...
    Actions thenEnd;  // ...until this
    int exitCode;
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class InputUnderWine : public ::testing::TestWithParam<InputCase> {};

// The pointer rests on a black spot beyond the bounce area from before the window appears.
TEST_P(InputUnderWine, EndsTheProgramOnlyAsTheMouseRulesSay) {
    const InputCase& c = GetParam();
    xdotool({"mousemove", std::to_string(restX), std::to_string(restY)});
    Process trio = startTrio();
    ASSERT_TRUE(waitForWindow(server(), "Form1", 60s));
    ASSERT_TRUE(waitForScreenChanges(server(), 2, 10s)) << "the first report has been taken";
    ASSERT_TRUE(trio.running());
    for (const auto& action : c.input) xdotool(action);
    if (!c.endsIt) {
        EXPECT_TRUE(waitForScreenChanges(server(), 2, 10s)) << "it went on after the input";
        ASSERT_TRUE(trio.running());
        for (const auto& action : c.thenEnd) xdotool(action);
    }
    EXPECT_EQ(trio.waitFor(10s), std::optional<int>(c.exitCode));
}

const std::vector<std::string> onePixelMove{"mousemove", std::to_string(restX + 1), std::to_string(restY)};

INSTANTIATE_TEST_SUITE_P(Cases, InputUnderWine,
                         ::testing::Values(InputCase{"restingPointer", {}, false, {onePixelMove}, 0},
                                           InputCase{"onePixelMove", {onePixelMove}, true, {}, 0},
                                           InputCase{"keyPress", {{"key", "a"}}, false, {onePixelMove}, 0},
                                           InputCase{"buttonPressAlone", {{"mousedown", "1"}}, false, {{"mouseup", "1"}}, 0},
                                           InputCase{"buttonClick", {{"click", "1"}}, true, {}, 0}),
                         [](const ::testing::TestParamInfo<InputCase>& info) { return info.param.name; });

void movePointer(int x, int y) { xdotool({"mousemove", std::to_string(x), std::to_string(y)}); }

// A pointer resting on a picture when the window appears is taken as the first place seen once
// the picture has left it, so the smallest move afterwards ends the program.
struct RestCase {
    const char* name;
    int x;
    int y;
};

void PrintTo(const RestCase& c, std::ostream* out) { *out << c.name; }

class PointerRestingOnAPicture : public ::testing::TestWithParam<RestCase> {};

TEST_P(PointerRestingOnAPicture, IsTakenOnceThePictureHasLeftItSoAMoveThenEndsTheProgram) {
    const RestCase& c = GetParam();
    movePointer(c.x, c.y);
    Process trio = startTrio();
    ASSERT_TRUE(waitForWindow(server(), "Form1", 60s));
    ASSERT_TRUE(waitUntilClearOf(server(), c.x, c.y, trio)) << "the pictures did not leave the pointer";
    ASSERT_TRUE(trio.running());
    movePointer(c.x + 1, c.y);
    EXPECT_EQ(trio.waitFor(30s), std::optional<int>(0)) << "a box that comes over the new place only puts the end off";
}

// Whatever the speeds, both places are left clear of every box for 30 frames in a row within the
// first 55 passes.
INSTANTIATE_TEST_SUITE_P(Cases, PointerRestingOnAPicture,
                         ::testing::Values(RestCase{"onPicture0", 100, 250},
                                           // Where wine's own pointer starts; inside picture 2.
                                           RestCase{"atTheScreenCentre", 512, 384}),
                         [](const ::testing::TestParamInfo<RestCase>& info) { return info.param.name; });

// The first place taken is on black; a picture that leaves the pointer after it was moved onto
// it shows the program a different place.
TEST(PointerUnderWine, MovedOntoAPictureEndsTheProgramOnceThePictureHasLeftIt) {
    movePointer(restX, restY);
    Process trio = startTrio();
    ASSERT_TRUE(waitForWindow(server(), "Form1", 60s));
    ASSERT_TRUE(waitForScreenChanges(server(), 2, 10s)) << "the first report has been taken";
    ASSERT_TRUE(trio.running());
    const std::optional<std::pair<int, int>> place = placeOnTheRisenTopPicture(server(), 20s);
    ASSERT_TRUE(place) << "the top picture did not rise above the home row";
    movePointer(place->first, place->second);
    EXPECT_TRUE(waitForScreenChanges(server(), 2, 10s)) << "it went on";
    EXPECT_TRUE(trio.running()) << "moving over a picture does nothing";
    EXPECT_EQ(trio.waitFor(60s), std::optional<int>(0)) << "it ends once the pictures have left the pointer";
}

// A pointer that rests where the pictures pass is reported again each time one has moved, always
// at the place first taken: that ends nothing.
TEST(PointerUnderWine, RestingWherePicturesPassLetsTheProgramRunOn) {
    movePointer(passedOverX, passedOverY);
    Process trio = startTrio();
    ASSERT_TRUE(waitForWindow(server(), "Form1", 60s));
    const PassingPictures seen = watchPicturesPass(server(), passedOverX, passedOverY, trio, 8s);
    EXPECT_TRUE(seen.cameOver) << "a picture came over the pointer";
    EXPECT_TRUE(seen.leftAgain) << "and left it again";
    EXPECT_TRUE(waitForScreenChanges(server(), 3, 10s)) << "it went on";
    EXPECT_TRUE(trio.running());
}

// On a desktop with a window manager and its panel the window covers the panel too. Last in
// this file: the window manager stays on the shared X server only while this case runs.
TEST(TrioUnderWine, OnADesktopCoversThePanelAndOnlyTheMouseEndsTheProgram) {
    Desktop desktop(server(), DesktopKind::xfwm4WithXfcePanel);
    movePointer(restX, restY);
    ASSERT_TRUE(waitForPanelsShown(server(), desktop, 20s)) << "the panel is drawn";
    Process trio = startTrio();
    ASSERT_TRUE(waitForWindow(server(), "Form1", 60s));
    expectWindowCoversTheScreen();
    const std::optional<PicturesNearHome> home = firstFramePicturesNearHome(server(), 10s);
    ASSERT_TRUE(home) << "the first frame did not show the three pictures near their home row";
    savePng(server(), "wine-desktop.png");
    EXPECT_EQ(strayPixels(home->shot, home->boxes), 0) << "pixels outside the pictures that are not black: the panel shows";
    ASSERT_TRUE(waitForScreenChanges(server(), 3, 10s));
    ASSERT_TRUE(trio.running()) << "a resting pointer keeps it running";
    movePointer(restX + 1, restY);
    EXPECT_EQ(trio.waitFor(10s), std::optional<int>(0));
}

}  // namespace
}  // namespace window_test
