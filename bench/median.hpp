/*
 * Sorts its own copy, so the caller's samples keep their order.
 */
#pragma once
// Medians of repeated measurements.

#include <algorithm>
#include <vector>

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // Needs at least one value; 1, 2, 4, 8 give 3.
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
