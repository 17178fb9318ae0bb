#pragma once
// The gathering's pause: held by counting, never by a clock.

#include <cstdint>

namespace screen_animation {

// Counts from 1 to steps; every step runs, whatever the optimiser would like.
void countPause(std::int32_t steps);

}  // namespace screen_animation
