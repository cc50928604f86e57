// The keyboard after a dialog: when a dialog of the application closes
// while it has the keyboard, the window that had the keyboard before it was
// shown gets it back, with the widget that had it. Window systems do not all
// do so (without a window manager, or with one that leaves the focus where
// the pointer is, no window of the program has the keyboard then, and the
// main window's keys do nothing until the user clicks it).
#pragma once

namespace platform {

// Watches every dialog of the application (the toolkit's own ones
// included: message, file, print, colour and font dialogs). Installing it
// again does nothing.
void InstallKeyboardReturnRule();

}  // namespace platform
