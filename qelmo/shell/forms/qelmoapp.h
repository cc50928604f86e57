// The program entry: the version switch, the application title, the main
// window, the message loop, and the exit code of a start that failed.
#pragma once

#include <string>
#include <vector>

namespace qelmo {

class DialogService;

// When the command line is the version switch, shows the version box through
// `dialogs` and returns true: the program then ends with exit code 0.
bool ShowVersionWhenAsked(const std::vector<std::string>& args, DialogService& dialogs);

// Runs Qelmo; the process exit code.
int RunQelmo(int argc, char** argv);

}  // namespace qelmo
