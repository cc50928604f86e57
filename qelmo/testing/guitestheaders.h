// The headers of the GUI test programs: GoogleTest and the Qt Widgets
// module, compiled once as the precompiled header of qelmo_gui_test_main and
// reused by every test program labelled gui (qelmo_add_gtest).
#include "tests/support/testheaders.h"

#include <QtWidgets>
