// The back-ends that are built, as the table the program hands to the
// assembler core.
#pragma once

#include "tarnasm/backend.h"

namespace tarnasm {

extern const BackendTable kBackends;

}  // namespace tarnasm
