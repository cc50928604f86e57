// The program entry: the version switch, the application title, the main
// window, the message loop, and the exit code of a start that failed.
#pragma once

#include <string>
#include <vector>

namespace qelmo {

class MessageBoxService;

// When the command line is the version switch, shows the version box through
// `messages` and returns true: the program then ends with exit code 0.
bool ShowVersionWhenAsked(const std::vector<std::string>& args, MessageBoxService& messages);

// Runs Qelmo; the process exit code.
int RunQelmo(int argc, char** argv);

}  // namespace qelmo
