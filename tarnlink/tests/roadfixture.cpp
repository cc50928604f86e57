/*
 * Builds small object modules in memory, whose code refers to the names main and sub_b across
 * modules, and the command text that places their sections and ends with the objects to link.
 */
#include "roadfixture.h"


#include "fixture.h"
#include "tests/support/testsupport.h"

namespace tarnlink::test {

std::string roadModuleA() {
    ObjectWriter o;
    o.file("a.asm");
    // The explicit length keeps the zero bytes, at which a plain literal would be cut short.
    int code = o.section("cseg", 8, std::string("\xCD\x00\x00\xC3\x00\x00", 6));
    o.sectionSymbol(code, 6);
    o.global("main", code, 0);
    uint32_t sub = o.external("sub_b");
    o.reloc(code, {1, sub, 2, 16});
    o.reloc(code, {4, sub, 2, 16});
    return o.bytes();
}

std::string roadModuleB() {
    ObjectWriter o;
    o.file("b.asm");
    int code = o.section("cseg", 8, std::string("\x3A\x00\x00\xCD\x00\x00\xC9", 7));
    int data = o.section("dseg", 8, std::string(1, '\0'));
    o.sectionSymbol(code, 7);
    uint32_t dseg = o.sectionSymbol(data, 1);
    o.global("sub_b", code, 0);
    uint32_t main = o.external("main");
    o.reloc(code, {1, dseg, 2, 16});
    o.reloc(code, {4, main, 2, 16});
    return o.bytes();
}

std::string roadModuleFarA() {
    ObjectWriter o;
    o.file("a.asm");
    // JR sub_b, 200 bytes, RET: b's code starts 203 bytes after the branch.
    int code = o.section("cseg", 8, std::string("\x18\xFE", 2) + std::string(200, '\0') + "\xC9");
    o.sectionSymbol(code, 203);
    o.global("main", code, 0);
    uint32_t sub = o.external("sub_b");
    // The content FE is -2, the length of the JR. With b's code directly behind, the distance is
    // 203 - 2 = 201, beyond the 127 that a signed 8-bit field can hold.
    o.reloc(code, {1, sub, 3, 8});
    return o.bytes();
}

std::string roadCommands(const std::string& objects) {
    return "Range EXTIO %0,%10000\r\n"
           "Range INTIO %0,%100\r\n"
           "Range ROM %0,%10000\r\n"
           "RANGE cseg %8000 : %ffff\r\n"
           "RANGE dseg %4800 : %7fff\r\n" +
           objects;
}

std::string readFile(const std::string& path) { return testsupport::read_file(path); }

}  // namespace tarnlink::test
