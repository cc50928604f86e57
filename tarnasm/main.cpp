#include "tarnasm/driver.h"

int main(int argc, char** argv) { return tarnasm::asm_main(argc, argv); }
