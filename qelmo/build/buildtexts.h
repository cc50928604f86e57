// The texts that the build shows or writes: the runner's and the compiler
// driver's failure lines, the progress lines of the status label, the build
// file's failure boxes, the build dialog's titles and the compiler set-up's
// question. Kept in one place so that the forms and the tests name them.
#pragma once

namespace qelmo::buildtext {

// Program runner.
inline constexpr const char* kCreateThreadFailed = "Error: CreateThread failed.";
inline constexpr const char* kErrorCaption = "Error";

// Compiler driver.
inline constexpr const char* kCannotExecute = "Error: Cannot execute compiler";
inline constexpr const char* kNoCompilerSelected =
    "Error: No compiler selected: choose one in Tools->Options->Compilers";
inline constexpr const char* kUserCanceled = "Error: User canceled";
inline constexpr const char* kStoppedByUser = "Error: Compile stopped by user";
inline constexpr const char* kCompiling = "Compiling ";
inline constexpr const char* kCompilingEnd = "..";
inline constexpr const char* kCommandLog = "[CMD] ";
// A compiler ended by a signal ("qvladder was ended by the signal 9 (Killed).").
inline constexpr const char* kEndedBySignal = " was ended by the signal ";
inline constexpr const char* kCompileOnly = "Compile only - no code generated.";
inline constexpr const char* kGenerated = " generated.";
inline constexpr const char* kGeneratedClock = " generated. (";
inline constexpr const char* kGeneratedClockEnd = " MHz)";
inline constexpr const char* kInFile = "In file ";
inline constexpr const char* kDefaultOutput = "EPROM.HEX";

// Project build file.
inline constexpr const char* kNotDeleted = "It was not possible to delete ";
inline constexpr const char* kNotDeletedEnd = "!\nPlease, delete it manually!";
inline constexpr const char* kNotOpened = "It was not possible to open ";
inline constexpr const char* kNotOpenedEnd = " for writing!";
inline constexpr const char* kNotWritten = "It was not possible to write to ";
inline constexpr const char* kNotWrittenEnd = "!";
inline constexpr const char* kMountingScreens = "Mounting Screens...";
inline constexpr const char* kIncludingFiles = "Including QV files...";
inline constexpr const char* kGeneratingLadder = "Generating LADDER Code...";

// Build dialog.
inline constexpr const char* kDialogCaption = "Compile";
inline constexpr const char* kDesignTitle = "Building project... please wait";
inline constexpr const char* kTitleQvLadder = "QV-Ladder compiler..";
inline constexpr const char* kTitleQv410 = "QV410 compiler..";
inline constexpr const char* kTitleCompiling = "Compiling..";
inline constexpr const char* kTitleCompileDone = "Compiling.. done.";
inline constexpr const char* kTitleBuilding = "Building project.. ";
inline constexpr const char* kTitleBuildDone = "Building project.. done.";
inline constexpr const char* kDone = "Done.";
inline constexpr const char* kSuccess = "Success";
inline constexpr const char* kFailed = "Failed";
inline constexpr const char* kSpinner = "\\|/-";

// Compiler set-up.
inline constexpr const char* kNoCompilers = "No compilers are currently setup.\nDo you want to add one now?";
inline constexpr const char* kCompilersCaption = "Compilers";
inline constexpr const char* kNameQvLadder = "Zentrel QV-Ladder";
inline constexpr const char* kNameQv410 = "Zentrel QV410";
inline constexpr const char* kNameQv520 = "Zentrel QV520";

// Build commands and the message jump.
inline constexpr const char* kErrorSaving = "Error saving ";
inline constexpr const char* kErrorSavingEnd = ".";
inline constexpr const char* kErrorInForm = "Error in form?";
inline constexpr const char* kInternalCaption = "INTERNAL";
inline constexpr const char* kDefaultExtension = ".qv";

// User tools, help links and the download tool.
inline constexpr const char* kUnableToOpen = "Unable to open ";
inline constexpr const char* kToolsFile = "tools.ini";
inline constexpr const char* kHelpLinksFile = "helplinks.ini";
inline constexpr const char* kWorkingDirFile = "workingdir.ini";
inline constexpr const char* kToolInternalError = "Unable to execute tool -- internal error";
inline constexpr const char* kUnableToExecute = "Unable to execute command (";
inline constexpr const char* kUnableToExecuteEnd = ")";
inline constexpr const char* kToolErrorCaption = "Tool Error";
// The caption of a box that says a help link could not be shown.
inline constexpr const char* kLinksCaption = "Links";
inline constexpr const char* kLinkInternalError = "Error initializing link - internal error [2]";
inline constexpr const char* kCannotExecuteQelmom = "Cannot execute Qelmom!";
inline constexpr const char* kQelmomCaption = "ERROR";

}  // namespace qelmo::buildtext
