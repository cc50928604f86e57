// Work variables: every expression is compiled inside a scope of them; inner
// parts of an expression are computed into work variables that consecutive
// expressions of one machine share. Scratch buffers hold the texts that the
// expression compiler rewrites.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvladder {

struct Compiler;

struct WorkVars {
    int depth = 0;
    int counter = 0;
    int highWater = 0;
    int32_t machine = -1;  // scope of the machine that uses them
    std::vector<std::unique_ptr<std::string>> scratch;
    std::vector<bool> scratchInUse;
};

void BeginWorkVars(Compiler& c, int32_t scope);
void EndWorkVars(Compiler& c);
// The name of the next work variable of the current scope.
std::string NewWorkVar(Compiler& c);
// After the last machine: gives every work variable its place in the
// variables area and writes its equate.
void EmitWorkVarEquates(Compiler& c);

// A cleared buffer of at least `size` bytes (rounded up to 256), held until
// released or until the next outermost BeginWorkVars.
std::string* GetScratchBuffer(Compiler& c, size_t size);
void ReleaseScratchBuffer(Compiler& c, std::string* buffer);

// Opens a work-variable scope for the lifetime of the object, so that an
// error unwinding through it closes the scope.
class WorkVarScope {
public:
    WorkVarScope(Compiler& c, int32_t scope);
    ~WorkVarScope();
    WorkVarScope(const WorkVarScope&) = delete;
    WorkVarScope& operator=(const WorkVarScope&) = delete;

private:
    Compiler& c_;
};

}  // namespace qvladder
