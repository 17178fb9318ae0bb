#pragma once
// How a run ends: program end, a close request or a run-time error.

#include <string>

namespace forms {

// Thrown to leave the program at once from any depth of nested handlers; only runProgram
// catches it, so nothing of a handler or of the loops beneath it runs afterwards.
struct ProgramEnd {
    int exitCode = 0;
    std::string error;  // empty for a normal end; otherwise the run-time error's report
};

// The run-time error: reported by the platform, then the program ends with a non-zero code.
[[noreturn]] inline void raiseRuntimeError(std::string report) {
    throw ProgramEnd{1, std::move(report)};
}

}  // namespace forms
