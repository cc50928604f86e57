#include "qvladder/runprocess.h"

#include <cstring>

#include "qvladder/compiler.h"
#include "platform/process.h"

namespace qvladder {

int RunProcess(Compiler& c, const std::vector<std::string>& argv) {
    // The child writes into the same standard output: what qvladder printed
    // so far must come first.
    c.console.flush();
    platform::ProcessSetup setup;
    setup.argv = argv;
    setup.output = platform::OutputMode::Inherit;
    // The assembler and linker stay in qvladder's process group, so that a
    // cancelled build (which ends that group) ends them too.
    setup.ownProcessGroup = false;
    // A signal that ends qvladder ends the tool first.
    setup.endedWithCaller = true;
    std::string error;
    platform::ChildProcess child;
    if (!child.start(setup, error)) {
        std::string line;
        for (const std::string& a : argv) line += (line.empty() ? "" : " ") + platform::quoteWindowsArgument(a);
        const int number = child.startError();
        PrintMessage(c.console, kMsgCannotExecute, line.c_str());
        PrintMessage(c.console, kMsgSystemError, number, std::strerror(number));
        c.console.flush();
        return 127;
    }
    return child.wait();
}

}  // namespace qvladder
