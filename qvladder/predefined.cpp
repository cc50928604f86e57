/*
 * Fills the global scope with the names a program can use without declaring them. Constant tables
 * pair each spelling with a number, which serves as the symbol kind for system variables, as the
 * value for constants and as the code for functions. EnterPredefinedNames walks the tables in a
 * fixed sequence, and two small helpers turn rows into symbols through AddStateOrConstant and
 * AddSymbol. The enteringPredefined flag is up during the whole run and down again at its end.
 */
#include "qvladder/predefined.h"

#include <iterator>
#include <string>

#include "qvladder/compiler.h"
#include "qvladder/symbols.h"

namespace qvladder {

namespace {

// The name points at a string literal, so the tables can be constexpr and own nothing.
struct Named {
    const char* name;
    int32_t value;  // a kind for the system variables, else a value or code
};

// The number goes in as the symbol's kind, so each system variable has a kind of its own, while
// all of them get the value 1. Rows aren't in numeric order: POWERDN (4BH) follows EMPTYC1 (4DH).
constexpr Named kSystemVariables[] = {
    {"DSEC", 0x43},       {"SEC", 0x44},         {"MIN", 0x45},        {"HOUR", 0x46},
    {"HIT24H", 0x47},     {"TIMER0", 0x48},      {"TIMER1", 0x49},     {"TIMER2", 0x4A},
    {"EMPTYC0", 0x4C},    {"EMPTYC1", 0x4D},     {"POWERDN", 0x4B},    {"ERROR_NO", 0x4E},
    {"ERROR_IP", 0x4F},   {"ERROR_BANK", 0x50},  {"ERROR_STATE", 0x51}, {"ERROR_MACH", 0x52},
    {"ERROR_IX", 0x55},   {"ERROR_PC", 0x53},    {"ERROR_COUNT", 0x54}, {"NET_NO", 0x56},
    {"TIMER00", 0x57},
};
// The size checks stop the build when a row is added or lost without the count being changed as
// well.
static_assert(std::size(kSystemVariables) == 21);

// Several names share a number, such as CNT_DIR and CNT_DOWN at 3, so a value can't be turned back
// into one name.
constexpr Named kConstants[] = {
    {"CMP_EQ", 0},      {"CMP_LT", 1},       {"CMP_GT", 2},        {"CNT_SET", 0},       {"CNT_GET", 1},
    {"CNT_RELOAD", 2},  {"CNT_DIR", 3},      {"CNT_DOWN", 3},      {"CLK_STOP", 0},      {"CLK_START", 9},
    {"CLK_GETH", 3},    {"CLK_GETD", 4},     {"CLK_PUTH", 1},      {"CLK_PUTD", 2},      {"CLK_BUFLEN", 8},
    {"BLACK", 1},       {"WHITE", 0},        {"TRUE", 1},          {"FALSE", 0},         {"ON", 1},
    {"OFF", 0},         {"MATH_LT", 2},      {"MATH_LTE", 3},      {"MATH_EQ", 4},       {"MATH_NEQ", 5},
    {"MATH_GT", 6},     {"MATH_GTE", 7},     {"MATH_DTOW", 0},     {"MATH_WTOD", 1},     {"MATH_COPY", 8},
    {"MATH_ABS", 9},    {"MATH_ADD", 10},    {"MATH_SUB", 11},     {"MATH_MUL", 12},     {"MATH_DIV", 13},
    {"MATH_MOD", 14},   {"MATH_ADDW", 15},   {"MATH_SUBW", 16},    {"MATH_MULW", 17},    {"MATH_DIVW", 18},
    {"MATH_MODW", 19},  {"MATH_LEN", 4},     {"SCALE_PRESET", 0},  {"SCALE_CONV", 1},    {"SCALE_X0", 1},
    {"SCALE_Y0", 2},    {"SCALE_X1", 3},     {"SCALE_Y1", 4},      {"SCALE_LEN", 10},
};
static_assert(std::size(kConstants) == 49);

// DIGIN and DIGOUT have kinds of their own; the others are kind 140H.
constexpr Named kReservedFunctions[] = {
    {"LED", 0x02},        {"WPOS", 0x0E},       {"WSTR", 0x03},       {"WCHAR", 0x04},      {"WVAR", 0x05},
    {"RKEY", 0x06},       {"HKEY", 0x0D},       {"RVAR", 0x07},       {"RVAR2", 0x08},      {"BEEP", 0x09},
    {"WCTRL", 0x0A},      {"WCLRA", 0x0B},      {"WCLRB", 0x0C},      {"STRCMP", 0x10},     {"MEMCMP", 0x11},
    {"STRCPY", 0x12},     {"MEMCPY", 0x13},     {"MEMSET", 0x17},     {"MEMCHR", 0x18},     {"STRCAT", 0x14},
    {"STRVAR", 0x15},     {"STRVAL", 0x16},     {"STRLEN", 0x20},     {"RKEY2", 0x19},      {"HKEY2", 0x1A},
    {"CLOCK", 0x1B},      {"RCLOK", 0x25},      {"GENERIC", 0x26},    {"RCHAR", 0x27},      {"WSIZEA", 0x28},
    {"WFLASHALL", 0x29},  {"WCURSOR", 0x31},    {"WCLRG", 0x2A},      {"WCOLORG", 0x2B},    {"WPIXELG", 0x2C},
    {"WBLOCKG", 0x2D},    {"WIMAGEG", 0x2E},    {"WVIEWPAGEG", 0x2F}, {"WDRAWPAGEG", 0x30}, {"SIZE", 0x1000},
    {"DMATH", 0x32},      {"SCALE", 0x33},      {"PCOUNT", 0x1F},     {"ADDRESS", 0x1E},    {"WTOUCH", 0x34},
    {"PLENGHT", 0x35},    {"STRUPPER", 0x36},   {"RKEYXY", 0x37},     {"DIGOUT_BLOCK", 0x38},
};
// The 2 stands for DIGIN and DIGOUT, which are entered by hand just before this table: 49 rows and
// 2 make 51.
static_assert(std::size(kReservedFunctions) + 2 == 51);

// These codes lie in holes of the reserved table, such as 0FH between WPOS (0EH) and STRCMP (10H),
// so a new code has to be checked against both tables.
constexpr Named kDeviceFunctions[] = {
    {"SFA", 0x21}, {"ANAIN", 0x22}, {"ANAOUT", 0x23}, {"DEBUG", 0x0F},
    {"INTCTRL", 0x24}, {"COUNTER0", 0x1C}, {"COUNTER1", 0x1D},
};
static_assert(std::size(kDeviceFunctions) == 7);

// The baud names hold the rate divided by 100: ASC_9600 is 96 and ASC_115200 is 1152.
constexpr Named kSerialConstants[] = {
    {"ASC_RS232", 0},    {"ASC_RS485", 1},    {"ASC_RX", 0},        {"ASC_TX", 1},         {"ASC_ON", 32767},
    {"ASC_OFF", 0},      {"ASC_1200", 12},    {"ASC_2400", 24},     {"ASC_4800", 48},      {"ASC_9600", 96},
    {"ASC_14400", 144},  {"ASC_19200", 192},  {"ASC_28800", 288},   {"ASC_38400", 384},    {"ASC_57600", 576},
    {"ASC_115200", 1152}, {"ASC_PAR_NO", 0},  {"ASC_PAR_ODD", 1},   {"ASC_PAR_EVEN", 2},   {"ASC_STOP1", 1},
    {"ASC_STOP2", 2},    {"ASC_WLEN7", 1},    {"ASC_WLEN8", 2},     {"ASC_CHK1", 0},       {"ASC_CHK2", 1},
    {"ASC_CHK3", 2},     {"ASC_CHKANY", 255}, {"ASC_CHKOFF", 256},
};
static_assert(std::size(kSerialConstants) == 28);

constexpr Named kSerialFunctions[] = {
    {"ASC_BAUD", 0x89},    {"ASC_STOPB", 0x8A},   {"ASC_WLEN", 0x8B},      {"ASC_PARITY", 0x8D},
    {"ASC_BUFFER", 0x8C},  {"ASC_CLOSE", 0x88},   {"ASC_OPEN", 0x79},      {"ASC_PUTC", 0x7A},
    {"ASC_PUTS", 0x7B},    {"ASC_GETC", 0x7C},    {"ASC_PEEKRX", 0x7D},    {"ASC_FREE", 0x7E},
    {"ASC_COUNT", 0x7F},   {"ASC_EMPTY", 0x80},   {"ASC_ISFULL", 0x81},    {"ASC_ISEMPTY", 0x82},
    {"ASC_RTS", 0x83},     {"ASC_RTSAUTOFF", 0x84}, {"ASC_CHKRX", 0x85},   {"ASC_ISCHKRX", 0x86},
    {"ASC_ENABLE", 0x87},
};
static_assert(std::size(kSerialFunctions) == 21);

// The first four codes are the same as those of the ASC_ functions with the same endings, such as
// 89H for both NET_BAUD and ASC_BAUD. Only NET_START and NET_STOP have codes that the serial table
// lacks.
constexpr Named kNetworkFunctions[] = {
    {"NET_BAUD", 0x89}, {"NET_STOPB", 0x8A}, {"NET_WLEN", 0x8B},
    {"NET_PARITY", 0x8D}, {"NET_START", 0x8E}, {"NET_STOP", 0x8F},
};
static_assert(std::size(kNetworkFunctions) == 6);

// Constants are stored as decimal text, so 32767 goes in as the string "32767" and the numeric
// argument stays 0.
void EnterConstants(Compiler& c, const Named* first, size_t count) {
    for (size_t i = 0; i < count; ++i)
        AddStateOrConstant(c, first[i].name, kind::ConstantText, 0, std::to_string(first[i].value), kGlobalScope);
}

// Here the row's number is passed as the symbol's value, and all rows share the one kind.
void EnterFunctions(Compiler& c, const Named* first, size_t count) {
    for (size_t i = 0; i < count; ++i) AddSymbol(c, first[i].name, kind::Function, first[i].value, kGlobalScope);
}

}  // namespace

// The sequence of calls is the order in which symbols are added, so a name put in the middle
// shifts those after it.
void EnterPredefinedNames(Compiler& c) {
    c.symbols.enteringPredefined = true;
    for (const Named& v : kSystemVariables) AddSymbol(c, v.name, static_cast<uint16_t>(v.value), 1, kGlobalScope);
    std::string program = c.paths.baseName + ".QV";
    // The length is one more than the text, which leaves room for a closing NUL: base name PUMP
    // gives PUMP.QV, 7 characters, and a length of 8.
    AddStringConstant(c, kind::NamedString, "PRGNAME", program, static_cast<uint16_t>(program.size() + 1), kGlobalScope);
    EnterConstants(c, kConstants, std::size(kConstants));
    // These two can't go through EnterFunctions, which would give them the common function kind.
    AddSymbol(c, "DIGIN", 0x111, 0, kGlobalScope);
    AddSymbol(c, "DIGOUT", 0x112, 1, kGlobalScope);
    EnterFunctions(c, kReservedFunctions, std::size(kReservedFunctions));
    EnterFunctions(c, kDeviceFunctions, std::size(kDeviceFunctions));
    AddSymbol(c, "XGENERIC", kind::Function, kind::ExternalFunctionValue, kGlobalScope);
    // PID1 gets code 39H and PID64 gets 78H, which exactly fills the gap between DIGOUT_BLOCK
    // (38H) and ASC_OPEN (79H). A higher count would run into the serial codes.
    for (int n = 1; n <= 64; ++n) AddSymbol(c, "PID" + std::to_string(n), kind::Function, 0x38 + n, kGlobalScope);
    EnterConstants(c, kSerialConstants, std::size(kSerialConstants));
    EnterFunctions(c, kSerialFunctions, std::size(kSerialFunctions));
    EnterFunctions(c, kNetworkFunctions, std::size(kNetworkFunctions));
    c.symbols.enteringPredefined = false;
}

}  // namespace qvladder
