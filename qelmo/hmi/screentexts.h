// Every text the HMI screens show or write, in one place (Windows-1252 bytes).
#pragma once

namespace qelmo {

// [IHM_CONF] entries the screen window reads.
inline constexpr const char* kConfModel = "IHM_MODEL";
inline constexpr const char* kConfLines = "IHM_LINES";
inline constexpr const char* kConfColumns = "IHM_COLUMNS";
inline constexpr const char* kConfPixelLines = "IHM_PXLINES";
inline constexpr const char* kConfPixelColumns = "IHM_PXCOLUMNS";
inline constexpr const char* kConfHardware = "IHM_HARDWARE";

// Message boxes.
inline constexpr const char* kCaptionError = "Error";
inline constexpr const char* kCaptionLoadError = "Load Error";
inline constexpr const char* kCaptionScreenRemoved = "SCREEN REMOVED";
inline constexpr const char* kTextErrorSavingToFile = "Error saving to file ";
inline constexpr const char* kTextErrorLoading = "Error loading ";
inline constexpr const char* kTextInconsistentScreen = "Tela inconsistente!\n";
inline constexpr const char* kTextRemovedSuffix = " (Removida)";
inline constexpr const char* kTextModelNotSupported = "IHM Model not yet suported!";
inline constexpr const char* kTextCantDelete = "Can't Delete! Any Item Selected?";
inline constexpr const char* kCaptionSmartCopy = "Smart Copy";
inline constexpr const char* kTextSmartCopy = "Hold CTRL on KeyBoard, click over target and move your mouse to copy!";
inline constexpr const char* kCaptionDefineInScreen = "OPEN Define in Screen";
inline constexpr const char* kStatusLoaded = " Loaded.";
inline constexpr const char* kStatusSaved = " Saved.";
// The key check of screen texts and the screen property grid.
inline constexpr const char* kCaptionWritePicture = "Write Picture Again";
inline constexpr const char* kTextControlCharacter = "Control Caracter or Space may Crash your system!";
inline constexpr const char* kTextSpecialCharacter = "Special Caracter may crash your system!";
inline constexpr const char* kCaptionWriteAgain = "Write Again";
inline constexpr const char* kTextScreenZero = "0 is not a valid value of Screen!";
// "There is no screen <n>: the set has <count> screens."
inline constexpr const char* kTextNoSuchScreen = "There is no screen ";
inline constexpr const char* kTextNoSuchScreenMiddle = ": the set has ";
inline constexpr const char* kTextNoSuchScreenEnd = " screens.";
inline constexpr const char* kTextNoSuchScreenEndOne = " screen.";
// A screen key whose key a field of the screen has as its shortcut: "Key 1
// is the shortcut of the field 1-ZZZ9 on this screen: ...".
inline constexpr const char* kTextKeyInUse = "Key ";
inline constexpr const char* kTextKeyInUseMiddle = " is the shortcut of the field ";
inline constexpr const char* kTextKeyInUseEnd = " on this screen: give the field another shortcut first.";
// "'<value>' is not a valid integer value", as the conversion of a number says it.
inline constexpr const char* kTextNotInteger = "' is not a valid integer value";
// "<NAME> cannot be negative."
inline constexpr const char* kTextNegative = " cannot be negative.";
// "LENGHT must be from 1 to <columns>, the display's width."
inline constexpr const char* kTextLengthBound = "LENGHT must be from 1 to ";
inline constexpr const char* kTextLengthBoundEnd = ", the display's width.";
// The HMI definition dialog.
inline constexpr const char* kTextScreensLimit = "50 screens is the limit!";
inline constexpr const char* kTextNoSupportedModel =
    "The HMI template file offers no model the Screen window supports (LCD, VorlanA, VorlanB, VorlanC).";
inline constexpr const char* kCaptionHMIDefinition = "HMI: Human-Machine Interface";

// The text entry's hint: "ESC (CANCEL)", "ENTER (OK)" and the count.
inline constexpr const char* kTextEntryHint = "ESC (CANCEL)\nENTER (OK)\nChar count: ";

// Why a configuration gives no display model.
inline constexpr const char* kTextEntryMissing = " is missing";
inline constexpr const char* kTextEntryNotNumber = " is not a number: ";
inline constexpr const char* kTextModelChosen = "The set's display model cannot be used (";
inline constexpr const char* kTextModelChosenEnd = "): choose the model that takes its place.";

// Screen set saving refused: the set's blocks are the project's screen entries.
inline constexpr const char* kTextSetNotSaved = "The screen set was not saved: the project has ";
inline constexpr const char* kTextSetNotSavedMiddle = " screen files, the Screen window holds ";
inline constexpr const char* kTextSetNotSavedEnd = " screens.";

// Problems met while reading a screen set (each followed by " (line N)").
inline constexpr const char* kTextFieldTypeUnknown = "Field type not supported, the field is left out: ";
inline constexpr const char* kTextFieldTypeWithoutForm = "Field type without a form in the HMI template file: ";
inline constexpr const char* kTextFieldTypeMissing = "Field without a type, the field is left out";
inline constexpr const char* kTextFieldOutsideScreen = "Field outside a screen block, ignored";
inline constexpr const char* kTextColumnNotNumber = "Column is not a number: ";
inline constexpr const char* kTextLineNotNumber = "Line is not a number: ";
inline constexpr const char* kTextMoreProblems = "...";
inline constexpr const char* kTextUnknownBlock = "Unknown block, ignored: ";
inline constexpr const char* kTextFieldOutsideDisplay = "Field outside the display, moved onto it: ";
inline constexpr const char* kTextSetIncomplete = "The file is incomplete: it ends without [END]";
inline constexpr const char* kTextFieldCutShort = "The file ends inside a field, which is left out: ";
// A file with text in it but no screen block is no screen set: it opens nothing.
inline constexpr const char* kTextHoldsNoScreen = "The file holds no screen.";

// Screen code generation refused (the build stops with the message).
inline constexpr const char* kTextCodeScreensMismatch = "Screen code: the project has ";
inline constexpr const char* kTextCodeScreensMismatchMiddle = " screen files, the Screen window holds ";
inline constexpr const char* kTextCodeScreensMismatchEnd = " screens. Open the project's screens before building.";
inline constexpr const char* kTextCodeNoLastField = "Screen code: the HMI template file has no LAST_FIELD form.";
inline constexpr const char* kTextCodeNoForm = "Screen code: the HMI template file has no form for the field type '";
inline constexpr const char* kTextCodeNoFormScreen = "' (screen ";
// A field whose property names no define yet (a new copy's "NONE"): the build
// lists it, in the compiler's message form, on its set and screen.
inline constexpr const char* kTextFieldNoDefine = " has no define for \"";
inline constexpr const char* kTextFieldNoDefineEnd = "\": choose one in its properties.";

}  // namespace qelmo
