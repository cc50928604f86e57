// The qvladder command line: the option scan with its banner and usage texts.
#pragma once

#include <string>
#include <vector>

namespace qvladder {

struct Compiler;

// Prints the banner once per run.
void PrintBanner(Compiler& c);
void PrintUsage(Compiler& c);
// Banner and usage, then exit code 1.
[[noreturn]] void UsageExit(Compiler& c);

// Scans the options from args[1] on (each upper-cased in place) into the run
// settings and the directive table. Returns the index of the source
// argument; a command line without one ends with the usage, an invalid
// option with its message.
size_t ScanOptions(Compiler& c, std::vector<std::string>& args);

}  // namespace qvladder
