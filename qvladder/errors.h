// The two ways a qvladder run leaves the code that is compiling: a recoverable
// error unwinds to the innermost recovery point, every fatal or usage error
// unwinds to main with the exit code.
#pragma once

namespace qvladder {

// Thrown by ReportFatal, ReportFatalAtNextLine and the usage and option
// errors; main turns it into the process exit code.
struct ExitRequest {
    int code = 1;
};

// Thrown by ReportError after the line was printed, counted and the token
// cursor moved to the next line; caught by the recovery points.
struct RecoverableError {};

// Runs one compiled unit under its own recovery point: false when a
// recoverable error abandoned it (the caller goes on with the next line).
template <class F>
bool WithRecovery(F&& unit) {
    try {
        unit();
        return true;
    } catch (const RecoverableError&) {
        return false;
    }
}

}  // namespace qvladder
