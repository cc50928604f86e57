// Relocation and the entry point are not built yet; allocation stops the
// link before this phase is reached.
#include "tarnlink/phases.h"

namespace tarnlink {

void lnk_relocate_modules() {}

}  // namespace tarnlink
