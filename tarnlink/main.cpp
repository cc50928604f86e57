#include "tarnlink/driver.h"

int main(int argc, char** argv) { return tarnlink::lnk_main(argc, argv); }
