// What an object module brings into a link, read from its section headers
// and section symbols: how the link passes learn, before a link, that a
// module cannot fit its bank, so that the user reads the compiler's message
// and not the linker's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qvladder {

// The bytes that the object's sections of that name take in their range, as
// the linker places them: up to the end of the last data run of each, the
// space reserved between runs ("DS") included; a section without runs takes
// the bytes it stores. -1 when the file cannot be read or is not an object
// module.
int64_t ObjectSectionExtent(const std::string& path, std::string_view section);
// The same of an object module's bytes.
int64_t ObjectBytesSectionExtent(std::string_view bytes, std::string_view section);

}  // namespace qvladder
