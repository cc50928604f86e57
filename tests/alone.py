#!/usr/bin/env python3
"""Every source of the programs compiles on its own.

The build compiles most sources in unity batches, where a source also sees
what the members before it included or defined: a source that lacks an
include of its own builds there and nowhere else (with -DQELMO_UNITY=OFF,
or once the batches are cut differently). Each source of a batch that is
not test code is compiled here alone, with its batch's own command, for
its syntax only (-fsyntax-only): what the build compiled by itself needs no
second look.

Usage: alone.py <source-root> <build-folder>: prints each source that does
       not compile alone, with the compiler's first errors, and exits 1 on any.
       alone.py --self-test <source-root> <build-folder>: plants in a copy of
       the tree, in a batch of the shell's main window and in one of the
       linker's, a source that uses what an earlier member of its batch
       defines, and exits 1 when the check does not report it.
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layers  # noqa: E402


def is_test_code(rel):
    parts = rel.replace(os.sep, "/").split("/")
    return "tests" in parts or parts[0] in ("bench", "examples")


def batches(objs):
    """(object, [its members that are not test code]) of each unity batch of
    more than one source."""
    for obj in sorted(objs.deps):
        if os.sep + "Unity" + os.sep not in objs.deps[obj][0]:
            continue
        members = objs.members(obj)
        if len(members) > 1:
            yield obj, [m for m in members if not is_test_code(objs.rel(m))]


def compile_alone(objs, obj, path):
    """The compiler's first error lines for `path` compiled alone with the
    command of its batch `obj`, or None when it compiles."""
    args, directory = objs.command(obj)
    run = subprocess.run(objs.alone_command(obj, args, path, ["-fsyntax-only"]), cwd=directory,
                         capture_output=True, text=True)
    if run.returncode == 0:
        return None
    errors = [line for line in run.stderr.splitlines() if "error" in line]
    return errors[:3] or run.stderr.splitlines()[:3]


def check(objs, only=None):
    """[(source, error lines)] of the sources that do not compile alone;
    `only`: the sources to try (default: all)."""
    work = [(obj, m) for obj, members in batches(objs) for m in members if only is None or m in only]
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        results = list(pool.map(lambda item: (item[1], compile_alone(objs, *item)), work))
    return sorted((objs.rel(source), errors) for source, errors in results if errors), len(work)


# Where to plant: a batch holding a source of each of these folders.
PLANT_FOLDERS = ("qelmo/shell/forms", "tarnlink")
MACRO = "QELMO_PLANTED_BY_AN_EARLIER_MEMBER"


def self_test(root, build):
    copy, src = layers.copy_tree(root, build)
    try:
        objs = layers.Objects(build, root, src)
        planted = []
        for folder in PLANT_FOLDERS:
            if not any(objs.rel(m).startswith(folder + "/") for _, members in batches(objs) for m in members):
                print(f"{folder} is not built here (an IDE-less build): nothing planted in it")
                continue
            for obj, members in batches(objs):
                inside = [m for m in members if objs.rel(m).startswith(folder + "/")]
                if len(inside) > 1:
                    first, later = inside[0], inside[-1]
                    with open(first, "a") as f:
                        f.write(f"\n#define {MACRO} 1\n")
                    with open(later, "a") as f:
                        f.write(f"\nstatic_assert({MACRO} == 1, \"planted\");\n")
                    planted.append(later)
                    break
            else:
                print(f"no batch of {folder} with two sources to plant in")
                return 1
        found, _ = check(objs, set(planted))
        caught = {rel for rel, _ in found}
        missed = [objs.rel(p) for p in planted if objs.rel(p) not in caught]
        for rel in missed:
            print(f"planted in {rel} and not caught")
        print(f"sources alone self-test: {len(planted) - len(missed)} of {len(planted)} planted caught")
        return 1 if missed else 0
    finally:
        shutil.rmtree(copy)


def main(argv):
    if len(argv) == 4 and argv[1] == "--self-test":
        return self_test(*(os.path.realpath(a) for a in argv[2:4]))
    if len(argv) != 3:
        print("usage: %s [--self-test] <source-root> <build-folder>" % argv[0])
        return 2
    root, build = (os.path.realpath(a) for a in argv[1:3])
    found, tried = check(layers.Objects(build, root))
    for rel, errors in found:
        print(f"{rel}: does not compile on its own")
        for line in errors:
            print("    " + line)
    print(f"sources alone: {len(found)} of {tried} do not compile on their own")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
