// The directive table: every name defined by -D, the predefined names and
// #DEFINE/#REDEFINE, with its value in one of three forms (or none).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvladder {

struct Compiler;

// The value forms carry the token code of the value's kind.
enum class DirectiveForm : unsigned char {
    None = 0,           // defined without a value
    String = 0xA7,
    Constant = 0xC7,    // decimal text
    Name = 0xCD,
};

struct DirectiveEntry {
    std::string name;  // in capitals
    DirectiveForm form = DirectiveForm::None;
    std::string value;
};

struct DirectiveTable {
    std::vector<DirectiveEntry> entries;  // in the order of definition
};

// The result of following a name's value chain.
struct DirectiveValue {
    bool defined = false;
    bool valueless = false;  // the chain ends in a name defined without a value
    DirectiveForm form = DirectiveForm::None;
    std::string value;  // the string, the decimal text, or the last name of the chain
};

// Adds an entry given as text: "#", the name, "=", then nothing, or a form
// code, the value and the form code again. A value without form codes (from
// -DNAME=VALUE) is typed by its text: a number is a constant, a name a name,
// a text in double quotes or anything else a string. The value chain is checked: a name defined as
// itself, or a chain that comes back to a name it passed, ends the run.
void AddDirective(Compiler& c, std::string_view entryText);
void AddDirective(Compiler& c, std::string_view name, DirectiveForm form, std::string_view value);
// Removes the first entry of the name; false when there is none.
bool RemoveDirective(Compiler& c, std::string_view name);
bool IsDirectiveDefined(const Compiler& c, std::string_view name);
// Follows the value chain of a name (see DirectiveValue).
DirectiveValue ResolveDirective(Compiler& c, std::string_view name);

// The decimal text of a number written as decimal digits or "0X" and
// hexadecimal digits, at most 6 characters; empty when it is not one.
std::string NumberText(std::string_view text);

}  // namespace qvladder
