#!/usr/bin/env python3
"""Every source and every header of the programs compiles on its own.

The build compiles most sources in unity batches, where a source also sees
what the members before it included or defined: a source that lacks an
include of its own builds there and nowhere else (with -DQELMO_UNITY=OFF,
or once the batches are cut differently). Each source of a batch that is
not test code is compiled here alone, with its batch's own command, for
its syntax only (-fsyntax-only): what the build compiled by itself needs no
second look. Every header that is not test code is compiled alone too, as
a header (-x c++-header), with the command of the target that compiles its
folder; one that a source tried here includes before any line of code is
compiled alone by that source, first, and needs no run of its own.

Usage: alone.py <source-root> <build-folder>: prints each source that does
       not compile alone, with the compiler's first errors, and exits 1 on any.
       alone.py --self-test <source-root> <build-folder>: plants in a copy of
       the tree, in a batch of the shell's main window and in one of the
       linker's, a source that uses what an earlier member of its batch
       defines, and the headers of HEADER_PLANTS, and exits 1 when the
       check does not report one.
"""
import concurrent.futures
import os
import re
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


def headers(objs):
    """(object, header) of each header of the tree that is not test code,
    with the command of the target that compiles its folder (the layer
    checks' choice, layers.Objects.owner); a header of a part this build
    leaves out is not tried."""
    for rel in layers.tree_headers(objs.root, objs.build):
        path = os.path.join(objs.root, rel)
        obj = None if is_test_code(rel) else objs.owner(path)
        if obj:
            yield obj, path


# A source whose first line of code includes a file, quoted.
FIRST_INCLUDE = re.compile(r'\A(?:\s+|//[^\n]*|/\*.*?\*/)*#\s*include\s*"([^"]+)"', re.S)


def compile_alone(objs, obj, path):
    """(the compiler's first error lines for `path` compiled alone with the
    command of `obj` (its batch, or for a header the target of its folder)
    or None when it compiles, the file it includes first when that is its
    first line of code or else None)."""
    args, directory = objs.command(obj)
    language = layers.HEADER if path.endswith(layers.HEADER_SUFFIXES) else layers.SOURCE
    run = subprocess.run(objs.alone_command(obj, args, path, ["-fsyntax-only", "-H"], language), cwd=directory,
                         capture_output=True, text=True)
    lines = run.stderr.splitlines()
    # The compiler's list names its own files too (a sanitizer's ignore
    # list): the first of this name is the one the include found.
    spelled = FIRST_INCLUDE.match(open(path, encoding="latin-1").read())
    first = next((os.path.normpath(os.path.join(directory, m.group(2))) for m in map(layers.HEADER_TREE.match, lines)
                  if spelled and m and m.group(1) == "." and
                  (m.group(2) == spelled.group(1) or m.group(2).endswith("/" + spelled.group(1)))), None)
    if run.returncode == 0:
        return None, first
    lines = [line for line in lines if not layers.HEADER_TREE.match(line)]
    return ([line for line in lines if "error" in line][:3] or lines[:3]), first


def check(objs, only=None):
    """[(file, error lines)] of the sources and headers that do not compile
    alone, how many were tried, and {header: the source that tried it}: a
    header its own source includes before any line of code was compiled
    alone with that source, first. `only`: the files to try (default: all;
    the sources named like a header of them with it)."""
    def wanted(path):
        return only is None or path in only or path[:-len(".cpp")] + ".h" in only

    sources = [(obj, m) for obj, members in batches(objs) for m in members if wanted(m)]
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        results = dict(zip((m for _, m in sources), pool.map(lambda item: compile_alone(objs, *item), sources)))
        tried = {first: source for source, (_, first) in results.items() if first}
        rest = [(obj, h) for obj, h in headers(objs) if (only is None or h in only) and h not in tried]
        results.update(zip((h for _, h in rest), pool.map(lambda item: compile_alone(objs, *item), rest)))
    found = sorted((objs.rel(path), errors) for path, (errors, _) in results.items() if errors)
    return found, len(results), {objs.rel(h): objs.rel(source) for h, source in tried.items()}


# Where to plant: a batch holding a source of each of these folders.
PLANT_FOLDERS = ("qelmo/shell/forms", "tarnlink")
MACRO = "QELMO_PLANTED_BY_AN_EARLIER_MEMBER"


# Headers that compile only where their readers included something first:
# new ones, and one its own source includes first (tried with that source).
HEADER_PLANTS = [
    ("tarnlink/plantedalone.h", "#pragma once\ninline std::size_t planted_rows(const std::vector<int>& rows) "
     "{ return rows.size(); }"),
    ("qelmo/shell/forms/plantedalone.h", "#pragma once\ninline QString PlantedCaption() { return QString(); }"),
    ("tarnlink/output.h", "inline std::size_t planted_rows(const QelmoPlantedRows& rows) { return rows.size(); }"),
]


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
        for rel, text in HEADER_PLANTS:
            path = os.path.join(src, rel)
            if not objs.owner(path):
                print(f"{rel}: its folder is not built here: not planted")
                continue
            with open(path, "a") as f:
                f.write("\n" + text + "\n")
            planted.append(path)
        found, _, tried = check(objs, set(planted))
        caught = {rel for rel, _ in found}
        missed = [objs.rel(p) for p in planted if objs.rel(p) not in caught and tried.get(objs.rel(p)) not in caught]
        for rel in missed:
            print(f"planted in {rel} and not caught")
        print(f"sources and headers alone self-test: {len(planted) - len(missed)} of {len(planted)} planted caught")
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
    found, tried, _ = check(layers.Objects(build, root))
    for rel, errors in found:
        print(f"{rel}: does not compile on its own")
        for line in errors:
            print("    " + line)
    print(f"sources and headers alone: {len(found)} of {tried} do not compile on their own")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
