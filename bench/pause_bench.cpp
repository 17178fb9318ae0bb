// The gathering's pause really counts: 10,000,000 steps against 1,000,000 in one run.

#include <chrono>
#include <cstdio>

#include "median.hpp"
#include "screen_animation/pause.hpp"

namespace {

// The steady clock cannot be set back or forward during a run, so a change of the system time does
// not distort the result.
double secondsFor(std::int32_t steps) {
    const auto start = std::chrono::steady_clock::now();
    screen_animation::countPause(steps);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    std::vector<double> tenMillion;
    std::vector<double> oneMillion;
    for (int round = 0; round < 21; ++round) {  // interleaved, so drift hits both alike
        oneMillion.push_back(secondsFor(1'000'000));
        tenMillion.push_back(secondsFor(10'000'000));
    }
    // A pause that really counts takes time in proportion to its steps, giving a ratio near 10; a
    // loop that the compiler had removed would give no such growth.
    const double big = median(tenMillion);
    const double small = median(oneMillion);
    std::printf("pause 10,000,000 steps: median %.2f ms\n", big * 1e3);
    std::printf("pause  1,000,000 steps: median %.2f ms\n", small * 1e3);
    std::printf("ratio: %.2f (21 rounds each)\n", big / small);
}
