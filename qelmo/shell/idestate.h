// `IdeState`: what the main window shares with the hosts through which the
// child windows, the build and the monitor reach it. The window owns it and
// hands it to each host by reference when the host is made; a host reads the
// project that is open now, never one it kept.
#pragma once

#include <memory>
#include <string>

#include "qelmo/project/veskproject.h"
#include "qelmo/shell/options.h"

namespace qelmo {

struct IdeState {
    // The options come first: the project reads them while it goes.
    std::unique_ptr<TVeskOptions> Options;
    // Made by the start steps (null before them) and kept for the program's life.
    std::unique_ptr<VeskProject> Project;
    // The run's temporary folder, where files of no project are written.
    std::string TempFolder;
    // The program's config folder, with its separator at the end.
    std::string ConfigFolder;
    // The folder of the project opened or made last.
    std::string CurrentFolder;
};

}  // namespace qelmo
