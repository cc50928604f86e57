// The HEX image, symbol file and linked object are not built yet; allocation
// stops the link before this phase is reached.
#include "tarnlink/phases.h"

namespace tarnlink {

void lnk_write_output() {}

}  // namespace tarnlink
