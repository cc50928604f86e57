/*
 * Prints the banner and usage texts and turns the leading command-line options into run settings.
 * ScanOptions walks the arguments in order and writes each one straight into the settings, so a
 * later option works with what earlier ones left there. A bad option or a missing source argument
 * prints its texts and then throws ExitRequest with code 1, so control never comes back to the
 * scan.
 */
#include "qvladder/options.h"

#include <algorithm>
#include <climits>

#include "qvladder/compiler.h"
#include "qvladder/directives.h"
#include "qvladder/errors.h"

namespace qvladder {

namespace {

// A decimal integer prefix (0 without digits), held within 32 bits.
int64_t DecimalPrefix(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Capping after each digit keeps the product within 64 bits however long the number is.
        // The cap is INT_MAX + 1 so that -2147483648 survives; the positive 2147483648 is left for
        // Clamp32 to lower by one.
        value = std::min<int64_t>(value * 10 + (text[i++] - '0'), int64_t{INT_MAX} + 1);
    }
    return negative ? -value : value;
}

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

[[noreturn]] void InvalidParameter(Compiler& c, const std::string& arg) {
    PrintMessage(c.console, kMsgInvalidParameter, arg.c_str());
    PrintBanner(c);
    // Quiet mode drops only the usage text; the message and the banner still appear.
    if (!c.settings.quiet) PrintUsage(c);
    throw ExitRequest{1};
}

}  // namespace

void PrintBanner(Compiler& c) {
    if (c.bannerPrinted) return;
    c.bannerPrinted = true;
    PrintMessage(c.console, kMsgBanner);
    PrintMessage(c.console, kMsgCopyright);
}

void PrintUsage(Compiler& c) {
    PrintMessage(c.console, kMsgUsage);
}

void UsageExit(Compiler& c) {
    PrintBanner(c);
    PrintUsage(c);
    throw ExitRequest{1};
}

size_t ScanOptions(Compiler& c, std::vector<std::string>& args) {
    RunSettings& s = c.settings;
    size_t i = 1;
    for (; i < args.size() && !args[i].empty() && args[i][0] == '-'; ++i) {
        std::string& arg = args[i];
        arg = Upper(arg);
        if (arg == "-C") {
            s.compileOnly = true;
        } else if (arg == "-Q") {
            s.quiet = true;
        } else if (arg == "-W") {
            s.warnUndeclared = true;
            c.warnUndeclared = true;
        } else if (arg == "-L") {
            s.keepIntermediates = true;
        } else if (arg == "-M") {
            s.listModuleSizes = true;
        } else if (arg == "-H") {
            s.nameAfterSource = true;
        } else if (arg == "-S") {
            s.echoSource = true;
        } else if (arg.compare(0, 2, "-D") == 0) {
            // The argument is already upper-cased, so lower-case names pass this test and values
            // change case too: "-Dfoo=bar" becomes "#FOO=BAR", and "-Dfoo" becomes "#FOO=".
            if (arg.size() < 3 || arg[2] < 'A' || arg[2] > 'Z') InvalidParameter(c, arg);
            std::string text = "#" + arg.substr(2);
            if (text.find('=') == std::string::npos) text += "=";
            s.directives.push_back(text);
            AddDirective(c, text);
        } else if (arg.compare(0, 2, "-X") == 0) {
            int64_t kb = DecimalPrefix(std::string_view(arg).substr(2));
            // Uses variablesLimit and reserve as they stand now, so an -R must come before -X to
            // count here: "-R -X32" gives 32768 - 5120 - 16 - 0 = 27632.
            s.extendedLimit = Clamp32(kb * 1024 - s.variablesLimit - 16 - s.reserve);
        } else if (arg.compare(0, 2, "-R") == 0) {
            int64_t n = DecimalPrefix(std::string_view(arg).substr(2));
            // The number is read as decimal. The upper bound leaves variablesLimit at least 0x8000
            // - 0x7FEF = 17, and a bare "-R" reads as 0 and takes the default start 0x6C00.
            if (n < 0 || n > 0x7FEF) InvalidParameter(c, arg);
            if (n == 0) n = 0x6C00;
            s.ramDebug = true;
            s.dataStart = static_cast<int32_t>(n);
            s.variablesLimit = static_cast<int32_t>(0x8000 - n);
            s.reserve = 0;
            s.extendedAreaStart = 0x8000;
            s.runtimeObject = "QvCompJpDeb.o";
        } else if (arg.compare(0, 2, "-V") == 0) {
            int64_t mhz = DecimalPrefix(std::string_view(arg).substr(2));
            s.clockMHz = mhz == 9 || mhz == 18 || mhz == 33 ? static_cast<int32_t>(mhz) : 9;
        } else if (arg.compare(0, 2, "-O") == 0) {
            s.assemblerOptions += Format("-d OPT%d ", Clamp32(DecimalPrefix(std::string_view(arg).substr(2))));
        } else {
            InvalidParameter(c, arg);
        }
    }
    if (i >= args.size()) UsageExit(c);
    return i;
}

}  // namespace qvladder
