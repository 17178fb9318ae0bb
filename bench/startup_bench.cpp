// Whole-process start-up to the first frame, and peak memory: trio against the bare program,
// alternated over repeated runs. Usage: startup_bench <trio_first_frame> <bare_first_frame>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "median.hpp"

// POSIX leaves the declaration of environ to the program. Passing it on gives the child the same
// display settings as this process.
extern char** environ;

namespace {

// Negative values mark a run that could not be started or did not exit with code 0.
struct Run {
    double seconds;
    double peakMegabytes;
};

// The time runs from before the spawn until the child has been reaped, so it includes process
// creation and shutdown. wait4 reports the usage of this one child, which keeps the peaks of
// earlier runs out of the figure.
Run runOnce(char* program) {
    char* argv[] = {program, nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) return {-1, -1};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1, -1};
    // Linux gives ru_maxrss in kilobytes, so 51,200 becomes 50 MB.
    return {seconds, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::vector<double> trioTime, bareTime, trioMemory, bareMemory;
    for (int round = 0; round < 21; ++round) {
        const Run trio = runOnce(argv[1]);
        const Run bare = runOnce(argv[2]);
        // One failed run abandons the whole measurement, so no -1 enters a median.
        if (trio.seconds < 0 || bare.seconds < 0) {
            std::fprintf(stderr, "startup_bench: a run failed\n");
            return 1;
        }
        trioTime.push_back(trio.seconds);
        bareTime.push_back(bare.seconds);
        trioMemory.push_back(trio.peakMegabytes);
        bareMemory.push_back(bare.peakMegabytes);
    }
    std::printf("start-up to first frame: trio median %.1f ms, bare median %.1f ms, ratio %.3f (21 runs each)\n",
                median(trioTime) * 1e3, median(bareTime) * 1e3, median(trioTime) / median(bareTime));
    std::printf("peak memory: trio median %.1f MB, bare median %.1f MB, difference %.1f MB\n", median(trioMemory),
                median(bareMemory), median(trioMemory) - median(bareMemory));
}
