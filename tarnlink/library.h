// Archive libraries of TCOFF members: the member directory built in pass 1
// with the external names each member defines, and the search that pulls in
// members for names still referred to and not defined. The archive's first
// member must be its symbol index "/" (the linker does not use it).
#pragma once

#include "tarnlink/link.h"
#include "tarnlink/objread.h"

namespace tarnlink {

struct Linker;

// Opens the library, builds its directory, closes it.
void lnk_library_read(Linker& lk, LnkModule* library);
// Builds the directory from the library's bytes.
void lnk_library_directory(Linker& lk, LnkModule* library, const LnkFileBytes& bytes);
// Lists the external names that a member defines.
void lnk_library_member_scan(Linker& lk, LnkModule* library, LnkMember* member, const LnkFileBytes& bytes);

// Pulls in members until a full walk over the referenced names loads none.
void lnk_resolve_from_libraries(Linker& lk);
// Whether some member defines `name`; loads it when it is not loaded yet.
bool lnk_library_search(Linker& lk, const char* name);
// Appends a module for `member` to the input list, its bytes a view into
// the library's, and reads it as an object module.
LnkModule* lnk_library_extract(Linker& lk, LnkMember* member);

}  // namespace tarnlink
