// The table of the part operators against the linker: every part operator
// (none, HIGH, LOW, HIGH16, LOW16) with and without an added constant, in
// every field of every processor (instruction immediates, direct addresses,
// data items of 8, 16, 24 and 32 bits), of an absolute symbol, a label of
// the field's own section, a label of another section and an external, as
// tarnasm and tarnlink make them. The value each field must hold is computed
// here from the symbol's final address alone, as the symbol file gives it;
// the parts that no relocation of the object can carry are error 70.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace partsoracle {

// A statement with a field: {} stands for the operand.
struct Form {
    const char* text;
    uint32_t unit;  // the field's first unit, counted from the statement's address
    int width;      // bits, from bit 0 of the field's units
};

struct Processor {
    const char* name;  // the -p option
    int unitBytes;     // of its code sections: 1, 2 or 4
    bool lowFirst;     // a field of several bytes or units holds its low one first
    const char* head;  // the statements that open the code section .text
    const char* other; // another section in the code's address space
    uint32_t value;    // of the absolute symbol and of the external
    uint32_t text, otherAt;      // where the link places the two sections
    const char* commands;        // link commands the addresses need (lines ending in CR LF)
    const char* linkedImage;     // tarnlink's image of the code
    const char* absoluteImage;   // tarnasm -a's image of the code
    std::vector<Form> forms;
};

const std::vector<Processor>& processors();

// The symbols: an equate defined after its uses, a label after the fields in
// their own section, a label of the other section, an external.
enum Kind { ABSOLUTE, HERE, OTHER, EXTERNAL };

// One field of the table.
struct Slot {
    const Processor* processor;
    const Form* form;
    Kind kind;
    int op;           // index into the operator words: "", HIGH, LOW, HIGH16, LOW16
    int64_t constant;
    std::string statement;
};

// The fields of a processor for the link (every kind) or for -a alone (the
// module's own symbols); each is either carried or error 70 ("cannot").
struct Table {
    std::vector<Slot> carried, cannot;
};
Table table(const Processor& p, bool absoluteOutput);

// The source of a module of these slots: each at a global label s<n>, the
// labels of the symbols marked by global labels of their own.
std::string moduleSource(const Processor& p, const std::vector<Slot>& slots);

// The value a field must hold, from the final address of its symbol.
uint32_t expectedField(const Slot& s, uint32_t address);

// Units by unit address, from an Intel HEX image of `unitBytes` units (the
// bytes of a unit high first, as tarnasm and tarnlink write them).
std::map<uint32_t, uint32_t> imageUnits(const std::string& hex, int unitBytes);

// The global symbols of a symbol file.
std::map<std::string, uint32_t> symbolFile(const std::string& text);

// The field of a slot in the image; false when a unit of it is missing.
bool readField(const std::map<uint32_t, uint32_t>& units, const Slot& s, uint32_t address, uint32_t& out);

// The final address of a slot's symbol.
uint32_t symbolAddress(const Slot& s, const std::map<std::string, uint32_t>& symbols);

// The link command file of a module.
std::string linkCommands(const Processor& p, const std::string& object);

}  // namespace partsoracle
