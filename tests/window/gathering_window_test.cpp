// trio in a real window through two gathering sequences, 30 seconds apart.

#include <gtest/gtest.h>

#include <string>

#include "assets/form1_layout.hpp"
#include "x_session.hpp"

namespace window_test {
namespace {

// The ratio is taken over the samples of a picture that lie on the screen, so a box partly hidden
// by another still counts while at least three quarters of them show.
constexpr double minMatch = 0.75;

// From the end of the glide home to the restore the boxes stand on the home row's line, top 160,
// with the gathering picture: well apart for the slide's first steps and the spread's last 15.
bool allGathering(const Screenshot& shot) {
    return findPicture(shot, storedPicture(assets::gatheringPictureIndex), -10, 600, 150, 170, minMatch).size() == 3;
}

// Right after the restore each box stands where the spread left it, with its own picture back;
// for 5 passes at least each stays within 40 pixels of there, three quarters of it shown.
bool allOwnPictures(const Screenshot& shot) {
    constexpr int spreadLeft[] = {48, 548, 298};
    constexpr int near = 40;
    for (int i = 0; i < 3; ++i)
        if (findPicture(shot, storedPicture(i), spreadLeft[i] - near, spreadLeft[i] + near, 160 - near, 160 + near, minMatch)
                .size() != 1)
            return false;
    return true;
}

// Takes screenshots until one satisfies the condition.
template <typename Condition>
bool seenWithin(const XServer& server, std::chrono::seconds timeout, Condition condition, const std::string& png) {
    // The time is checked only before a screenshot, so the last one may finish after the deadline.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline)
        if (condition(takeScreenshot(server))) {
            // This captures the screen anew, so the PNG can show a slightly later moment than the
            // screenshot that passed.
            savePng(server, png);
            return true;
        }
    return false;
}

TEST(Gathering, EveryThirtySecondsAllShowTheGatheringPictureThenTheirOwnAgain) {
    XServer server(1024, 768);
    ASSERT_EQ(runOn(server.display(), {"xdotool", "mousemove", "900", "700"}), 0);
    Process trio({TRIO_EXE}, server.display());
    ASSERT_TRUE(waitForWindow(server, "Form1", 10s));
    for (int sequence = 1; sequence <= 2; ++sequence) {
        const std::string name = "gathering-" + std::to_string(sequence);
        ASSERT_TRUE(seenWithin(server, 45s, allGathering, name + ".png"))
            << "sequence " << sequence << ": no screenshot showed three boxes with the gathering picture";
        ASSERT_TRUE(seenWithin(server, 20s, allOwnPictures, name + "-after.png"))
            << "sequence " << sequence << ": the boxes did not get their own pictures back";
        ASSERT_TRUE(trio.running());
    }
}

}  // namespace
}  // namespace window_test
