#include "screen_animation/pause.hpp"

namespace screen_animation {

void countPause(std::int32_t steps) {
    // A volatile counter is read and written at every step, so the loop cannot be folded.
    volatile std::int32_t step = 1;
    while (step <= steps) {
        const std::int32_t next = step + 1;
        step = next;
    }
}

}  // namespace screen_animation
