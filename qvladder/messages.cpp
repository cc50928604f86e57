#include "qvladder/messages.h"

#include <algorithm>
#include <iterator>

namespace qvladder {

namespace {
using K = MessageKind;
}  // namespace

const MessageRow MessageTable[] = {
    Row(kMsgNone, K::Diagnostic, ""),
    Row(kMsgEndOfFile, K::Diagnostic, "End of file not expected"),
    Row(kMsgNotRecognized, K::Diagnostic, "Not recognized"),
    Row(kMsgRedeclared, K::Diagnostic, "Redeclared identifier -"),
    Row(kMsgTableFull, K::Diagnostic, "Symbol Table Full"),
    Row(kMsgHeapOverflow, K::Diagnostic, "Heap overflow for"),
    Row(kMsgNotDeclared, K::Diagnostic, "Identifier not declared -"),
    Row(kMsgSyntax, K::Diagnostic, "Syntax error -"),
    Row(kMsgInvalidDisplay, K::Diagnostic, "Invalid display number ="),
    Row(kMsgInvalidIndex, K::Diagnostic, "Invalid index ="),
    Row(kMsgMissing, K::Diagnostic, "Missing"),
    Row(kMsgStateNotCurrent, K::Diagnostic, "State not found or not addressing current machine"),
    Row(kMsgInitialAssignment, K::Diagnostic, "Initial assignment (`=`) after a command"),
    Row(kMsgInvalidType, K::Diagnostic, "Invalid type -"),
    Row(kMsgCommandNotRecognized, K::Diagnostic, "Command not recognized or out of context -"),
    Row(kMsgTokenBufferFull, K::Diagnostic, "Token buffer full"),
    Row(kMsgLabelDefined, K::Diagnostic, "Label already defined - STATE"),
    Row(kMsgFileNotFound, K::Diagnostic, "File not found or cannot be opened -"),
    Row(kMsgLabelNotFound, K::Diagnostic, "Label not found - STATE"),
    Row(kMsgTooManyStates, K::Diagnostic, "Too many states in current machine"),
    Row(kMsgNoMemory, K::Diagnostic, "No more space on CLP memory - "),
    Row(kMsgInvalidFunctionName, K::Diagnostic, "Invalid function name -"),
    Row(kMsgOutOfRange, K::Diagnostic, "Number out of range ="),
    Row(kMsgTooManyArguments, K::Diagnostic, "Too many arguments in function"),
    Row(kMsgInvalidArgument, K::Diagnostic, "Invalid function argument -"),
    Row(kMsgRedeclaredDefinition, K::Diagnostic, "Redeclared definition"),
    Row(kMsgInvalidMask, K::Diagnostic, "Invalid display mask -"),
    Row(kMsgStringTableFull, K::Diagnostic, "Internal string table full -"),
    Row(kMsgStringAreaOverflow, K::Diagnostic, "String area overflow"),
    Row(kMsgDefineTableFull, K::Diagnostic, "Internal define table full"),
    Row(kMsgInvalidPicture, K::Diagnostic, "Invalid picture ->"),
    Row(kMsgInternal, K::Diagnostic, "Internal error ->"),
    Row(kMsgMisplaced, K::Diagnostic, "Reserved function misplaced -"),
    Row(kMsgInvalidInitialization, K::Diagnostic, "Invalid initialization"),
    Row(kMsgRecursiveCall, K::Diagnostic, "Invalid recursive call -"),
    Row(kMsgRedeclaredState, K::Diagnostic, "Redeclared state -"),
    Row(kMsgDirective, K::Diagnostic, "Directive error -"),
    Row(kMsgBuild, K::Diagnostic, "Build error -"),
    Row(kMsgInvalidName, K::Diagnostic, "Invalid symbol name - "),

    Row(kMsgInvalidProtocolType, K::ErrorLine, "[Error] %s(%d): Protocol identifier with invalid type: %s\n"),
    Row(kMsgCorruptTable, K::ErrorLine, "[Error] %s(%d): internal string/const table corrupted\n"),
    Row(kMsgUsedNotDefined, K::ErrorLine, "[Error] %s(%d): Identifier used but not defined - %s\n"),

    Row(kMsgBanner, K::Usage, "Zentrel Compiler, version 5.0.0 (for QvKernel 5.0 or above)\n"),
    Row(kMsgCopyright, K::Usage, "Copyright (c) Zentrel controllers. All rights reserved.\n\n"),
    Row(kMsgUsage, K::Usage,
        "Usage: QV-Ladder [<options>] <file>\n"
        "    <options>: -c -> compile only\n"
        "               -d<directive name>[=<value>] -> define directive\n"
        "               -h -> generate <file>.Hex instead EPROM.HEX\n"
        "               -m -> list size of modules\n"
        "               -o<level> -> optmize level\n"
        "               -q -> quiet mode: suppress display of copyright notice.\n"
        "               -w -> warning undeclared variables\n"
        "               -x<size> -> total RAM memomy size\n"),
    Row(kMsgInvalidParameter, K::Usage, "*** Invalid parameter: %s\n\n"),

    Row(kMsgSourceFile, K::Progress, "  File %s:\n"),
    Row(kMsgPass1, K::Progress, "Pass 1. Compiling...\n"),
    Row(kMsgNoErrors, K::Progress, "  -- No errors --\n"),
    Row(kMsgErrorCounts, K::Progress, "  -- %s error%s and %s warning%s --\n"),
    Row(kMsgPass2, K::Progress, "Pass 2. Code generation...\n"),
    Row(kMsgAborted, K::Progress, "  -- Aborted: internal error --\n"),
    Row(kMsgInterrupted, K::Progress, "  -- Aborted: interrupted --\n"),
    Row(kMsgDirectiveText, K::Progress, "Message:%s\r\n"),

    Row(kMsgSizesHeading, K::Memory, "Size of modules:\n"),
    Row(kMsgModuleSize, K::Memory, "S%03d = %-3d"),
    Row(kMsgModuleGap, K::Memory, "+%d"),
    Row(kMsgModuleName, K::Memory, "  (%s)\n"),
    Row(kMsgRamOverflow, K::Memory, "RAM OVERFLOW!  = %d bytes + %ld extended bytes\n"),
    Row(kMsgEpromUsed, K::Memory, "EPROM used = %ld bytes\n"),
    Row(kMsgFlashUsed, K::Memory, "FLASH used = %ld bytes\n"),
    Row(kMsgRamUsed, K::Memory, "RAM used   = %d bytes + %ld extended bytes\n"),

    Row(kMsgCannotExecute, K::Child, "Can't execute: %s \n"),
    Row(kMsgSystemError, K::Child, "Error %d - %s \n"),

    Row(kMsgFileAndReason, K::Argument, "%s (%s)"),
    Row(kMsgNotRegularFile, K::Argument, "%s (not a regular file)"),

    // A line that begins with "Wait" is no message row in the IDE.
    Row(kMsgWaitingForBuild, K::Build, "Waiting: another build of this project is running in %s\n"),
    Row(kMsgNotAsciiName, K::Argument, "%s: a name with non-ASCII characters, which tarnasm and tarnlink do not take"),
    Row(kMsgSourceIsBuildFile, K::Argument, "%s, a file the build writes, is the source file %s"),
};

const size_t kMessageTableSize = std::size(MessageTable);

const char* MessageText(Msg number) {
    const MessageRow* end = MessageTable + kMessageTableSize;
    const MessageRow* row = std::find_if(MessageTable, end, [&](const MessageRow& r) { return r.number == number; });
    return row == end ? "" : row->text;
}

}  // namespace qvladder
