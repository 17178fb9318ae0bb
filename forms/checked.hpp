#pragma once
// Arithmetic and local arrays that raise the run-time error where the form's own values would
// overflow or leave their bounds, instead of going on with a wrong value.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "forms/program_end.hpp"

namespace forms {

inline std::int16_t add16(std::int16_t a, std::int16_t b) {
    const int sum = int{a} + int{b};
    if (sum < std::numeric_limits<std::int16_t>::min() || sum > std::numeric_limits<std::int16_t>::max())
        raiseRuntimeError("Overflow");
    return static_cast<std::int16_t>(sum);
}

inline std::int16_t negate16(std::int16_t a) {
    if (a == std::numeric_limits<std::int16_t>::min()) raiseRuntimeError("Overflow");
    return static_cast<std::int16_t>(-a);
}

// A handler's local array with indexes 0 to N - 1, reached as array(i) like the form's
// control arrays; an index outside the bounds raises the run-time error.
template <typename T, std::size_t N>
class LocalArray {
public:
    T& operator()(int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= N) raiseRuntimeError("Subscript out of range");
        return elements_[static_cast<std::size_t>(index)];
    }

private:
    std::array<T, N> elements_{};
};

}  // namespace forms
