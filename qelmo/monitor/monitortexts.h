// Every text the controller monitor shows, in one place (Windows-1252 bytes).
#pragma once

namespace qelmo {

// Reply check (status bar panel 1).
inline constexpr const char* kTextCrcFailed = "CRC failed!";

struct ExceptionText {
    char digit;  // second digit of the exception code
    const char* text;
};
inline constexpr ExceptionText kMonitorExceptionTexts[] = {
    {'1', "Funcao invalida. Implementadas de 1 a 6"},
    {'2', "Sensor ou registrador invalido ou n\xE3o declarado"},
    {'3', "Valor de dado inv\xE1lido"},
    {'4', "Falha no dispositivo escravo"},
    {'5', "Falha no dispositivo escravo"},
    {'6', "Dispositivo Ocupado. Tente novamente"},
    {'7', "Fun\xE7\xE3o ainda n\xE3o implementada no escravo"},
    {'8', "Erro de paridade da mem\xF3ria do escravo"},
};

// A grid whose rows lie too far apart for one reply of the receive buffer
// (only temperature inputs can: 64 of them, 61 to a reply).
inline constexpr const char* kTextTooFarApart =
    "The watched temperature inputs span more than 61 numbers: one reply cannot carry them, so they are not polled.";

// Communication status (status bar panel 6).
inline constexpr const char* kTextConnectedSuffix = " Connected";
inline constexpr const char* kTextSerialDisconnected = "Serial Disconnected!";
inline constexpr const char* kTextSendingData = "Sending data!";
inline constexpr const char* kTextDataReceived = "Data Received!";

// Program name label.
inline constexpr const char* kTextTryingToConnect = "Trying to connect...";
inline constexpr const char* kTextDisconnected = "Disconnected!";
inline constexpr const char* kTextProgramFound = "Program Found: ";
inline constexpr const char* kTextProgramNotFound = "Program NOT found!";
// The controller stopped answering: the values on the page are those of its
// last reply.
inline constexpr const char* kTextNoReply = "No reply from the controller: the values shown are old.";
// Its replies cannot be used (wrong check byte, exceptions): likewise.
inline constexpr const char* kTextBadReply = "No valid reply from the controller: the values shown are old.";

// Grid values of temperature inputs.
inline constexpr const char* kTextDegrees = " \xBA" "C";
inline constexpr const char* kTextTemperatureError = " (Error!Goto 4.6 at help)";

// Message boxes of the polling.
inline constexpr const char* kCaptionError = "Error";
inline constexpr const char* kTextNoFileOpen = "There MUST be a file or a project open to use the monitor!";
inline constexpr const char* kCaptionBaudRate = "Configure Baud Rate";
inline constexpr const char* kTextBaudRateNotConfigured = "Baud Rate Not Configured Yet!";
inline constexpr const char* kTextGoToOptions = "\n\n Go to Tools->Options->Monitor";
inline constexpr const char* kCaptionControllerNumber = "Configure Controller Number";
inline constexpr const char* kTextControllerNumberNotConfigured =
    "Controller Number Not Configured Yet! It must be a number from 0 to 255.";
inline constexpr const char* kCaptionCommPort = "Comm Port";
inline constexpr const char* kTextConnectErrorStart = "*** Error Connect serial port ";
inline constexpr const char* kTextConnectErrorMiddle = " ***\n\n";
inline constexpr const char* kTextConnectErrorEnd =
    " may be being used by another application or does not exist!";

// Watch list dialog.
inline constexpr const char* kCaptionWatchList = "Watch List";
inline constexpr const char* kTextLegendaStart = "Check items to add on Watch List and press OK ";
inline constexpr const char* kTextLegenda = "Check items to add on Watch List and press OK";
inline constexpr const char* kTextTooMuch = "Too much ";
inline constexpr const char* kTextTemperatureInputs = "temperature inputs";
inline constexpr const char* kTextSixteenLimit = " to watch. Sixteen is the limit!";
inline constexpr const char* kTextWriteRegionName = "Write a name for your memory region!";
inline constexpr const char* kTextWhatFirst = "What's the first memory region you want to monitor?";
inline constexpr const char* kTextWhatLast = "What's the last memory region you want to monitor?";
inline constexpr const char* kTextWhatXAddr = "What's the xAddr code to the memory region you want to monitor?";
inline constexpr const char* kTextRegionNotNumbers = "The addresses and the xAddr code must be decimal numbers!";
inline constexpr const char* kTextRegionAddressRange = "The addresses can't be above 65535!";
inline constexpr const char* kTextRegionXAddrRange = "The xAddr code can't be above 255!";
inline constexpr const char* kTextRegionLastBelowFirst = "The final address can't be below the initial address!";
inline constexpr const char* kTextRegionTooLong = "A memory region can't hold more than 122 bytes!";
inline constexpr const char* kTextRegionsNotPolled =
    "These lines are not memory regions the monitor can poll; they stay in the list and are passed over:";
inline constexpr const char* kMemoryFileFilter = "Memory List files (*.mem)|*.mem";
inline constexpr const char* kMemoryFileExtension = "mem";

}  // namespace qelmo
