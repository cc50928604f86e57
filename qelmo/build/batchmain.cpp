// qelmo-batch: carries out the batch file of the program runner's capture
// mode (see capturebatch.h), in the console window the runner opened for it.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/process.h"
#include "platform/text.h"
#include "qelmo/build/capturebatch.h"

int main(int argc, char** argv) {
    using namespace qelmo;
    if (argc != 2) {
        std::cout << kBatchUsage << std::endl;
        return 2;
    }
    std::vector<std::string> lines;
    std::string error;
    if (!platform::text::readLines(argv[1], lines, error)) {
        std::cout << kBatchCannotRead << argv[1] << std::endl;
        return 1;
    }
    BatchActions actions;
    actions.Print = [](const std::string& text) { std::cout << text << std::endl; };
    actions.Pause = [] {
        std::cout << kBatchPause << std::flush;
        std::getchar();
        std::cout << std::endl;
    };
    // Names of the command interpreter have no case: "path" is PATH.
    actions.SetVariable = [](std::string name, const std::string& value) {
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (value.empty()) ::unsetenv(name.c_str());
        else ::setenv(name.c_str(), value.c_str(), 1);
    };
    actions.Run = [](const std::vector<std::string>& args, const std::string& output, std::string& why) {
        platform::ProcessSetup setup;
        setup.argv = args;
        setup.output = output.empty() ? platform::OutputMode::Inherit : platform::OutputMode::File;
        setup.outputFile = output;
        setup.ownProcessGroup = false;  // ended with the batch when the run is cancelled
        platform::ChildProcess child;
        if (!child.start(setup, why)) return false;
        child.wait();
        return true;
    };
    return RunBatchLines(lines, actions) ? 0 : 1;
}
