// The pieces of the second pass that depend on no file and no tool: the page
// layout of the modules in flash, the link command file, the tool command
// lines, the symbol file read back after a link, the bank values, and the two
// program images (the merged HEX text and the binary image).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvladder {

// Every module's code starts at this address in the controller, plus its
// offset in its page.
constexpr int32_t kCodeBase = 0x8000;
// The section that holds the modules' code, and where its range ends.
constexpr const char* kCodeSection = "cseg";
constexpr int32_t kCodeEnd = 0x10000;
constexpr int32_t kPageSize = 0x1000;
constexpr int32_t kCodeWindow = 0x7FFF;
// Page numbers are 8 bits: the flash the layout can address.
constexpr int64_t kFlashLimit = 0x100000;
// The kernel image fills the binary image up to here; the modules follow.
constexpr int64_t kKernelImageSize = 0x10000;

// One module in flash.
struct ModuleSlot {
    int32_t size = 0;    // bytes of its code (the layout may add one)
    int32_t offset = 0;  // its start within its 4 KB page
    int32_t gap = 0;     // filler bytes after it, before the next module
    int page = 0;        // its 4 KB page, counted from the start of flash
};

// Lays the modules out in 4 KB pages so that each runs within the 32 KB code
// window from its offset and none crosses the 256 KB boundary; returns the
// flash used, gaps included. Pages are left 0 when the flash use reaches
// kFlashLimit (the caller refuses such a program).
int64_t LayOutPages(std::vector<ModuleSlot>& modules);

// The bank values of the two memory maps, and the bank byte of the HEX file.
int FlashBankEquate(int page);
int EpromBankEquate(int page);
int HexBankByte(int page);

// The link command file: the address-space ranges, the code and data
// sections, and one quoted object path per line, each line ended by CR LF.
std::string LinkCommandText(int32_t codeStart, int32_t dataStart, const std::vector<std::string>& objects);

// What a link tells about a module through its symbol file.
struct LinkSymbols {
    int64_t ramUse = 0;  // _RAMEND - _RAMINI
    int64_t size = 0;    // _BANKEND - _BANKINI
    bool marked = false;  // one of those four names was met
    bool cutShort = false;  // a line with fewer than three fields ended the reading
    std::vector<std::pair<std::string, uint32_t>> others;  // every other symbol, in file order
};
LinkSymbols ParseSymbolFile(std::string_view text);

// The program's HEX image from the module HEX texts (module 0 first): every
// data record in order, a bank record where the address falls back, the
// start record ":008000037D" and the end record once, at the end. Lines are
// ended by CR LF.
std::string MergeHexFiles(const std::vector<std::string>& modules, const std::vector<ModuleSlot>& layout);

// The binary image: the kernel image, FFH up to 64 KB, then every module at
// 64 KB plus its flash position, gaps and unused bytes FFH. `error` names a
// HEX line that is not a record.
bool AssembleBinary(std::string_view kernel, const std::vector<std::string>& modules,
                    const std::vector<ModuleSlot>& layout, std::string& image, std::string& error);

}  // namespace qvladder
