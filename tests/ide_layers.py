#!/usr/bin/env python3
"""The IDE's libraries and the one direction of their dependencies, checked
from the sources and the build files.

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

Checked:
1. every #include "..." of a library's sources names a file of the same
   library or of one it may use;
2. the headers of each library include each other without a cycle;
3. target_link_libraries in the CMake files link the libraries in the same
   direction, without a cycle.

Usage: ide_layers.py <source-root>; prints each fault and exits 1 on any.
"""
import os
import sys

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
SHARED_TESTS = ["qelmo_testing", "test_support", "platform_tests"]


def plain_of(subs):
    return [PLAIN[s] for s in subs]


def forms_of(subs):
    return [FORMS[s] for s in subs]


# library: (source folder, folders of it that belong elsewhere, may use)
LIBRARIES = {
    "platform": ("platform", ["platform/tests", "platform/qt"], []),
    "platform_qt": ("platform/qt", [], ["platform"]),
    "test_support": ("tests/support", [], ["platform"]),
    "platform_tests": ("platform/tests", [], ["platform"]),
    "qelmo_testing": ("qelmo/testing", [], ["qelmo_project", "platform"]),
}
for s in SUBSYSTEMS:
    folder = "qelmo/" + s
    below = BELOW[s]
    LIBRARIES[PLAIN[s]] = (folder, [folder + "/forms", folder + "/tests", folder + "/main.cpp"],
                           plain_of(below) + ["platform"])
    # A subsystem's forms use its plain code and the forms of what it stands on.
    LIBRARIES[FORMS[s]] = (folder + "/forms", [], [PLAIN[s]] + plain_of(below) + forms_of(below) +
                           ["platform_qt", "platform"])
    LIBRARIES[s + "_tests"] = (folder + "/tests", [],
                               [PLAIN[s], FORMS[s]] + plain_of(below) + forms_of(below) +
                               [b + "_tests" for b in below] + SHARED_TESTS + ["platform_qt", "platform"])
# The program: the main window and its start.
LIBRARIES["qelmo"] = ("qelmo/shell/main.cpp", [], [FORMS["shell"]])
# The checks are the console tools' (tool_layers.py), run over this table.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tool_layers as layers  # noqa: E402

layers.LIBRARIES = LIBRARIES


if __name__ == "__main__":
    sys.exit(layers.main())
