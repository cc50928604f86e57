// The pieces of the tables module, one file each: module 0 (header and
// tables), the strings-and-constants module and the sections of the symbol
// listing. The listing is gathered in a text while the modules are written.
#pragma once

#include <string>
#include <string_view>

namespace qvladder {

struct Compiler;

// Module 0: the program header, the I/O, machine, state, image and
// protocol-register tables and the monitor stamp.
void WriteHeaderModule(Compiler& c, int firstImageModule, std::string& listing);
// The compile date and time, the strings and the constant matrices.
void WriteStringsModule(Compiler& c, std::string& listing);
// The images, extended variables and variables of the listing.
void WriteListingSections(Compiler& c, std::string& listing);

// A line of the listing only, cut like a module line.
void WriteListingLine(std::string& listing, std::string_view text);

// Whether the program needs the externals module (PID or external functions).
bool UsesExternalsModule(const Compiler& c);

}  // namespace qvladder
