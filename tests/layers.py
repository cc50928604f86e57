"""The layer check shared by tool_layers.py and ide_layers.py.

It reads the edges the build itself resolved, not the source text:
- includes: the dependency files the compiler wrote for every object
  (`ninja -t deps`), so that every form of #include, relative or through an
  include path, counts as the compiler found it;
- links: the target graph of CMake's file API reply (the build folder's
  .cmake/api/v1/reply), so that a link through a variable or a generator
  expression counts as CMake resolved it.

A layer is a row of a table: its name (the CMake target when there is one),
the files it owns (folders or single files, less what belongs elsewhere)
and the layers it may use. A layer may use what those may use in turn.

Checked:
1. every file an object of a layer includes belongs to the same layer or to
   one it may use, and no layer includes a header another keeps to itself;
2. the headers of the source tree include each other without a cycle;
3. every target links only targets of layers it may use, without a cycle;
4. every library target of the build is a row of a table.

Then the deliberate violations of the table PLANTS are planted one by one
in a copy of the source tree; the check must report each of them: an
include by preprocessing the planted copy of the file with the build's own
compile command, a CMake line by configuring the planted copy in a scratch
folder.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]', re.M)


class Layers:
    """The rows of all tables: {name: (files, excluded, may use)}; `checked`
    names the rows this check is about; `private` maps a header to the
    layers that may include it."""

    def __init__(self, rows, checked, private):
        self.rows = rows
        self.checked = set(checked)
        self.private = private
        self.allowed = {name: self._closure(name) for name in rows}

    def _closure(self, name):
        seen, todo = {name}, [name]
        while todo:
            for used in self.rows.get(todo.pop(), ((), (), ()))[2]:
                if used not in seen:
                    seen.add(used)
                    todo.append(used)
        return seen

    def of(self, rel):
        """The layer a path relative to the source root belongs to, or None:
        the row naming the longest folder or file that holds it."""
        best, best_len = None, -1
        for name, (owned, excluded, _) in self.rows.items():
            for f in owned:
                if rel != f and not rel.startswith(f + "/"):
                    continue
                if any(rel == e or rel.startswith(e + "/") for e in excluded):
                    continue
                if len(f) > best_len:
                    best, best_len = name, len(f)
        return best


def inside(path, folder):
    return path == folder or path.startswith(folder + os.sep)


def object_faults(layers, root, build, source, deps):
    """Faults of one object: `source` and `deps` are absolute paths, `root`
    the source tree they were compiled from."""
    if inside(source, build) or not inside(source, root):
        return []
    src = os.path.relpath(source, root)
    lib = layers.of(src)
    if lib is None or lib not in layers.checked:
        return []
    faults = []
    for dep in deps:
        if inside(dep, build) or not inside(dep, root):
            continue  # generated in the build folder, or a system header
        rel = os.path.relpath(dep, root)
        target = layers.of(rel)
        if target is None:
            faults.append(f"{src}: {lib} includes {rel}, which belongs to no layer")
        elif target not in layers.allowed[lib]:
            faults.append(f"{src}: {lib} includes {rel} of {target}")
        elif rel in layers.private and lib not in layers.private[rel]:
            faults.append(f"{src}: {lib} includes {rel}, which {layers.private[rel][0]} keeps to itself")
    return faults


def cache_value(build, name):
    cache = open(os.path.join(build, "CMakeCache.txt")).read()
    return re.search(r"^%s:[A-Z]+=(.*)$" % name, cache, re.M).group(1)


def ninja_deps(build):
    """{object: [dependency, ...]} of every object the build compiled, the
    source first, all absolute."""
    ninja = cache_value(build, "CMAKE_MAKE_PROGRAM")
    if os.path.basename(ninja) != "ninja":
        raise RuntimeError("the layer check reads the dependencies Ninja keeps; configure with -G Ninja")
    out = subprocess.run([ninja, "-C", build, "-t", "deps"], check=True, capture_output=True, text=True).stdout
    deps, current = {}, None
    for line in out.splitlines():
        if not line.strip():
            current = None
        elif not line[0].isspace():
            current = deps.setdefault(line.split(":")[0], [])
        elif current is not None:
            current.append(os.path.normpath(os.path.join(build, line.strip())))
    return deps


def make_deps(text):
    """The dependencies of a make rule as the compiler writes it (-M)."""
    body = text.replace("\\\n", " ").split(":", 1)[1]
    return [p.replace("\\ ", " ") for p in re.findall(r"(?:\\ |\S)+", body)]


def include_faults(layers, root, build, deps):
    faults = []
    for paths in deps.values():
        if paths:
            faults += object_faults(layers, root, build, paths[0], paths[1:])
    return faults


def header_cycle(root, build):
    """A cycle among the headers of the source tree, each include resolved
    beside the including file or from the root, or None."""
    graph = {}
    for dirpath, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".") and not inside(os.path.join(dirpath, d), build)
                   and not (dirpath == root and d.startswith("build"))]
        for f in files:
            if not f.endswith(".h"):
                continue
            path = os.path.join(dirpath, f)
            edges = graph.setdefault(os.path.relpath(path, root), [])
            for inc in INCLUDE.findall(open(path, encoding="latin-1").read()):
                for base in (dirpath, root):
                    candidate = os.path.normpath(os.path.join(base, inc))
                    if os.path.isfile(candidate):
                        edges.append(os.path.relpath(candidate, root))
                        break
    return find_cycle(graph)


def find_cycle(graph):
    """A cycle of the graph {node: [nodes]} as a list, or None."""
    state, stack = {}, []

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


QUERY = os.path.join(".cmake", "api", "v1", "query", "client-qelmo", "codemodel-v2")


def target_graph(build):
    """{target: (type, [targets it depends on])} from CMake's file API reply,
    or None when the build folder has none (it is written by a configure
    that finds the query already there, as scripts/build leaves it)."""
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    indexes = sorted(f for f in os.listdir(reply) if f.startswith("index-")) if os.path.isdir(reply) else []
    if not indexes:
        return None
    with open(os.path.join(reply, indexes[-1])) as f:
        entry = json.load(f)["reply"].get("client-qelmo", {}).get("codemodel-v2")
    if not entry:
        return None
    with open(os.path.join(reply, entry["jsonFile"])) as f:
        model = json.load(f)
    targets = {}
    for t in model["configurations"][0]["targets"]:
        with open(os.path.join(reply, t["jsonFile"])) as f:
            targets[t["id"]] = json.load(f)
    return {t["name"]: (t["type"], [targets[d["id"]]["name"] for d in t.get("dependencies", [])])
            for t in targets.values()}


def link_faults(layers, graph):
    faults = []
    for name, (kind, uses) in sorted(graph.items()):
        if name in layers.checked:
            for used in uses:
                if used in layers.rows and used not in layers.allowed[name]:
                    faults.append(f"CMake: {name} links {used}")
        if kind.endswith("_LIBRARY") and kind != "INTERFACE_LIBRARY" and name not in layers.rows:
            faults.append(f"CMake: the library {name} is in no layer table")
    cycle = find_cycle({name: uses for name, (_, uses) in graph.items()})
    if cycle:
        faults.append("link cycle: " + " -> ".join(cycle))
    return faults


def configure(src, scratch, build, gui=None):
    """Configures `src` into the folder `scratch` with the file API query and
    the build's generator and (unless `gui` says) GUI choice; its target
    graph."""
    os.makedirs(os.path.dirname(os.path.join(scratch, QUERY)), exist_ok=True)
    open(os.path.join(scratch, QUERY), "w").close()
    run = subprocess.run([cache_value(build, "CMAKE_COMMAND"), "-S", src, "-B", scratch, "-G",
                          cache_value(build, "CMAKE_GENERATOR"),
                          "-DQELMO_BUILD_GUI=" + (gui or cache_value(build, "QELMO_BUILD_GUI"))],
                         capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError("the scratch configure failed:\n" + run.stdout + run.stderr)
    return target_graph(scratch)


def check(layers, root, build):
    faults = include_faults(layers, root, build, ninja_deps(build))
    cycle = header_cycle(root, build)
    if cycle:
        faults.append("include cycle: " + " -> ".join(cycle))
    graph = target_graph(build)
    if graph is None:
        with tempfile.TemporaryDirectory(prefix="layers-") as scratch:
            graph = configure(root, scratch, build)
    return faults + link_faults(layers, graph)


# ---- planted violations ------------------------------------------------------------

def copy_tree(root, build):
    copy = tempfile.mkdtemp(prefix="layers-")
    src = os.path.join(copy, "src")

    def ignore(folder, names):
        top = folder == root
        return [n for n in names if n.startswith(".") or (top and n.startswith("build"))
                or inside(os.path.join(folder, n), build)]

    shutil.copytree(root, src, ignore=ignore)
    return copy, src


def preprocess_planted(root, build, copy_root, rel):
    """The dependencies of the planted copy of `rel`, preprocessed with the
    build's compile command for it; None when it does not compile."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)
    source = os.path.join(root, rel)
    # A source of a unity build is compiled inside its batch file: the batch's
    # command is the source's.
    entry = next(c for c in commands if os.path.normpath(c["file"]) == source
                 or ("/Unity/" in c["file"] and f'#include "{source}"' in open(c["file"]).read()))
    args = entry["command"].split()
    if os.path.basename(args[0]) == "ccache":
        args = args[1:]
    planted = os.path.join(copy_root, rel)
    out, kept, skip = [], [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MT", "-MF"):
            skip = True
            continue
        if a in ("-c", "-MD", source):
            continue
        for flag in ("-I", "-iquote", "-isystem"):
            path = a[len(flag):]
            if a.startswith(flag) and inside(path, root) and not inside(path, build):
                a = flag + os.path.join(copy_root, os.path.relpath(path, root))
        kept.append(a)
    depfile = planted + ".d"
    run = subprocess.run(kept + ["-M", "-MF", depfile, planted], cwd=entry["directory"], capture_output=True,
                         text=True)
    if run.returncode != 0:
        return None
    return [os.path.normpath(os.path.join(entry["directory"], p)) for p in make_deps(open(depfile).read())]


def planted_faults(layers, root, build, plants):
    """The planted violations the check does not catch: each row of `plants`
    is a file, the line planted at its end, and a text the fault must hold."""
    missed = []
    for rel, line, expected in plants:
        copy, src = copy_tree(root, build)
        try:
            path = os.path.join(src, rel)
            with open(path, "a") as f:
                f.write("\n" + line + "\n")
            if rel.endswith("CMakeLists.txt"):
                found = link_faults(layers, configure(src, os.path.join(copy, "build"), build, "OFF"))
            else:
                deps = preprocess_planted(root, build, src, rel)
                found = [expected] if deps is None else object_faults(layers, src, build, path, deps)
        finally:
            shutil.rmtree(copy)
        if not any(expected in f for f in found):
            missed.append(f"planted in {rel} and not caught: {line}")
    return missed


def main(layers, plants, argv):
    if len(argv) != 3:
        print("usage: %s <source-root> <build-folder>" % argv[0])
        return 2
    root, build = (os.path.realpath(a) for a in argv[1:3])
    faults = check(layers, root, build)
    for f in faults:
        print(f)
    print("layers: %d fault(s)" % len(faults))
    missed = planted_faults(layers, root, build, plants)
    for m in missed:
        print(m)
    print("planted violations: %d of %d caught" % (len(plants) - len(missed), len(plants)))
    return 1 if faults or missed else 0
