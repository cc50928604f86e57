// The program entry of Qelmo.
#include "qelmo/shell/forms/qelmoapp.h"

int main(int argc, char** argv) { return qelmo::RunQelmo(argc, argv); }
