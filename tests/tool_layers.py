#!/usr/bin/env python3
"""The libraries of the console tools and the one direction of their
dependencies, checked from the sources and the build files.

The layers, bottom up (each may use only what is below it):

    platform        the Linux stand-ins for the platform facilities
    tarnrt          object-file format and runtime shared by tarnasm and tarnlink
    tarnasm_core    the assembler core; knows back-ends only through their table
    tarnasm_targets the processor back-ends, built on the core's interfaces
    tarnlink_core   the linker (beside the assembler, never on it)
    programs        tarnasm and tarnlink (main.cpp of each)

Checked:
1. every #include "..." of a library's sources names a file of the same
   library or of one it may use, and no other library includes a header
   its own library keeps to itself (a back-end sees the run only through
   its BackendContext, never through the core's Assembler);
2. the headers of each library include each other without a cycle;
3. target_link_libraries in the CMake files link the libraries in the same
   direction, without a cycle.

Usage: tool_layers.py <source-root>; prints each fault and exits 1 on any.
"""
import os
import re
import sys

# library: (source folder, folders of it that belong elsewhere, may use)
LIBRARIES = {
    "platform": ("platform", ["platform/tests", "platform/qt"], []),
    "tarnrt": ("tarnrt", ["tarnrt/tests"], []),
    "tarnasm_core": ("tarnasm", ["tarnasm/tests", "tarnasm/targets", "tarnasm/main.cpp"],
                     ["tarnrt", "platform"]),
    "tarnasm_targets": ("tarnasm/targets", [], ["tarnasm_core", "tarnrt", "platform"]),
    "tarnlink_core": ("tarnlink", ["tarnlink/tests", "tarnlink/main.cpp"], ["tarnrt", "platform"]),
}
# Headers that only their own library may include.
PRIVATE = {"tarnasm/context.h": "tarnasm_core"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
LINK = re.compile(r"target_link_libraries\(\s*(\w+)([^)]*)\)", re.S)


def library_of(path):
    """The library a source path (relative to the root) belongs to, or None."""
    best = None
    for name, (folder, excluded, _) in LIBRARIES.items():
        if path != folder and not path.startswith(folder + "/"):
            continue
        if any(path == e or path.startswith(e + "/") for e in excluded):
            continue
        if best is None or len(folder) > len(LIBRARIES[best][0]):
            best = name
    return best


def sources(root):
    for name, (folder, _, _) in LIBRARIES.items():
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for f in files:
                if f.endswith((".h", ".cpp")):
                    rel = os.path.relpath(os.path.join(dirpath, f), root)
                    if library_of(rel) == name:
                        yield name, rel


def find_cycle(graph):
    """A cycle of the graph {node: [nodes]} as a list, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in graph.get(node, ()):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        state[node] = 2
        stack.pop()
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def check_includes(root):
    faults = []
    headers = {}
    for lib, rel in sources(root):
        text = open(os.path.join(root, rel), encoding="latin-1").read()
        includes = INCLUDE.findall(text)
        if rel.endswith(".h"):
            headers[rel] = [i for i in includes if i.endswith(".h")]
        allowed = {lib, *LIBRARIES[lib][2]}
        for inc in includes:
            target = library_of(inc)
            if target is None:
                if os.path.exists(os.path.join(root, inc)):
                    faults.append(f"{rel}: includes {inc}, which belongs to no library it may use")
                continue
            if target not in allowed:
                faults.append(f"{rel}: {lib} includes {inc} of {target}")
            elif PRIVATE.get(inc, lib) != lib:
                faults.append(f"{rel}: {lib} includes {inc}, which {PRIVATE[inc]} keeps to itself")
    cycle = find_cycle(headers)
    if cycle:
        faults.append("include cycle: " + " -> ".join(cycle))
    return faults


def check_links(root):
    graph = {}
    for dirpath, _, files in os.walk(root):
        if "CMakeLists.txt" not in files or "/build" in dirpath[len(root):]:
            continue
        text = open(os.path.join(dirpath, "CMakeLists.txt")).read()
        for target, rest in LINK.findall(text):
            words = [w for w in rest.split() if w not in ("PUBLIC", "PRIVATE", "INTERFACE")]
            graph.setdefault(target, []).extend(words)
    faults = []
    for lib, (_, _, allowed) in LIBRARIES.items():
        for dep in graph.get(lib, []):
            if dep in LIBRARIES and dep not in allowed:
                faults.append(f"CMake: {lib} links {dep}")
    cycle = find_cycle(graph)
    if cycle:
        faults.append("link cycle: " + " -> ".join(cycle))
    return faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    faults = check_includes(root) + check_links(root)
    for f in faults:
        print(f)
    print("layers: %d fault(s)" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
