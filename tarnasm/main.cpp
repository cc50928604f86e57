#include "tarnasm/driver.h"
#include "tarnasm/targets/backends.h"

int main(int argc, char** argv) { return tarnasm::asm_main(argc, argv, tarnasm::kBackends); }
