// The back-ends the program is built with, as the table it hands to the
// assembler core: one row per back-end. The order is the order in which the
// core meets their targets; the first target of the first row is the pattern
// of a target read from a device description file.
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

const BackendTable kBackends = {
    {
        &kZ180Backend,      // Z180, Z188, eZ80
        &kZ380Backend,      // Z380, Z382
        &kZ8Backend,        // Z8, Z8+, Z8 with DSP, Z8 with a Z89C00
        &kZ89462Backend,    // Z89462
        &kZ89C00Backend,    // Z89C00
        &kMosquitoBackend,  // MOSquito
        &kZ89C25Backend,    // Z89C25, Z02200
        &kZ89C50Backend,    // Z89C50
        &kZcepBackend,      // ZCEP
    },
    "Z89C00",             // the target of a run without -p
    &kZ8UnknownCategory,  // a device-file category no back-end names
};

}  // namespace tarnasm
