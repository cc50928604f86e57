// What an object module brings into a link, read from its section headers:
// how the link passes learn, before a link, that a module cannot fit its
// bank, so that the user reads the compiler's message and not the linker's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qvladder {

// The bytes stored in the object's sections of that name (code and data that
// are written out; space only reserved is not counted). -1 when the file
// cannot be read or is not an object module.
int64_t ObjectSectionBytes(const std::string& path, std::string_view section);

}  // namespace qvladder
