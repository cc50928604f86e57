// The frame of the application's own dialogs: a dialog border, as the
// program's dialogs have, is a frame of fixed size, which window managers
// give no maximise button (the toolkit already asks for a title, a system
// menu and a close button only).
#pragma once

namespace platform {

// Gives that frame to every dialog of the application when it is first
// shown, except the toolkit's own dialogs (file, print, colour, font and
// message dialogs), tool windows, and dialogs that ask for a maximise button
// or already have a fixed size. Installing it again does nothing.
void InstallDialogFrameRule();

}  // namespace platform
