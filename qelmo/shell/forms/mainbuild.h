// The build wired into the main window: the compiler object bound to the
// message list and the raw-output memo, the build dialog, the compiler
// set-up of a first start (through the general information dialog) and the
// temporary folder.
#pragma once

#include <memory>

#include "qelmo/build/forms/buildservice.h"

namespace qelmo {

class TMainForm;

std::unique_ptr<BuildService> MakeMainBuild(TMainForm& form);

}  // namespace qelmo
