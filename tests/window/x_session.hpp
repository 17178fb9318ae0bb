#pragma once
// Real windows for tests: a private Xvfb, processes started on it, screenshots, and finding
// the program's pictures on a screenshot.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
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

private:
    pid_t pid_ = -1;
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
    bool contains(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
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

// True when all three own pictures show on the shot and none of them covers (x, y); false too
// when one is hidden, as behind another, so nothing is known of it.
bool clearOfPictures(const Screenshot& shot, int x, int y);
// Waits for two different frames in a row with every picture clear of (x, y): between them the
// program has pumped its events with the form under the pointer. Gives up once it has ended.
bool waitUntilClearOf(const XServer& server, int x, int y, Process& program, std::chrono::milliseconds timeout);

// Watches a resting pointer at (x, y) for at least `rest`, and on until a picture has come over
// it and left it again, or `timeout` has passed, or the program has ended.
struct PassingPictures {
    bool cameOver = false;
    bool leftAgain = false;
};
PassingPictures watchPicturesPass(const XServer& server, int x, int y, Process& program, std::chrono::milliseconds rest,
                                  std::chrono::milliseconds timeout);

// Waits until the desktop's panels show beyond the bounce area and its overshoot: a hundred of
// their pixels there at least are not black.
bool waitForPanelsShown(const XServer& server, const Desktop& desktop, std::chrono::milliseconds timeout);

// Waits for a window of that title to be mapped.
bool waitForWindow(const XServer& server, const std::string& title, std::chrono::milliseconds timeout);
// Waits until the screen has changed `changes` times, which shows the program has gone on.
bool waitForScreenChanges(const XServer& server, int changes, std::chrono::milliseconds timeout);

}  // namespace window_test
