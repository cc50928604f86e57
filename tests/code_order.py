#!/usr/bin/env python3
"""The optimised tool programs keep the code of their typical runs together.

A small run of tarnasm (a two-line source) and of tarnlink (a link of its
object) executes code in at most LIMIT of the program's 64 KiB pieces: each
piece a run touches costs it a page fault at the start and an unmapping at
the exit. Linked without the order that scripts/order-tool-code writes
(tarnasm/code-order.ld, tarnlink/code-order.ld), the same runs touch 17 to
20 pieces; a list gone stale over many changes lets the count grow until
this check says to write it anew. The executed instructions come from
valgrind's callgrind, as in scripts/order-tool-code.

Usage: code_order.py <source-root> <build-folder>; exits 1 on a fault.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import types

LIMIT = 9
PIECE = 64 * 1024


def order_tool_code(root):
    """The order script's own functions (its profile reader)."""
    path = os.path.join(root, "scripts", "order-tool-code")
    module = types.ModuleType("order_tool_code")
    module.__file__ = path
    with open(path) as f:
        exec(compile(f.read(), path, "exec"), module.__dict__)
    return module


def pieces(executed, binary, argv, cwd):
    """The 64 KiB pieces of `binary` whose code the run `argv` executes."""
    profile = os.path.join(cwd, os.path.basename(binary) + ".profile")
    run = subprocess.run(["valgrind", "-q", "--tool=callgrind", "--dump-instr=yes",
                          "--callgrind-out-file=" + profile, binary] + argv, cwd=cwd,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.exit("code_order: %s %s failed (exit %d): %s" % (binary, " ".join(argv), run.returncode, run.stderr))
    found = {address // PIECE for address in executed(profile, os.path.realpath(binary))}
    return found


def main():
    root, build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if not shutil.which("valgrind"):
        sys.exit("code_order: valgrind is needed (scripts/install-deps installs it)")
    executed = order_tool_code(root).executed
    bin_dir = os.path.join(build, "bin")
    faults = []
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "x.asm"), "w") as f:
            f.write(" .sect code\n nop\n")
        runs = [
            ("tarnasm", ["-q", "-pZ180", "-o", "x.asm"]),
            ("tarnlink", ["-a", "-q", "-o", "x.hex", "x.o"]),
        ]
        for tool, argv in runs:
            found = pieces(executed, os.path.join(bin_dir, tool), argv, work)
            print("%s %s: code in %d pieces of 64 KiB" % (tool, " ".join(argv), len(found)))
            if not found:
                faults.append("%s: the profile shows none of the program's code" % tool)
            elif len(found) > LIMIT:
                faults.append("%s: a small run executes code in %d pieces of 64 KiB, more than %d: "
                              "write %s/code-order.ld anew (scripts/order-tool-code) and build again"
                              % (tool, len(found), LIMIT, tool))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
