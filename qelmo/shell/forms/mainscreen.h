// The Screen window wired into the main window: the screen palette, the
// "Screen" tab of the tab set, the status bar, the project and its folder
// rules, the define picker and the dialogs.
#pragma once

#include <memory>

#include "qelmo/hmi/forms/screenservice.h"

namespace qelmo {

class TMainForm;
struct IdeState;

std::unique_ptr<ScreenWindowService> MakeMainScreen(TMainForm& form, const IdeState& ide);

}  // namespace qelmo
