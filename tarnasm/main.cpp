/*
 * Runs the assembler over its back ends and returns an exit status.
 */
#include "tarnasm/driver.h"
#include "tarnasm/targets/backends.h"

#include "tarnrt/diag.h"

int main(int argc, char** argv) {
    return tarnrt::console_end("TARNASM", tarnasm::asm_main(argc, argv, tarnasm::kBackends), 15);
}
