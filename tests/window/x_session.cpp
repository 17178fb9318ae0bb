/*
 * Runs programs against a private Xvfb screen and reads back what that screen shows. Process
 * starts a child and reaps it; XServer and Desktop hold their children as Process objects, so
 * destroying them ends those children too. An XServer comes first, because its display string is
 * what the other programs, searches and screenshots connect with. Screenshots hold opaque
 * 0xFFRRGGBB pixels, in which findPicture looks for the stored pictures, and other checks take any
 * pixel but 0xFF000000 as covered. The waits poll against a steady-clock deadline and report a
 * timeout in their result, while a failed set-up throws.
 */
#include "x_session.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "assets/form1_layout.hpp"

// POSIX leaves it to the program to declare this variable; no header has to.
extern char** environ;

namespace window_test {

namespace {

// Drops the caller's DISPLAY and WAYLAND_DISPLAY so that a child cannot land on the desktop the
// tests are run from. With an empty display the child gets no DISPLAY at all.
std::vector<std::string> environmentWith(const std::string& display) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "DISPLAY=", 8) != 0 && std::strncmp(*entry, "WAYLAND_DISPLAY=", 16) != 0)
            env.emplace_back(*entry);
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    return env;
}

// The result points into the given strings, so they must outlive it and stay unchanged. The
// closing null is what ends an argv or envp array.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

// The child gets argv and an environment made for the display. quiet sends only its standard
// output to /dev/null; captureStderr keeps the read end of a pipe for stderrText. Throws if the
// program cannot be started.
Process::Process(const std::vector<std::string>& argv, const std::string& display, bool captureStderr,
                 bool quiet) {
    std::vector<std::string> args = argv;
    std::vector<std::string> env = environmentWith(display);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    int pipeFds[2] = {-1, -1};
    if (captureStderr) {
        if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    }
    // The two pointer arrays are temporaries that live until this call returns, which is long
    // enough, as the child has its own copy by then. The error comes as the return value, not
    // through errno.
    const int error = posix_spawnp(&pid_, args[0].c_str(), &actions, nullptr, pointers(args).data(), pointers(env).data());
    posix_spawn_file_actions_destroy(&actions);
    if (captureStderr) {
        // The parent's write end has to go, or a read in stderrText would never meet the end of
        // the file after the child has ended.
        close(pipeFds[1]);
        stderrFd_ = pipeFds[0];
    }
    if (error != 0) throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(error));
}

// A child still running is killed and then waited for, so it neither outlives the object nor stays
// behind as a zombie.
Process::~Process() {
    if (running()) {
        ::kill(pid_, SIGKILL);
        waitFor(5s);
    }
    if (stderrFd_ >= 0) close(stderrFd_);
}

// Gives the exit code, or nothing if the child still runs at the deadline. A child ended by a
// signal gives 128 plus its number, so SIGKILL (9) gives 137. The code is kept in exitCode_,
// because a child can be reaped only once; later calls answer from it without asking the system.
std::optional<int> Process::waitFor(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!exitCode_) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        // Checked after waitpid, so even a timeout of zero takes one look at the child.
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(5ms);  // polling a condition, not pacing the test
    }
    return exitCode_;
}

// A zero timeout makes this a single look without blocking. It also reaps a child that has ended,
// which is why it is not const.
bool Process::running() { return !waitFor(0ms).has_value(); }

void Process::signal(int signalNumber) { ::kill(pid_, signalNumber); }

// Reads to the end of the pipe and so blocks while the child holds its standard error open: call
// it after waitFor has given a code. What has been read is gone from the pipe, so a second call
// does not return it again.
std::string Process::stderrText() {
    std::string text;
    char buffer[512];
    ssize_t n = 0;
    while (stderrFd_ >= 0 && (n = read(stderrFd_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// Gives the command's exit code, or -1 if it has not ended within 20 seconds; the Process
// destructor then kills it.
int runOn(const std::string& display, const std::vector<std::string>& argv) {
    Process process(argv, display, false, true);
    const std::optional<int> code = process.waitFor(20s);
    return code.value_or(-1);
}

// The shell applies the DISPLAY assignment to the first command of the line only, so later
// commands of a pipeline do not get it. The exit status is dropped: a command that fails shows
// only as missing output. There is no timeout.
std::string outputOn(const std::string& display, const std::string& commandLine) {
    const std::string command = "DISPLAY=" + display + " " + commandLine;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("popen");
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) text += buffer;
    return text;
}

std::string nameOf(DesktopKind kind) {
    switch (kind) {
        case DesktopKind::none: return "noWindowManager";
        case DesktopKind::xfwm4WithXfcePanel: return "xfwm4WithXfcePanel";
        case DesktopKind::openboxWithTint2: return "openboxWithTint2";
    }
    return "?";
}

namespace {

// The geometry of every mapped window of a class, from xdotool's shell variables.
std::vector<Rectangle> mappedWindows(const XServer& server, const std::string& windowClass) {
    const std::string text = outputOn(server.display(), "xdotool search --onlyvisible --class " + windowClass +
                                                            " getwindowgeometry --shell %@ 2>/dev/null");
    std::vector<Rectangle> windows;
    // Filled line by line and used when a SCREEN= line closes a window's record, so the X, Y,
    // WIDTH and HEIGHT lines have to come before that line.
    std::map<std::string, int> values;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
        if (line.rfind("SCREEN=", 0) == 0)
            windows.push_back({values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]});
    }
    return windows;
}

}  // namespace

// Returns only once a window manager has announced itself and a panel window is mapped, and throws
// if that takes over 30 seconds. Without a window manager it returns at once and panels_ stays
// empty.
Desktop::Desktop(const XServer& server, DesktopKind kind) : kind_(kind) {
    if (kind == DesktopKind::none) return;
    // Their complaints about a desktop without a session manager or sound go nowhere.
    const auto start = [&](const std::string& commandLine) {
        // With exec the shell turns into the program itself, so the pid held by Process is the
        // program's and a kill reaches it.
        processes_.emplace_back(std::vector<std::string>{"sh", "-c", "exec " + commandLine + " 2>/dev/null"},
                                server.display(), false, true);
    };
    std::string panelClass;
    if (kind == DesktopKind::xfwm4WithXfcePanel) {
        // Both keep their settings behind a session bus of their own, which ends with the desktop;
        // without the accessibility bridge no second bus comes up.
        busSocket_ = "/tmp/trio-test-bus-" + std::to_string(getpid()) + "-" + server.display().substr(1);
        // A socket left at this path would make the wait below end before the new bus has created
        // its own.
        std::remove(busSocket_.c_str());
        start("dbus-daemon --session --nofork --nopidfile --address=unix:path=" + busSocket_);
        // The window manager and the panel are given this address at their start, so the socket
        // should exist by then. Running out of time here is not an error in itself; the wait for
        // the panel further down decides.
        const auto busDeadline = std::chrono::steady_clock::now() + 10s;
        while (access(busSocket_.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < busDeadline)
            std::this_thread::sleep_for(10ms);
        const std::string session = "env NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS=unix:path=" + busSocket_ + " ";
        start(session + "xfwm4");
        start(session + "xfce4-panel");
        panelClass = "xfce4-panel";
    } else {
        start("openbox");
        start("tint2");
        panelClass = "tint2";
    }
    // Both signs are needed: the root window's property tells of the window manager, the mapped
    // windows of the panel. panels_ keeps the geometry from the pass that succeeds.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        const bool managed =
            outputOn(server.display(), "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
            std::string::npos;
        panels_ = mappedWindows(server, panelClass);
        if (managed && !panels_.empty()) return;
        std::this_thread::sleep_for(50ms);
    }
    throw std::runtime_error(nameOf(kind) + " did not come up");
}

// Removing from the back ends the programs in reverse order of their start, and each pop_back
// waits for its program before the next one goes.
Desktop::~Desktop() {
    // The panel and the window manager go before the bus they use.
    while (!processes_.empty()) processes_.pop_back();
    if (!busSocket_.empty()) std::remove(busSocket_.c_str());
}

// Xvfb picks a free display number itself and writes it to the pipe, so servers can run side by
// side: "99" and a newline become ":99". The root is white (-wr), so it stands out from a black
// window, and -noreset keeps the server from resetting when its last client, perhaps a screenshot,
// disconnects.
XServer::XServer(int width, int height) : width_(width), height_(height) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    // Only the read end is closed in the child; Xvfb has to inherit the write end, whose number is
    // on its command line.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                             "-noreset", "-wr", "-nolisten", "tcp"},
                    "");
    // Must come before the read loop: if Xvfb dies without writing, the loop then sees the end of
    // the file, and the empty number is reported as an error instead of a hang.
    close(fds[1]);
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    display_ = ":" + number;
}

// Ends the server while the object lives on, for tests of what a client does when its display goes
// away.
void XServer::kill() {
    server_->signal(SIGTERM);
    server_->waitFor(10s);
}

Screenshot takeScreenshot(const XServer& server) {
    // Read in this process: an image a few milliseconds old, so that short scenes are not missed.
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(server.display().c_str()), XCloseDisplay);
    if (!display) throw std::runtime_error("cannot open display " + server.display());
    const Window root = DefaultRootWindow(display.get());
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display.get(), root, &attributes) == 0) throw std::runtime_error("no root window");
    const auto destroy = [](XImage* image) { XDestroyImage(image); };
    const std::unique_ptr<XImage, decltype(destroy)> image(
        XGetImage(display.get(), root, 0, 0, static_cast<unsigned>(attributes.width),
                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap),
        destroy);
    // The loop below copies four bytes per pixel and takes them as 0xRRGGBB, which holds only for
    // this layout.
    if (!image || image->bits_per_pixel != 32 || image->red_mask != 0xFF0000 || image->green_mask != 0x00FF00 ||
        image->blue_mask != 0x0000FF)
        throw std::runtime_error("the screen is not 24-bit RGB");
    Screenshot shot;
    shot.width = image->width;
    shot.height = image->height;
    shot.pixels.resize(static_cast<std::size_t>(shot.width * shot.height));
    for (int y = 0; y < shot.height; ++y) {
        // Rows are bytes_per_line apart, which may be more than width * 4 because of padding.
        const char* row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
        for (int x = 0; x < shot.width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, row + x * 4, sizeof pixel);
            // The top byte carries no colour at this depth. Setting it to 0xFF lets pixels be
            // compared whole: 0x00123456 becomes 0xFF123456, and black is 0xFF000000.
            shot.pixels[static_cast<std::size_t>(y * shot.width + x)] = 0xFF000000u | (pixel & 0xFFFFFFu);
        }
    }
    return shot;
}

// The exit code is ignored, so a picture that could not be saved does not fail a test.
void savePng(const XServer& server, const std::string& path) {
    runOn(server.display(), {"import", "-window", "root", path});
}

// Tries each place with left in xFrom..xTo and top in yFrom..yTo, both ends included, and compares
// sampled pixels for exactly equal colours. Samples off the screen are left out, so a picture
// partly beyond an edge can still be found. The result is sorted by match, best first, and is
// empty if nothing reaches minMatch.
std::vector<Found> findPicture(const Screenshot& shot, const forms::Picture& picture, int xFrom, int xTo, int yFrom,
                               int yTo, double minMatch) {
    // A grid of samples, dense enough that a 1-pixel shift of the picture breaks most of them.
    struct Sample {
        int x, y;
        std::uint32_t colour;
    };
    std::vector<Sample> grid;
    for (int y = 3; y < picture.height(); y += 11)
        for (int x = 2; x < picture.width(); x += 9) grid.push_back({x, y, picture.pixel(x, y)});
    // Spread over the picture in any prefix, so the first samples already tell a likely place.
    std::vector<Sample> samples;
    // Takes samples 0, 37, 74 and so on, then 1, 38, 75, until each has been taken once.
    constexpr std::size_t stride = 37;
    for (std::size_t start = 0; start < stride; ++start)
        for (std::size_t k = start; k < grid.size(); k += stride) samples.push_back(grid[k]);
    // A search over the range used by findTopPicture tries 611 * 381 = 232,791 places, so most
    // must be given up early. After 32 samples, all visible, 15 matches end the try and 16 let it
    // go on.
    const std::size_t quickLook = 32;
    constexpr int apart = 100;
    std::vector<Found> found;
    for (int top = yFrom; top <= yTo; ++top)
        for (int left = xFrom; left <= xTo; ++left) {
            int visible = 0;
            int matching = 0;
            int missing = 0;
            for (std::size_t k = 0; k < samples.size(); ++k) {
                if (k == quickLook && visible >= 16 && matching * 2 < visible) break;
                const Sample& s = samples[k];
                const int x = left + s.x;
                const int y = top + s.y;
                if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
                ++visible;
                // A place is also given up once it has too many misses to reach minMatch. With 506
                // samples and 0.75 the limit is 126 + 1 = 127, so the 128th miss ends it.
                if (shot.at(x, y) == s.colour)
                    ++matching;
                else if (++missing > static_cast<int>(samples.size() * (1 - minMatch)) + 1)
                    break;
            }
            // A try that was broken off fails here as well, as long as minMatch is at least 0.5.
            // Fewer than 20 visible samples are too few to judge by.
            if (visible < 20 || matching < minMatch * visible) continue;
            found.push_back({left, top, static_cast<double>(matching) / visible});
        }
    // A near miss of a real place (a flat sky shifted a little still matches much) loses to it.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.match > b.match; });
    // Going from the best match down, a place is kept unless a better one lies less than 100
    // pixels away both across and down.
    std::vector<Found> best;
    for (const Found& f : found)
        if (std::none_of(best.begin(), best.end(), [&](const Found& b) {
                return std::abs(b.left - f.left) < apart && std::abs(b.top - f.top) < apart;
            }))
            best.push_back(f);
    return best;
}

// Each picture is built on first use and then kept. The reference stays good, since a std::map
// does not move its elements when others are added.
const forms::Picture& storedPicture(int index) {
    static std::map<int, forms::Picture> pictures;
    auto it = pictures.find(index);
    if (it == pictures.end())
        it = pictures.emplace(index, forms::Picture(index, assets::storedForm1().pictures[static_cast<std::size_t>(index)])).first;
    return it->second;
}

// Counts the pixels that are not black and lie in no box. A box's right and bottom edges are
// exclusive.
int strayPixels(const Screenshot& shot, const std::vector<Found>& boxes) {
    int stray = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const bool inBox = std::any_of(boxes.begin(), boxes.end(), [&](const Found& b) {
                return x >= b.left && x < b.left + boxWidth && y >= b.top && y < b.top + boxHeight;
            });
            if (!inBox && shot.at(x, y) != 0xFF000000u) ++stray;
        }
    return stray;
}

// The three pictures are sought in one and the same screenshot, since they move between frames.
// Gives nothing if no frame came in time or if a picture is not found exactly once; boxes are in
// the order of the picture indices.
std::optional<PicturesNearHome> firstFramePicturesNearHome(const XServer& server, std::chrono::milliseconds timeout) {
    constexpr int homeLeft[] = {24, 236, 448};
    constexpr int homeTop = 160;
    constexpr int near = 60;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::optional<Screenshot> first;
    // The top picture shows from the first frame on, wherever the boxes are.
    while (!first && std::chrono::steady_clock::now() < deadline) {
        Screenshot shot = takeScreenshot(server);
        if (findTopPicture(shot)) first = std::move(shot);
    }
    if (!first) return std::nullopt;
    PicturesNearHome home{std::move(*first), {}};
    for (int i = 0; i < 3; ++i) {
        // Picture 0, for instance, is sought with left from -36 to 84 and top from 100 to 220. The
        // 0.75 leaves room for a picture partly covered by another.
        const std::vector<Found> found = findPicture(home.shot, storedPicture(i), homeLeft[i] - near, homeLeft[i] + near,
                                                     homeTop - near, homeTop + near, 0.75);
        if (found.size() != 1) return std::nullopt;
        home.boxes.push_back(found[0]);
    }
    return home;
}

// Gives nothing when the picture is found at more than one place, so a caller never acts on a
// doubtful one.
std::optional<Found> findTopPicture(const Screenshot& shot) {
    const std::vector<Found> found = findPicture(shot, storedPicture(1), -10, 600, -10, 370, 0.75);
    if (found.size() != 1) return std::nullopt;
    return found[0];
}

std::optional<std::pair<int, int>> placeOnTheRisenTopPicture(const XServer& server, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::optional<Found> top = findTopPicture(takeScreenshot(server));
        // At 60 or less the picture is at least 100 pixels above the home row's 160. The place
        // returned lies 90 below its top, so at 150 at most, still above that row.
        if (top && top->top <= 60) return std::pair{top->left + boxWidth / 2, top->top + 90};
    }
    return std::nullopt;
}

// Looks at a square reaching boxClearance pixels to each side of the point, not just at the point
// itself. Parts of the square off the screen count as clear.
bool clearOfBoxes(const Screenshot& shot, int x, int y) {
    for (int row = y - boxClearance; row <= y + boxClearance; ++row)
        for (int column = x - boxClearance; column <= x + boxClearance; ++column)
            if (column >= 0 && row >= 0 && column < shot.width && row < shot.height &&
                shot.at(column, row) != 0xFF000000u)
                return false;
    return true;
}

// Counted from the program's start and not from the call, so time spent before a wait shortens
// that wait.
std::chrono::steady_clock::time_point beforeFirstGathering(const Process& program) { return program.startedAt() + 25s; }

namespace {

// Frames in a row clear of every box at one place, each different from the one before.
class ClearFrames {
public:
    ClearFrames(int x, int y) : x_(x), y_(y) {}
    // True once three have been seen.
    bool add(Screenshot shot) {
        // Screenshots can come faster than the program draws, so an unchanged one is not counted
        // again. Clear frames A, A, B, then a covered one, then C, D, E give counts 1, 1, 2, 0, 1,
        // 2, 3, and E is the first to return true.
        if (!clearOfBoxes(shot, x_, y_)) {
            count_ = 0;
            last_ = {};
        } else if (!(shot == last_)) {
            ++count_;
            last_ = std::move(shot);
        }
        return count_ >= 3;
    }

private:
    int x_;
    int y_;
    int count_ = 0;
    Screenshot last_;  // empty before the first clear frame
};

}  // namespace

// Gives false if the deadline passes or the program ends before three clear frames in a row have
// been seen.
bool waitUntilClearOf(const XServer& server, int x, int y, Process& program) {
    const auto deadline = beforeFirstGathering(program);
    ClearFrames clear(x, y);
    while (std::chrono::steady_clock::now() < deadline && program.running())
        if (clear.add(takeScreenshot(server))) return true;
    return false;
}

// Goes on until a picture has come and left and the rest time is over. If the program ends or the
// deadline passes first, the flags tell what had been seen by then.
PassingPictures watchPicturesPass(const XServer& server, int x, int y, Process& program, std::chrono::milliseconds rest) {
    const auto restEnds = std::chrono::steady_clock::now() + rest;
    const auto deadline = beforeFirstGathering(program);
    PassingPictures seen;
    ClearFrames clear(x, y);
    while (std::chrono::steady_clock::now() < deadline && program.running()) {
        Screenshot shot = takeScreenshot(server);
        if (shot.at(x, y) != 0xFF000000u) seen.cameOver = true;
        // Clear frames count only after a picture has come over the point; otherwise those before
        // its arrival would pass for its leaving. This takes the screenshot away, so the pixel
        // test has to come first.
        if (seen.cameOver && !seen.leftAgain) seen.leftAgain = clear.add(std::move(shot));
        if (seen.leftAgain && std::chrono::steady_clock::now() >= restEnds) break;
    }
    return seen;
}

namespace {

// Counts panel pixels that are not black, clipped to the screen and only where x >= 806 or y >=
// 606. A panel 30 high at y 738 counts over its full width, one along the top edge only from x 806
// on.
int panelPixelsShown(const Desktop& desktop, const Screenshot& shot) {
    int shown = 0;
    for (const Rectangle& panel : desktop.panels())
        for (int y = std::max(panel.top, 0); y < std::min(panel.top + panel.height, shot.height); ++y)
            for (int x = std::max(panel.left, 0); x < std::min(panel.left + panel.width, shot.width); ++x)
                if ((x >= 806 || y >= 606) && shot.at(x, y) != 0xFF000000u) ++shown;
    return shown;
}

}  // namespace

bool waitForPanelsShown(const XServer& server, const Desktop& desktop, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline)
        if (panelPixelsShown(desktop, takeScreenshot(server)) >= 100) return true;
    return false;
}

// The condition is tried about every 20 ms and is not interrupted, so a slow one can make the wait
// outlast its timeout. With a zero timeout it may not be tried at all.
bool pollUntil(std::chrono::milliseconds timeout, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

bool waitForWindow(const XServer& server, const std::string& title, std::chrono::milliseconds timeout) {
    // A search that races with another window's end fails, and is tried again.
    return pollUntil(timeout, [&] {
        // The title is handed over as the shell's $0, so the shell does not parse it. The ^ and $
        // ask for the whole name, but xdotool still reads the title as a regular expression.
        return runOn(server.display(), {"sh", "-c", "exec xdotool search --onlyvisible --name \"^$0$\" 2>/dev/null", title}) == 0;
    });
}

// Waits until the screen has been seen to change the given number of times, each against the last
// differing screenshot. Several redraws between two screenshots count as one, so the program may
// have drawn more frames than were counted.
bool waitForScreenChanges(const XServer& server, int changes, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    Screenshot last = takeScreenshot(server);
    while (changes > 0 && std::chrono::steady_clock::now() < deadline) {
        Screenshot next = takeScreenshot(server);
        if (!(next == last)) {
            --changes;
            last = std::move(next);
        }
    }
    return changes == 0;
}

}  // namespace window_test
