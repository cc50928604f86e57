#!/usr/bin/env python3
"""The libraries of the console tools and the one direction of their
dependencies, checked from what the build resolved (tests/layers.py).

The layers, bottom up (each may use only what is below it):

    platform        the Linux stand-ins for the platform facilities
    tarnrt          object-file format and runtime shared by tarnasm and tarnlink
    tarnasm_core    the assembler core; knows back-ends only through their table
    tarnasm_targets the processor back-ends, built on the core's interfaces
    tarnlink_core   the linker (beside the assembler, never on it)
    qvladder_core   the compiler, on the runtime (it runs the tools as programs)
    programs        tarnasm, tarnlink and qvladder (main.cpp of each)
    tests           each tool's tests and harness on the tool, and the shared
                    test support; the fuzzers on everything

A back-end sees the run only through its BackendContext, never through the
core's Assembler (tarnasm/context.h is the core's and its tests' own).

Usage: tool_layers.py <source-root> <build-folder>; prints each fault and
each planted violation it does not catch, and exits 1 on any.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layers  # noqa: E402

# layer (the CMake target where there is one): (files, excluded, may use)
TOOLS = {
    "platform": (["platform"], ["platform/tests", "platform/qt"], []),
    "tarnrt": (["tarnrt"], ["tarnrt/tests"], []),
    "tarnasm_core": (["tarnasm"], ["tarnasm/tests", "tarnasm/targets", "tarnasm/main.cpp"], ["tarnrt", "platform"]),
    "tarnasm_targets": (["tarnasm/targets"], [], ["tarnasm_core"]),
    "tarnasm": (["tarnasm/main.cpp"], [], ["tarnasm_targets"]),
    "tarnlink_core": (["tarnlink"], ["tarnlink/tests", "tarnlink/main.cpp"], ["tarnrt", "platform"]),
    "tarnlink": (["tarnlink/main.cpp"], [], ["tarnlink_core"]),
    "qvladder_core": (["qvladder"], ["qvladder/tests", "qvladder/main.cpp"], ["tarnrt", "platform"]),
    "qvladder": (["qvladder/main.cpp"], [], ["qvladder_core"]),
    # Tests and what they share.
    "qelmo_test_support": (["tests/support"], ["tests/support/simcontroller.cpp", "tests/support/simcontroller.h",
                                               "tests/support/simcontroller_main.cpp", "tests/support/testheaders.h",
                                               "tests/support/testheaders.cpp"], ["platform"]),
    "qelmo_test_headers": (["tests/support/testheaders.h", "tests/support/testheaders.cpp"], [], []),
    "qelmo_sim_controller": (["tests/support/simcontroller.cpp", "tests/support/simcontroller.h",
                              "tests/support/simcontroller_main.cpp"], [], ["platform"]),
    "platform_tests": (["platform/tests"], [], ["platform", "qelmo_test_support", "qelmo_test_headers"]),
    "tarnrt_tests": (["tarnrt/tests"], ["tarnrt/tests/messagecoverage.h"], ["tarnrt", "qelmo_test_support", "qelmo_test_headers"]),
    # The message-coverage listener the message tests of both programs share.
    "tarnrt_test_support": (["tarnrt/tests/messagecoverage.h"], [], ["tarnrt", "qelmo_test_headers"]),
    "tarnasm_test_harness": (["tarnasm/tests"], [], ["tarnasm_targets", "tarnrt_test_support", "qelmo_test_support",
                                                     "qelmo_test_headers"]),
    "tarnlink_test_harness": (["tarnlink/tests"], [], ["tarnlink_core", "tarnlink_test_fixtures", "tarnrt_test_support",
                                                       "qelmo_test_support", "qelmo_test_headers"]),
    "qvladder_tests": (["qvladder/tests"], [], ["qvladder_core", "tarnrt_test_support", "qelmo_test_support",
                                                "qelmo_test_headers"]),
    "tarnlink_test_fixtures": (["tarnlink/tests/fixture.cpp", "tarnlink/tests/fixture.h", "tarnlink/tests/roadfixture.cpp",
                                "tarnlink/tests/roadfixture.h"], [], ["tarnlink_core", "qelmo_test_support", "qelmo_test_headers"]),
    "qelmo_fuzz_tool_runs": (["tests/fuzz/tool_runs.cpp", "tests/fuzz/tool_runs.h"], [], ["tarnasm_targets", "tarnlink_core"]),
    "qelmo_fuzz_replay_main": (["tests/fuzz/replay_main.cpp"], [], []),
    "qelmo_fuzz_support": (["tests/fuzz"], [], ["qelmo_fuzz_tool_runs", "qelmo_fuzz_replay_main", "tarnasm_targets", "tarnlink_core", "qvladder_core",
                                                "qelmo_build", "qelmo_shell_core", "qelmo_monitor", "qelmo_editor"]),
}
PRIVATE = {"tarnasm/context.h": ["tarnasm_core", "tarnasm_test_harness", "qelmo_fuzz_support", "qelmo_fuzz_tool_runs"]}

# Deliberate violations the check must catch besides one in a unity-built
# source of every layer (layers.layer_plants): the file, the line planted at
# its end (in a copy of the tree), and what the fault says.
PLANTS = [
    ("tarnasm/targets/z180.cpp", '#include "../context.h"',
     "tarnasm/targets/z180.cpp: tarnasm_targets includes tarnasm/context.h, which tarnasm_core keeps to itself"),
    ("tarnasm/targets/z8.cpp", "#include <tarnasm/context.h>",
     "tarnasm/targets/z8.cpp: tarnasm_targets includes tarnasm/context.h, which tarnasm_core keeps to itself"),
    ("qvladder/lexer.cpp", '#include "tarnasm/context.h"', 
     "qvladder/lexer.cpp: qvladder_core includes tarnasm/context.h of tarnasm_core"),
    # A header of one tool including another tool's.
    ("tarnlink/spaces.h", '#include "../tarnasm/sections.h"', "tarnlink_core includes tarnasm/sections.h of tarnasm_core"),
    # A new header of a back-end that reads what the core keeps to itself,
    # read only by the assembler's tests, which may read both.
    ("tarnasm/targets/plantedrows.h", '#include "tarnasm/context.h"',
     "tarnasm/targets/plantedrows.h: tarnasm_targets includes tarnasm/context.h, which tarnasm_core keeps to itself",
     [("tarnasm/tests/harness.cpp", '#include "tarnasm/targets/plantedrows.h"')]),
    # The same header re-spelled: the include through a macro.
    ("tarnasm/targets/plantedmacro.h", layers.spelled("macro", "tarnasm/context.h"),
     "tarnasm/targets/plantedmacro.h: tarnasm_targets includes tarnasm/context.h, which tarnasm_core keeps to itself",
     [("tarnasm/tests/backend_test.cpp", '#include "tarnasm/targets/plantedmacro.h"')]),
    # A back-end's fragment, included in the middle of a test's source.
    ("tarnasm/targets/plantedrows.inc", '#include "tarnasm/context.h"',
     "tarnasm/targets/plantedrows.inc: tarnasm_targets includes tarnasm/context.h, which tarnasm_core keeps to itself",
     [("tarnasm/tests/debuginfo_test.cpp", '#include "tarnasm/targets/plantedrows.inc"')]),
    # The core reaching a back-end through a macro, spelled beside it.
    ("tarnasm/equates.h", layers.spelled("macro", "targets/zcep.h"),
     "tarnasm/equates.h: tarnasm_core includes tarnasm/targets/zcep.h of tarnasm_targets"),
    # The other forms of layers.spelled, each in another library.
    ("tarnasm/targets/mosquito.h", layers.spelled("computed", "tarnasm/context.h"),
     "tarnasm/targets/mosquito.h: tarnasm_targets includes tarnasm/context.h, which tarnasm_core keeps to itself"),
    ("qvladder/objectsize.h", layers.spelled("has_include", "tarnlink/allocate.h"),
     "qvladder/objectsize.h: qvladder_core includes tarnlink/allocate.h of tarnlink_core"),
    ("tarnlink/output.h", layers.spelled("if_one", "qvladder/expressions.h"),
     "tarnlink/output.h: tarnlink_core includes qvladder/expressions.h of qvladder_core"),
    ("tarnlink/allocate.h", layers.spelled("unseen", "tarnasm/context.h"),
     layers.UNSEEN + "tarnlink/allocate.h: tarnlink_core includes tarnasm/context.h"),
    # Two new headers that include each other, one through a macro.
    ("tarnlink/plantedcyclea.h", "#pragma once\n" + layers.spelled("macro", "plantedcycleb.h"),
     "tarnlink/plantedcyclea.h -> tarnlink/plantedcycleb.h", [("tarnlink/plantedcycleb.h", '#pragma once\n#include "plantedcyclea.h"')]),
    # A header that finds what it includes only on another target's include
    # path (here Qt's, which no tool has).
    ("tarnlink/plantedqt.h", "#include <QtCore/QString>", "tarnlink/plantedqt.h: does not preprocess on its own"),
    ("tarnlink/CMakeLists.txt", "set(planted tarnasm_core)\ntarget_link_libraries(tarnlink_core PUBLIC ${planted})",
     "CMake: tarnlink_core links tarnasm_core"),
]


def all_rows():
    import ide_layers
    return {**ide_layers.IDE, **TOOLS}


if __name__ == "__main__":
    sys.exit(layers.main(layers.Layers(all_rows(), TOOLS, PRIVATE), PLANTS, sys.argv))
