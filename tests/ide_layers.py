#!/usr/bin/env python3
"""The IDE's libraries and the one direction of their dependencies, checked
from what the build resolved (tests/layers.py).

The layers, bottom up (each may use only what is below it):

    platform, platform_qt   the Linux stand-ins and the Qt edge of the text
    qelmo_project           the project model, the message-box service, the
                            child windows as the file commands see them
    qelmo_editor, qelmo_ladder, qelmo_hmi, qelmo_monitor
                            the subsystems beside each other, on the project
    qelmo_build             the build, on the ladder and screen generators
    qelmo_shell_core        the shell's rules, on the build's options
    *_forms                 each subsystem's widgets, on its own plain code
                            and the project's shared widgets; each defines
                            what it needs of the main window
    qelmo_shell             the main window on top: implements and wires it

No subsystem includes qelmo/shell; the shell includes the subsystems. Test
folders may use their own subsystem, what is below it, the test support of
lower subsystems and the shared test helpers.

Usage: ide_layers.py <source-root> <build-folder>; prints each fault and
each planted violation it does not catch, and exits 1 on any.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layers  # noqa: E402

SUBSYSTEMS = ["project", "editor", "ladder", "hmi", "monitor", "build", "shell"]
BELOW = {
    "project": [],
    "editor": ["project"],
    "ladder": ["project"],
    "hmi": ["project"],
    "monitor": ["project"],
    "build": ["ladder", "hmi", "project"],
    "shell": ["build", "ladder", "hmi", "monitor", "editor", "project"],
}
PLAIN = {s: "qelmo_shell_core" if s == "shell" else "qelmo_" + s for s in SUBSYSTEMS}
FORMS = {s: "qelmo_shell" if s == "shell" else "qelmo_%s_forms" % s for s in SUBSYSTEMS}
SHARED_TESTS = ["qelmo_gui_test_main", "qelmo_test_headers", "qelmo_test_support", "qelmo_sim_controller", "platform_tests"]

# layer (the CMake target where there is one): (files, excluded, may use);
# platform and the shared test support are rows of tool_layers.py.
IDE = {
    "platform_qt": (["platform/qt"], [], ["platform"]),
    "platform_qt_tests": (["platform/tests/qtext_test.cpp"], [], ["platform_qt"]),
    # Its precompiled header is the shared test headers' with Qt Widgets.
    "qelmo_gui_test_main": (["qelmo/testing"], [], ["qelmo_project", "platform", "qelmo_test_headers"]),
}
for s in SUBSYSTEMS:
    folder = "qelmo/" + s
    below = BELOW[s]
    IDE[PLAIN[s]] = ([folder], [folder + "/forms", folder + "/tests", folder + "/main.cpp"],
                     [PLAIN[b] for b in below] + ["platform"])
    # A subsystem's forms use its plain code and the forms of what it stands on.
    IDE[FORMS[s]] = ([folder + "/forms"], [], [PLAIN[s]] + [FORMS[b] for b in below] + ["platform_qt"])
    IDE[s + "_tests"] = ([folder + "/tests"], [], [FORMS[s]] + [b + "_tests" for b in below] + SHARED_TESTS)
# The fixtures a subsystem's tests share, compiled once: they use the
# subsystem's plain code, the fixtures of what it stands on and the shared
# test helpers; the tests of the subsystems above may use them.
TEST_SUPPORT = {
    "project": ["qelmo/project/tests/fixtures.cpp", "qelmo/project/tests/fixtures.h"],
    "hmi": ["qelmo/hmi/tests/hmifixtures.cpp", "qelmo/hmi/tests/hmifixtures.h"],
    "ladder": ["qelmo/ladder/tests/laddertest.cpp", "qelmo/ladder/tests/laddertest.h"],
    "build": ["qelmo/build/tests/buildfixtures.cpp", "qelmo/build/tests/buildfixtures.h"],
}
for s, files in TEST_SUPPORT.items():
    IDE["qelmo_%s_test_support" % s] = (files, [], [PLAIN[s]] + ["qelmo_%s_test_support" % b for b in BELOW[s]
                                                                 if b in TEST_SUPPORT] + SHARED_TESTS + ["platform"])
for s in SUBSYSTEMS:
    files, excluded, uses = IDE[s + "_tests"]
    IDE[s + "_tests"] = (files, excluded, uses + ["qelmo_%s_test_support" % b for b in [s] + BELOW[s]
                                                  if b in TEST_SUPPORT])
# The IDE's words of the language checked against the compiler's tables.
IDE["qelmo_qvwords_tests"] = (["tests/words"], [], ["qelmo_editor", "qvladder_core", "qelmo_test_headers"])
# The programs: the main window and its start, and the batch build.
IDE["qelmo"] = (["qelmo/shell/main.cpp"], [], [FORMS["shell"]])
IDE["qelmo-batch"] = (["qelmo/build/batchmain.cpp"], [], [PLAIN["build"]])

# Deliberate violations the check must catch besides one in a unity-built
# source of every layer (tool_layers.py has the form).
PLANTS = [
    ("qelmo/ladder/laddercells.cpp", '#include "../shell/options.h"', 
     "qelmo/ladder/laddercells.cpp: qelmo_ladder includes qelmo/shell/options.h of qelmo_shell_core"),
    # A subsystem's header including the shell.
    ("qelmo/ladder/laddergrid.h", "#include <qelmo/shell/version.h>", "qelmo_ladder includes qelmo/shell/version.h"),
    # A new header of a subsystem's forms that includes the main window, read
    # only by a shell source, to which the main window is allowed: the header
    # is checked against its own folder's layer.
    ("qelmo/hmi/forms/plantedview.h", '#include "qelmo/shell/forms/mainform.h"',
     "qelmo/hmi/forms/plantedview.h: qelmo_hmi_forms includes qelmo/shell/forms/mainform.h of qelmo_shell",
     [("qelmo/shell/forms/mainfiles.cpp", '#include "qelmo/hmi/forms/plantedview.h"')]),
    # The same header re-spelled: the include through a macro.
    ("qelmo/hmi/forms/plantedmacro.h", layers.spelled("macro", "qelmo/shell/forms/mainform.h"),
     "qelmo/hmi/forms/plantedmacro.h: qelmo_hmi_forms includes qelmo/shell/forms/mainform.h of qelmo_shell",
     [("qelmo/shell/forms/mainmenus.cpp", '#include "qelmo/hmi/forms/plantedmacro.h"')]),
    # A subsystem's fragment, included in the middle of a shell source.
    ("qelmo/ladder/plantedcells.inc", '#include "qelmo/shell/options.h"',
     "qelmo/ladder/plantedcells.inc: qelmo_ladder includes qelmo/shell/options.h of qelmo_shell_core",
     [("qelmo/shell/filenames.cpp", '#include "qelmo/ladder/plantedcells.inc"')]),
    # The other forms of layers.spelled, each in another subsystem.
    ("qelmo/project/projectcommands.h", layers.spelled("computed", "qelmo/ladder/laddercalls.h"),
     "qelmo/project/projectcommands.h: qelmo_project includes qelmo/ladder/laddercalls.h of qelmo_ladder"),
    ("qelmo/editor/codesave.h", layers.spelled("has_include", "qelmo/hmi/screencode.h"),
     "qelmo/editor/codesave.h: qelmo_editor includes qelmo/hmi/screencode.h of qelmo_hmi"),
    ("qelmo/monitor/monitordefines.h", layers.spelled("if_one", "qelmo/editor/simplesyn.h"),
     "qelmo/monitor/monitordefines.h: qelmo_monitor includes qelmo/editor/simplesyn.h of qelmo_editor"),
    ("qelmo/hmi/screenpick.h", layers.spelled("unseen", "qelmo/shell/options.h"),
     layers.UNSEEN + "qelmo/hmi/screenpick.h: qelmo_hmi includes qelmo/shell/options.h"),
    # Two new headers that include each other, one through a macro.
    ("qelmo/editor/plantedcyclea.h", "#pragma once\n" + layers.spelled("macro", "plantedcycleb.h"),
     "qelmo/editor/plantedcyclea.h -> qelmo/editor/plantedcycleb.h",
     [("qelmo/editor/plantedcycleb.h", '#pragma once\n#include "plantedcyclea.h"')]),
    # A header of the plain project that finds what it includes only on the
    # widgets' include path.
    ("qelmo/project/plantedwidget.h", "#include <QtWidgets/QWidget>",
     "qelmo/project/plantedwidget.h: does not preprocess on its own"),
]


def all_rows():
    import tool_layers
    return {**IDE, **tool_layers.TOOLS}


if __name__ == "__main__":
    import tool_layers
    sys.exit(layers.main(layers.Layers(all_rows(), IDE, tool_layers.PRIVATE), PLANTS, sys.argv))
