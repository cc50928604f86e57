#include "qvladder/messages.h"

#include <algorithm>
#include <iterator>

namespace qvladder {

namespace {
using K = MessageKind;
}  // namespace

const MessageRow MessageTable[] = {
    {kMsgNone, K::Diagnostic, ""},
    {kMsgEndOfFile, K::Diagnostic, "End of file not expected"},
    {kMsgNotRecognized, K::Diagnostic, "Not recognized"},
    {kMsgRedeclared, K::Diagnostic, "Redeclared identifier -"},
    {kMsgTableFull, K::Diagnostic, "Symbol Table Full"},
    {kMsgHeapOverflow, K::Diagnostic, "Heap overflow for"},
    {kMsgNotDeclared, K::Diagnostic, "Identifier not declared -"},
    {kMsgSyntax, K::Diagnostic, "Syntax error -"},
    {kMsgInvalidDisplay, K::Diagnostic, "Invalid display number ="},
    {kMsgInvalidIndex, K::Diagnostic, "Invalid index ="},
    {kMsgMissing, K::Diagnostic, "Missing"},
    {kMsgStateNotCurrent, K::Diagnostic, "State not found or not addressing current machine"},
    {kMsgInitialAssignment, K::Diagnostic, "Initial assignment (`=`) after a command"},
    {kMsgInvalidType, K::Diagnostic, "Invalid type -"},
    {kMsgCommandNotRecognized, K::Diagnostic, "Command not recognized or out of context -"},
    {kMsgTokenBufferFull, K::Diagnostic, "Token buffer full"},
    {kMsgLabelDefined, K::Diagnostic, "Label already defined - STATE"},
    {kMsgFileNotFound, K::Diagnostic, "File not found or cannot be opened -"},
    {kMsgLabelNotFound, K::Diagnostic, "Label not found - STATE"},
    {kMsgTooManyStates, K::Diagnostic, "Too many states in current machine"},
    {kMsgNoMemory, K::Diagnostic, "No more space on CLP memory - "},
    {kMsgInvalidFunctionName, K::Diagnostic, "Invalid function name -"},
    {kMsgOutOfRange, K::Diagnostic, "Number out of range ="},
    {kMsgTooManyArguments, K::Diagnostic, "Too many arguments in function"},
    {kMsgInvalidArgument, K::Diagnostic, "Invalid function argument -"},
    {kMsgRedeclaredDefinition, K::Diagnostic, "Redeclared definition"},
    {kMsgInvalidMask, K::Diagnostic, "Invalid display mask -"},
    {kMsgStringTableFull, K::Diagnostic, "Internal string table full -"},
    {kMsgStringAreaOverflow, K::Diagnostic, "String area overflow"},
    {kMsgDefineTableFull, K::Diagnostic, "Internal define table full"},
    {kMsgInvalidPicture, K::Diagnostic, "Invalid picture ->"},
    {kMsgInternal, K::Diagnostic, "Internal error ->"},
    {kMsgMisplaced, K::Diagnostic, "Reserved function misplaced -"},
    {kMsgInvalidInitialization, K::Diagnostic, "Invalid initialization"},
    {kMsgRecursiveCall, K::Diagnostic, "Invalid recursive call -"},
    {kMsgRedeclaredState, K::Diagnostic, "Redeclared state -"},
    {kMsgDirective, K::Diagnostic, "Directive error -"},
    {kMsgBuild, K::Diagnostic, "Build error -"},
    {kMsgInvalidName, K::Diagnostic, "Invalid symbol name - "},

    {kMsgInvalidProtocolType, K::ErrorLine, "[Error] %s(%d): Protocol identifier with invalid type: %s\n"},
    {kMsgCorruptTable, K::ErrorLine, "[Error] %s(%d): internal string/const table corrupted\n"},
    {kMsgUsedNotDefined, K::ErrorLine, "[Error] %s(%d): Identifier used but not defined - %s\n"},

    {kMsgBanner, K::Usage, "Zentrel Compiler, version 5.0.0 (for QvKernel 5.0 or above)\n"},
    {kMsgCopyright, K::Usage, "Copyright (c) Zentrel controllers. All rights reserved.\n\n"},
    {kMsgUsage, K::Usage,
     "Usage: QV-Ladder [<options>] <file>\n"
     "    <options>: -c -> compile only\n"
     "               -d<directive name>[=<value>] -> define directive\n"
     "               -h -> generate <file>.Hex instead EPROM.HEX\n"
     "               -m -> list size of modules\n"
     "               -o<level> -> optmize level\n"
     "               -q -> quiet mode: suppress display of copyright notice.\n"
     "               -w -> warning undeclared variables\n"
     "               -x<size> -> total RAM memomy size\n"},
    {kMsgInvalidParameter, K::Usage, "*** Invalid parameter: %s\n\n"},

    {kMsgSourceFile, K::Progress, "  File %s:\n"},
    {kMsgPass1, K::Progress, "Pass 1. Compiling...\n"},
    {kMsgNoErrors, K::Progress, "  -- No errors --\n"},
    {kMsgErrorCounts, K::Progress, "  -- %s error%s and %s warning%s --\n"},
    {kMsgPass2, K::Progress, "Pass 2. Code generation...\n"},
    {kMsgAborted, K::Progress, "  -- Aborted: internal error --\n"},
    {kMsgDirectiveText, K::Progress, "Message:%s\r\n"},

    {kMsgSizesHeading, K::Memory, "Size of modules:\n"},
    {kMsgModuleSize, K::Memory, "S%03d = %-3d"},
    {kMsgModuleGap, K::Memory, "+%d"},
    {kMsgModuleName, K::Memory, "  (%s)\n"},
    {kMsgRamOverflow, K::Memory, "RAM OVERFLOW!  = %d bytes + %ld extended bytes\n"},
    {kMsgEpromUsed, K::Memory, "EPROM used = %ld bytes\n"},
    {kMsgFlashUsed, K::Memory, "FLASH used = %ld bytes\n"},
    {kMsgRamUsed, K::Memory, "RAM used   = %d bytes + %ld extended bytes\n"},

    {kMsgCannotExecute, K::Child, "Can't execute: %s \n"},
    {kMsgSystemError, K::Child, "Error %d - %s \n"},

    // A line that begins with "Wait" is no message row in the IDE.
    {kMsgWaitingForBuild, K::Build, "Waiting: another build of this project is running in %s\n"},
    {kMsgNotAsciiName, K::Build, "%s: a name with non-ASCII characters, which tarnasm and tarnlink do not take"},
};

const size_t kMessageTableSize = std::size(MessageTable);

const char* MessageText(Msg number) {
    const MessageRow* end = MessageTable + kMessageTableSize;
    const MessageRow* row = std::find_if(MessageTable, end, [&](const MessageRow& r) { return r.number == number; });
    return row == end ? "" : row->text;
}

}  // namespace qvladder
