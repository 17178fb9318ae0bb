#pragma once
// Real windows for tests: a private Xvfb, processes started on it, screenshots, and finding
// the program's pictures on a screenshot.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "forms/picture.hpp"

namespace window_test {

using namespace std::chrono_literals;

class Process {
public:
    // Starts argv[0] from PATH (or a path) with DISPLAY set to display; empty display unsets it.
    // Quiet sends its standard output to /dev/null.
    Process(const std::vector<std::string>& argv, const std::string& display, bool captureStderr = false,
            bool quiet = false);
    ~Process();  // kills it if it still runs
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The exit code (128 + signal for a signal) once it has ended within the timeout.
    std::optional<int> waitFor(std::chrono::milliseconds timeout);
    bool running();
    void signal(int signalNumber);
    std::string stderrText();  // with captureStderr, once it has ended
    pid_t pid() const { return pid_; }
    std::chrono::steady_clock::time_point startedAt() const { return startedAt_; }

private:
    pid_t pid_ = -1;
    std::chrono::steady_clock::time_point startedAt_ = std::chrono::steady_clock::now();
    std::optional<int> exitCode_;
    int stderrFd_ = -1;
};

// Runs a short command to its end and gives its exit code.
int runOn(const std::string& display, const std::vector<std::string>& argv);
// Runs a shell command line with DISPLAY set and gives what it printed.
std::string outputOn(const std::string& display, const std::string& commandLine);

class XServer {
public:
    XServer(int width, int height);  // Xvfb with a white root, so what a window leaves uncovered shows
    const std::string& display() const { return display_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void kill();

private:
    int width_;
    int height_;
    std::string display_;
    std::optional<Process> server_;
};

// A window manager with its panel, as users run them, from Debian's packages.
enum class DesktopKind { none, xfwm4WithXfcePanel, openboxWithTint2 };
std::string nameOf(DesktopKind kind);
inline void PrintTo(DesktopKind kind, std::ostream* out) { *out << nameOf(kind); }

struct Rectangle {
    int left, top, width, height;
};

class Desktop {
public:
    // Returns once the window manager runs and its panels are mapped; throws when they do not
    // come up in time.
    Desktop(const XServer& server, DesktopKind kind);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;
    DesktopKind kind() const { return kind_; }
    // Where the panels are mapped, on the screen or off it.
    const std::vector<Rectangle>& panels() const { return panels_; }

private:
    DesktopKind kind_;
    std::deque<Process> processes_;  // a Process stays where it was made
    std::vector<Rectangle> panels_;
    std::string busSocket_;
};

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    bool operator==(const Screenshot&) const = default;
};

Screenshot takeScreenshot(const XServer& server);
void savePng(const XServer& server, const std::string& path);

struct Found {
    int left;
    int top;
    double match;  // share of the visible sample pixels that are the picture's own
};

// Places where the picture shows at 1:1 with its top-left corner in the given range, at least
// minMatch of its sampled on-screen pixels exact, best first; of places closer than 100 pixels
// in both directions only the best one counts.
std::vector<Found> findPicture(const Screenshot& shot, const forms::Picture& picture, int xFrom, int xTo, int yFrom,
                               int yTo, double minMatch);

// The pictures the program carries, decoded as the program decodes them.
const forms::Picture& storedPicture(int index);

inline constexpr int boxWidth = 205;
inline constexpr int boxHeight = 239;

// Pixels outside the given boxes (205 x 239 from where each picture was found) not black.
int strayPixels(const Screenshot& shot, const std::vector<Found>& boxes);

// The first frame that shows the pictures, once one comes within the timeout, and where each own
// picture lies in it: within 60 pixels of its home, where it starts and stays for the first ten
// passes whatever the speeds. Empty when one of them is not there.
struct PicturesNearHome {
    Screenshot shot;
    std::vector<Found> boxes;  // by index
};
std::optional<PicturesNearHome> firstFramePicturesNearHome(const XServer& server, std::chrono::milliseconds timeout);

// Where picture box 1 is. It comes first in the stored layout, so it lies on top of the others
// and always shows whole.
std::optional<Found> findTopPicture(const Screenshot& shot);

// A place on the top picture once it has risen to y = 60 or above: it stays under the pointer
// for 15 passes at least, and it lies above the home row, so that every box has left it at the
// latest when the gathering sequence glides them home.
std::optional<std::pair<int, int>> placeOnTheRisenTopPicture(const XServer& server, std::chrono::milliseconds timeout);

// Within this many pixels of a box the screen is never all black. Inside a box black shows only in
// a margin, the box's own or an overlapping one's, right of and below a picture (and the pictures
// hold no black pixel), so however three boxes overlap a picture's pixel lies within 6 pixels to
// the left and 3 above. And a box that its reflection pulls back from the bounce area's edge moves
// up to 6 pixels between its repaint and the next event pump.
inline constexpr int boxClearance = 12;

// True when every pixel within boxClearance of (x, y) is black: at the next event pump no box
// lies under (x, y), whichever pictures overlap elsewhere.
bool clearOfBoxes(const Screenshot& shot, int x, int y);

// The waits below end before the first gathering sequence can start, 30 seconds after the
// program: its glide home jumps boxes by up to 20 pixels without a repaint, and its slide and
// spread repaint without pumping events, which boxClearance and the frame counts do not allow for.
std::chrono::steady_clock::time_point beforeFirstGathering(const Process& program);

// Waits for three different frames in a row clear of every box at (x, y): between the first
// and the last the program has pumped its events with the form under the pointer (under wine one
// step can reach the screen as two frames, the moved box first and then the whole form). Gives up
// once the program has ended, or at beforeFirstGathering.
bool waitUntilClearOf(const XServer& server, int x, int y, Process& program);

// A place on black at the start, 15 pixels above box 0: whatever the speeds, within the first 85
// passes a picture lies over it for 10 passes in a row and then leaves it clear for 20.
inline constexpr int passedOverX = 140;
inline constexpr int passedOverY = 145;

// Watches a resting pointer at (x, y) for at least `rest`, and on until a picture has come over
// it and then left it as waitUntilClearOf tells, or the program has ended, or
// beforeFirstGathering. A picture shown at (x, y), inside the bounce area, lies there at the next
// event pump too: a reflection only moves a box that has passed the area's edge, back inwards.
struct PassingPictures {
    bool cameOver = false;
    bool leftAgain = false;
};
PassingPictures watchPicturesPass(const XServer& server, int x, int y, Process& program, std::chrono::milliseconds rest);

// Waits until the desktop's panels show beyond the bounce area and its overshoot: a hundred of
// their pixels there at least are not black.
bool waitForPanelsShown(const XServer& server, const Desktop& desktop, std::chrono::milliseconds timeout);

// Asks every 20 ms until the condition holds, or the timeout has passed; says whether it held.
bool pollUntil(std::chrono::milliseconds timeout, const std::function<bool()>& condition);

// Waits for a window of that title to be mapped.
bool waitForWindow(const XServer& server, const std::string& title, std::chrono::milliseconds timeout);
// Waits until the screen has changed `changes` times, which shows the program has gone on.
bool waitForScreenChanges(const XServer& server, int changes, std::chrono::milliseconds timeout);

}  // namespace window_test
