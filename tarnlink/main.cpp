/*
 * Passes the command line to lnk_main and its result to console_end.
 */
#include "tarnlink/driver.h"

#include "tarnrt/diag.h"

int main(int argc, char** argv) { return tarnrt::console_end("TARNLINK", tarnlink::lnk_main(argc, argv), 15); }
