/*
 * Passes the command line, program name included, to one compiler run and returns its result
 * through console_end.
 */
#include <string>
#include <vector>

#include "qvladder/compiler.h"
#include "qvladder/driver.h"
#include "qvladder/messages.h"
#include "platform/tempfile.h"
#include "tarnrt/diag.h"

int main(int argc, char** argv) {
    // Comes before the run, so that an interrupt during it finds the handler in place.
    platform::tempfile::installSignalCleanup(1, qvladder::MessageString(qvladder::kMsgInterrupted));
    std::vector<std::string> args(argv, argv + argc);
    qvladder::Compiler compiler;
    return tarnrt::console_end("QV-Ladder", qvladder::RunCompiler(compiler, std::move(args)), 1);
}
