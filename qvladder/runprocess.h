// Starting tarnasm and tarnlink: one child at a time, from an argument
// vector, sharing qvladder's standard output and error.
#pragma once

#include <string>
#include <vector>

namespace qvladder {

struct Compiler;

// Runs the program argv[0] with its arguments in the current folder and
// returns its exit code. A program that cannot be started prints
// "Can't execute: ..." and "Error %d - ..." and gives 127.
int RunProcess(Compiler& c, const std::vector<std::string>& argv);

}  // namespace qvladder
