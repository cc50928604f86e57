// The select routines of the processor back-ends, in the core's slot order:
// Z180, Z380, Z8, Z89462, Z89C00, MOSquito, Z89C25, Z89C50, ZCEP. A null slot
// is a back-end that is not built yet.
#include "tarnasm/targets/backends.h"

#include "tarnasm/targets/mosquito.h"
#include "tarnasm/targets/z180.h"
#include "tarnasm/targets/z380.h"
#include "tarnasm/targets/z8.h"
#include "tarnasm/targets/z89462.h"
#include "tarnasm/targets/z89c00.h"
#include "tarnasm/targets/z89c50.h"
#include "tarnasm/targets/zcep.h"

namespace tarnasm {

const BackendTable kBackends = {{
    z180_select,      // Z180, eZ80
    z380_select,      // Z380, Z382
    z8_select,        // Z8, Z8+, Z8 with DSP
    z89462_select,    // Z89462
    z89c00_select,    // Z89C00
    mosquito_select,  // MOSquito
    z89c25_select,    // Z89C25, Z02200
    z89c50_select,    // Z89C50
    zcep_select,      // ZCEP
}};

}  // namespace tarnasm
