"""The layer check shared by tool_layers.py and ide_layers.py.

It reads the edges the build itself resolved, not the source text:
- includes: the dependency files the compiler wrote for every object
  (`ninja -t deps`), so that every form of #include, relative or through an
  include path, counts as the compiler found it; an object also reads what
  the precompiled header its command includes was built from; and the
  includes of every header as the compiler makes them, each preprocessed on
  its own (IncludeGraph), so that an include through a macro, under #if or
  __has_include, or in a fragment such as a .def list counts in the file
  where it stands;
- links: the target graph of CMake's file API reply (the build folder's
  .cmake/api/v1/reply), so that a link through a variable or a generator
  expression counts as CMake resolved it.

Most objects are unity batches: one generated file in the build folder that
includes several sources, whose dependency file holds what all of them read.
Such a dependency is a fault only when it is one for some member. When the
members do not all agree, or to name the source, each suspect member is
preprocessed alone with the batch's own command (-M), which costs nothing
while the tree keeps to its layers.

A layer is a row of a table: its name (the CMake target when there is one),
the files it owns (folders or single files, less what belongs elsewhere)
and the layers it may use. A layer may use what those may use in turn.

Checked:
1. every file a source of a layer reads belongs to the same layer or to one
   it may use, and no layer includes a header another keeps to itself; the
   same of every include a header or a fragment makes, against its own
   folder's layer, and every header of a layer preprocesses on its own;
2. the files of the source tree include each other without a cycle;
3. every target links only targets of layers it may use, without a cycle;
4. every library target of the build is a row of a table.

Then deliberate violations are planted in a copy of the tree and the same
check must report each of them: the rows of the table PLANTS, and for every
layer with a unity-built source, an include (quoted, angle or relative in
turn) of a header of a layer it may not use. An include is seen as a rebuild
would see it: the objects that read the planted file get the dependencies
of its planted copy, preprocessed with their own commands, and the check
walks the objects as it walks the build's; the headers that read the
planted file, and each planted header and source, are preprocessed again
for the include graph. A CMake line is seen by
configuring the planted copy in a scratch folder.
"""
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading

INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]', re.M)
UNITY_MEMBER = re.compile(r'^#include "([^"]+)"', re.M)
# A line of the compiler's -H list: a dot per level of nesting, the file.
HEADER_TREE = re.compile(r"^(\.+) (.+)$")
HEADER_SUFFIXES = (".h",)
SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".c")


class Layers:
    """The rows of all tables: {name: (files, excluded, may use)}; `checked`
    names the rows this check is about; `private` maps a header to the
    layers that may include it."""

    def __init__(self, rows, checked, private):
        self.rows = rows
        self.checked = set(checked)
        self.private = private
        self.allowed = {name: self._closure(name) for name in rows}
        self._of = {}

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
        if rel in self._of:
            return self._of[rel]
        best, best_len = None, -1
        for name, (owned, excluded, _) in self.rows.items():
            for f in owned:
                if rel != f and not rel.startswith(f + "/"):
                    continue
                if any(rel == e or rel.startswith(e + "/") for e in excluded):
                    continue
                if len(f) > best_len:
                    best, best_len = name, len(f)
        self._of[rel] = best
        return best

    def fault(self, lib, rel):
        """What is wrong with layer `lib` reading the file `rel` of the
        source tree, or None."""
        target = self.of(rel)
        if target is None:
            return f"{lib} includes {rel}, which belongs to no layer"
        if target not in self.allowed[lib]:
            return f"{lib} includes {rel} of {target}"
        if rel in self.private and lib not in self.private[rel]:
            return f"{lib} includes {rel}, which {self.private[rel][0]} keeps to itself"
        return None


def inside(path, folder):
    return path == folder or path.startswith(folder + os.sep)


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
            obj = os.path.normpath(os.path.join(build, line.split(": #deps")[0]))
            current = deps.setdefault(obj, [])
        elif current is not None:
            current.append(os.path.normpath(os.path.join(build, line.strip())))
    return deps


def make_deps(text):
    """The dependencies of a make rule as the compiler writes it (-M)."""
    body = text.replace("\\\n", " ").split(":", 1)[1]
    return [p.replace("\\ ", " ") for p in re.findall(r"(?:\\ |\S)+", body)]


PCH_HEADER = "cmake_pch.hxx"


class Objects:
    """The objects of a build and the files each read, seen in the source
    tree `root`: the tree the build was compiled from (`origin`), or a copy
    of it with planted lines, where `rebuilt` holds what a rebuild of the
    copy would add to an object's dependencies."""

    def __init__(self, build, origin, root=None):
        self.build, self.origin, self.root = build, origin, root or origin
        self.commands = {}
        with open(os.path.join(build, "compile_commands.json")) as f:
            for entry in json.load(f):
                self.commands.setdefault(os.path.normpath(os.path.join(entry["directory"], entry["file"])),
                                         []).append(entry)
        # The source of an object first: the file whose compile command
        # writes it (the compiler may name files of its own before it, as
        # clang does its sanitizer ignore list, and with a precompiled header
        # the header's own source).
        self.deps = {}
        for obj, paths in ninja_deps(build).items():
            source = next((p for p in paths if any(self._output(e) == obj for e in self.commands.get(p, ()))), None)
            if source:
                self.deps[obj] = [source] + [p for p in paths if p != source]
        self.by_source = {paths[0]: obj for obj, paths in sorted(self.deps.items())}
        self.rebuilt = {}
        self._preprocessed = {}
        self._texts = {}
        self._members, self._includes = {}, {}  # what the build folder says, which planting leaves alone
        self._lock = threading.Lock()
        self._folders = self._readers = None

    def forget(self):
        """Forgets what was read of the tree (its files changed)."""
        self.rebuilt, self._preprocessed, self._texts = {}, {}, {}

    def here(self, path):
        """A path of the tree the build compiled, in the tree checked."""
        if inside(path, self.build) or not inside(path, self.origin):
            return path
        return os.path.join(self.root, os.path.relpath(path, self.origin))

    def rel(self, path):
        """`path` relative to the root when it is a file of the source tree
        (not generated in the build folder, not a system header), else None."""
        if inside(path, self.build) or not inside(path, self.root):
            return None
        return os.path.relpath(path, self.root)

    @staticmethod
    def _arguments(entry):
        return entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])

    def _output(self, entry):
        if "output" not in entry:
            args = self._arguments(entry)
            entry["output"] = args[args.index("-o") + 1] if "-o" in args else ""
        return os.path.normpath(os.path.join(entry["directory"], entry["output"])) if entry["output"] else None

    def command(self, obj):
        """The compile command of an object (its arguments) and its folder."""
        for entry in self.commands.get(self.deps[obj][0], ()):
            if self._output(entry) == obj:
                return self._arguments(entry), entry["directory"]
        return None, None

    def members(self, obj):
        """The sources of the tree an object compiles: a unity batch's
        members, or the object's source."""
        if obj not in self._members:
            self._members[obj] = self._read_members(obj)
        return self._members[obj]

    def _read_members(self, obj):
        source = self.deps[obj][0]
        if inside(source, self.build):
            if os.sep + "Unity" + os.sep not in source:
                return []  # a precompiled header, or a generated source
            with open(source) as f:
                found = [self.here(os.path.normpath(p)) for p in UNITY_MEMBER.findall(f.read())]
        else:
            found = [self.here(source)]
        return [p for p in found if self.rel(p)]

    def _pch_deps(self, obj):
        args, _ = self.command(obj)
        paths = []
        for a in args or ():
            if a.endswith(os.sep + PCH_HEADER):
                pch = self.by_source.get(a + ".cxx")
                if pch and pch != obj:
                    paths += self.deps[pch][1:]
        return paths

    def built_includes(self, obj):
        """Every file an object read in the build, precompiled header
        included."""
        if obj not in self._includes:
            self._includes[obj] = list(dict.fromkeys(self.here(p) for p in self.deps[obj][1:] + self._pch_deps(obj)))
        return self._includes[obj]

    def includes(self, obj):
        """Every file an object read, precompiled header included, and what
        a rebuild of the planted tree adds."""
        self.built_includes(obj)
        if obj not in self.rebuilt:
            return self._includes[obj]
        return list(dict.fromkeys(self._includes[obj] + self.rebuilt[obj]))

    def preprocess(self, obj, path):
        """The files `path` reads when compiled with the command of `obj`
        (its precompiled header included), or None when it does not
        preprocess."""
        key = (obj, path)
        with self._lock:
            if key in self._preprocessed:
                return self._preprocessed[key]
        args, directory = self.command(obj)
        result = None
        if args:
            run = subprocess.run(self._preprocess_command(obj, args, path), cwd=directory, capture_output=True,
                                 text=True)
            if run.returncode == 0:
                found = [os.path.normpath(os.path.join(directory, p)) for p in make_deps(run.stdout)[1:]]
                result = [self.here(p) for p in found + self._pch_deps(obj)]
        with self._lock:
            self._preprocessed[key] = result
        return result

    def _preprocess_command(self, obj, args, path):
        """The object's command made to list the dependencies of `path`: with
        the include folders of the tree checked, without its output, and with
        its precompiled header read as the text it was built from (whose
        dependencies the check adds itself)."""
        return self.alone_command(obj, args, path, ["-M", "-MG"])

    def alone_command(self, obj, args, path, mode, language="c++"):
        """The object's command made to compile `path` alone in `mode` (the
        compiler's options that say what to make of it), in the tree checked:
        without its output, its dependency file and its precompiled header."""
        if os.path.basename(args[0]) == "ccache":
            args = args[1:]
        source = self.deps[obj][0]
        kept, i = [], 0
        while i < len(args):
            a = args[i]
            nxt = args[i + 1] if i + 1 < len(args) else ""
            if a in ("-o", "-MT", "-MF", "-MQ", "-x"):
                i += 2
            elif a in ("-c", "-MD", "-MMD", "-Winvalid-pch") or os.path.normpath(a) == source:
                i += 1
            elif a == "-include" and nxt.endswith(PCH_HEADER):
                i += 2
            elif a == "-Xclang" and nxt in ("-include", "-include-pch") and i + 3 < len(args) \
                    and PCH_HEADER in args[i + 3]:
                i += 4
            elif a in ("-I", "-iquote", "-isystem"):
                kept += [a, self.here(nxt)]
                i += 2
            else:
                for flag in ("-I", "-iquote", "-isystem"):
                    if a.startswith(flag) and os.path.isabs(a[len(flag):]):
                        a = flag + self.here(a[len(flag):])
                        break
                kept.append(a)
                i += 1
        return kept + ["-x", language] + mode + [path]

    def _index(self):
        """{folder: [objects compiling a source of it]} and {file: [objects
        that read it]} of the build, read once."""
        if self._folders is None:
            folders, readers = {}, {}
            for obj in sorted(self.deps):
                members = self.members(obj)
                for m in members:
                    folders.setdefault(os.path.dirname(m), []).append(obj)
                if members:
                    for p in self.built_includes(obj):
                        readers.setdefault(p, []).append(obj)
            self._folders, self._readers = folders, readers
        return self._folders, self._readers

    def owner(self, path):
        """The object whose command compiles the file `path` of the tree on its
        own: one that compiles a source of its folder (one that reads it
        first), else of those that read it the one nearest its folder; None
        when the build compiles nothing of its folder and reads it nowhere
        (a file of a part this build leaves out)."""
        folders, readers = self._index()
        folder = os.path.dirname(path)
        near = folders.get(folder, [])
        reading = readers.get(path, [])
        if near:
            return min(near, key=lambda o: (o not in reading, o))
        if reading:
            return min(reading, key=lambda o: (-max(len(os.path.commonpath([folder, os.path.dirname(m)]))
                                                    for m in self.members(o)), o))
        return None

    def include_tree(self, obj, path, language):
        """What the compiler includes when it preprocesses `path` on its own
        with the command of `obj`: ([(includer, included)] of the files of the
        tree, every include as the compiler took it, at every depth; {files of
        the tree read}; None or the compiler's first error lines)."""
        args, directory = self.command(obj)
        command = self.alone_command(obj, args, path, ["-E", "-H", "-o", os.devnull], language)
        if "clang" in os.path.basename(command[0]):
            # clang lists an include it skips (of a header it read already),
            # which is still an include the file makes; g++ leaves it out.
            command.insert(-1, "-fshow-skipped-includes")
        run = subprocess.run(command, cwd=directory, capture_output=True, text=True)
        main = self.rel(path)
        stack, edges, files = [main], [], {main}
        for line in run.stderr.splitlines():
            m = HEADER_TREE.match(line)
            if not m or len(m.group(1)) > len(stack):
                continue
            del stack[len(m.group(1)):]
            included = self.rel(os.path.normpath(os.path.join(directory, m.group(2))))
            if included:
                files.add(included)
                if stack[-1]:
                    edges.append((stack[-1], included))
            stack.append(included)
        error = None
        if run.returncode != 0:
            said = [line for line in run.stderr.splitlines() if not HEADER_TREE.match(line)]
            error = [line for line in said if "error" in line][:3] or said[:3]
        return edges, files, error

    def text_reads(self, path):
        """The files of the tree `path` includes, directly or not, as its text
        names them (beside it or from the root): a guess that orders the
        members to preprocess, never a verdict."""
        with self._lock:
            if path in self._texts:
                return self._texts[path]
            self._texts[path] = set()
        found, todo = set(), [path]
        while todo:
            current = todo.pop()
            try:
                text = open(current, encoding="latin-1").read()
            except OSError:
                continue
            for inc in INCLUDE.findall(text):
                for base in (os.path.dirname(current), self.root):
                    candidate = os.path.normpath(os.path.join(base, inc))
                    if os.path.isfile(candidate):
                        if candidate not in found:
                            found.add(candidate)
                            todo.append(candidate)
                        break
        with self._lock:
            self._texts[path] = found
        return found


def source_faults(layers, objs, source, reads):
    """{file read: fault} of one source of the tree and the files it read."""
    lib = layers.of(objs.rel(source))
    if lib is None or lib not in layers.checked:
        return {}
    found = {}
    for path in reads:
        rel = objs.rel(path)
        fault = rel and layers.fault(lib, rel)
        if fault:
            found[path] = f"{objs.rel(source)}: {fault}"
    return found


def object_faults(layers, objs, obj):
    """The faults of the sources of one object."""
    members = objs.members(obj)
    if not members:
        return []
    sources = set(members)
    reads = [p for p in objs.includes(obj) if p not in sources and objs.rel(p)]
    if len(members) == 1:
        return list(source_faults(layers, objs, members[0], reads).values())
    suspects = {m: source_faults(layers, objs, m, reads) for m in members}
    faults = []
    for path in dict.fromkeys(p for found in suspects.values() for p in found):
        # The members for which reading `path` would be a fault: each that
        # reads it is one, but when all are, the first that does is named.
        forbidding = [m for m in members if path in suspects[m]]
        everyone = len(forbidding) == len(members)
        forbidding.sort(key=lambda m: path not in objs.text_reads(m))
        named = False
        for m in forbidding:
            own = objs.preprocess(obj, m)
            if own is None or path in own:
                faults.append(suspects[m][path])
                named = True
                if everyone:
                    break
        if not named:
            layers_of = sorted({layers.of(objs.rel(m)) for m in forbidding})
            faults.append(f"{os.path.relpath(objs.deps[obj][0], objs.build)}: read by no member alone, but "
                          f"{objs.rel(path)} is a fault for {', '.join(layers_of)}")
    return faults


def include_faults(layers, objs):
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        per_object = pool.map(lambda obj: object_faults(layers, objs, obj), sorted(objs.deps))
    return list(dict.fromkeys(f for faults in per_object for f in faults))


def tree_headers(root, build):
    """The headers of the source tree, relative to the root, in order."""
    found = []
    for dirpath, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not inside(os.path.join(dirpath, d), build)
                         and not (dirpath == root and d.startswith("build")))
        found += [os.path.relpath(os.path.join(dirpath, f), root) for f in sorted(files) if f.endswith(HEADER_SUFFIXES)]
    return found


# How a unit of the include graph is preprocessed: a fragment (a file
# included in the middle of another) as a source, though it need not
# preprocess on its own.
HEADER, SOURCE, FRAGMENT = "c++-header", "c++", "fragment"


def is_fragment(rel):
    return not rel.endswith(HEADER_SUFFIXES + SOURCE_SUFFIXES)


class IncludeGraph:
    """The includes of the tree as the compiler makes them. The units: every
    header and every fragment (a file included in the middle of another, as
    a .def list is), preprocessed on its own with the command of the target
    that compiles its folder (Objects.owner), and every source that reads a
    fragment no header reads, with its own command. Each unit's list of what it
    includes at every depth gives the edges: an include counts in the file
    where it stands, whatever spells it (a macro, __has_include, #if), with
    the macros of whoever reaches it; one the compiler skips (a header it
    read already) still counts where clang lists it.
    trees: {unit: (object, language, [(includer, included)], {files read},
    None or the error lines)}, all paths relative to the root."""

    def __init__(self, trees=None):
        self.trees = dict(trees or {})

    def _compute(self, objs, units):
        """Preprocesses the units {file: (object, language)}."""
        def one(item):
            rel, (obj, language) = item
            path = os.path.join(objs.root, rel)
            return rel, (obj, language) + objs.include_tree(obj, path, SOURCE if language == FRAGMENT else language)

        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
            self.trees.update(pool.map(one, sorted(units.items())))

    @classmethod
    def of(cls, objs):
        """The graph of the tree checked by `objs`."""
        graph = cls()
        units = {}
        for rel in tree_headers(objs.root, objs.build):
            obj = objs.owner(os.path.join(objs.root, rel))
            if obj:
                units[rel] = (obj, HEADER)
        graph._compute(objs, units)
        read = set().union(*(t[3] for t in graph.trees.values()))
        units = {}
        for obj in sorted(objs.deps):
            fragments = [rel for rel in map(objs.rel, objs.built_includes(obj)) if rel and is_fragment(rel)]
            for rel in fragments:
                units.setdefault(rel, (objs.owner(os.path.join(objs.root, rel)), FRAGMENT))
            if any(rel not in read for rel in fragments):
                for m in objs.members(obj):
                    units.setdefault(objs.rel(m), (obj, SOURCE))
        graph._compute(objs, {rel: unit for rel, unit in units.items() if unit[0]})
        return graph

    def replanted(self, objs, planted):
        """The graph of the tree checked by `objs` once the files `planted`
        (relative paths) changed: the units that read one of them are
        preprocessed again, and each planted header or source is a unit."""
        redo = {rel: tree[:2] for rel, tree in self.trees.items() if tree[3] & planted}
        for rel in sorted(planted - set(redo)):
            path = os.path.join(objs.root, rel)
            if rel.endswith(HEADER_SUFFIXES):
                obj, language = objs.owner(path), HEADER
            elif rel.endswith(SOURCE_SUFFIXES):
                obj, language = next((o for o in sorted(objs.deps) if path in objs.members(o)), None), SOURCE
            else:
                obj, language = objs.owner(path), FRAGMENT
            if obj:
                redo[rel] = (obj, language)
        graph = IncludeGraph(self.trees)
        graph._compute(objs, redo)
        return graph

    def edges(self):
        """{file: [files it includes]} of the whole tree."""
        found = {}
        for tree in self.trees.values():
            for includer, included in tree[2]:
                found.setdefault(includer, {})[included] = True
        return {f: list(included) for f, included in found.items()}


def graph_faults(layers, graph):
    """What is wrong in the includes of the files that are not sources (the
    sources' reads are the objects'): each include checked in the file
    where it stands against that file's layer, not that of the sources that
    happen to read it; what it includes in turn is checked where that
    stands, and the layers a layer may use are closed under use, so the
    direct includes are all there is to check. Then a header of a checked
    layer that does not preprocess on its own, and a cycle."""
    faults = []
    for includer, included in sorted(graph.edges().items()):
        lib = layers.of(includer)
        if lib is None or lib not in layers.checked or includer.endswith(SOURCE_SUFFIXES):
            continue
        for rel in included:
            fault = layers.fault(lib, rel)
            if fault:
                faults.append(f"{includer}: {fault}")
    for rel, (_, language, _, _, error) in sorted(graph.trees.items()):
        if error and language == HEADER and layers.of(rel) in layers.checked:
            faults.append(f"{rel}: does not preprocess on its own: " + " / ".join(error))
    cycle = find_cycle(graph.edges())
    if cycle:
        faults.append("include cycle: " + " -> ".join(cycle))
    return faults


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
    """The faults of the tree and its include graph."""
    objs = Objects(build, root)
    includes = IncludeGraph.of(objs)
    faults = include_faults(layers, objs) + graph_faults(layers, includes)
    graph = target_graph(build)
    if graph is None:
        with tempfile.TemporaryDirectory(prefix="layers-") as scratch:
            graph = configure(root, scratch, build)
    return faults + link_faults(layers, graph), includes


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


INCLUDE_FORMS = ("quoted", "angle", "relative")


def layer_plants(layers, objs):
    """For every layer this check is about that has a source in a unity batch
    of several: a row planting in that source an include of a header of a
    layer it may not use (the smallest such header, so that the plant costs
    little to preprocess), in the forms of INCLUDE_FORMS in turn."""
    sources = {}
    for obj in sorted(objs.deps):
        members = objs.members(obj)
        if os.sep + "Unity" + os.sep not in objs.deps[obj][0] or len(members) < 2:
            continue
        for m in members:
            lib = layers.of(objs.rel(m))
            if lib in layers.checked:
                sources.setdefault(lib, objs.rel(m))
    headers = [(os.path.getsize(os.path.join(objs.root, rel)), rel, layers.of(rel))
               for rel in tree_headers(objs.root, objs.build)]
    plants = []
    for lib, rel in sorted(sources.items()):
        forbidden = sorted(h for h in headers if h[2] is not None and h[2] not in layers.allowed[lib])
        if not forbidden:
            continue
        _, header, owner = forbidden[0]
        form = INCLUDE_FORMS[len(plants) % len(INCLUDE_FORMS)]
        if form == "quoted":
            line = f'#include "{header}"'
        elif form == "angle":
            line = f"#include <{header}>"
        else:
            line = f'#include "{os.path.relpath(header, os.path.dirname(rel))}"'
        plants.append((rel, line, f"{rel}: {lib} includes {header} of {owner}"))
    return plants


def rounds(plants):
    """The plants in rounds that can stand in the tree together: no two in
    one file, and none whose fault could be taken for another's."""
    def files(p):
        return {p[0]} | {rider for rider, _ in (p[3] if len(p) > 3 else ())}

    result = []
    for plant in plants:
        for r in result:
            if all(not files(p) & files(plant) and p[2] not in plant[2] and plant[2] not in p[2] for p in r):
                r.append(plant)
                break
        else:
            result.append([plant])
    return result


def spelled(form, header):
    """The lines that include `header` in one of the forms the self-tests
    plant: through a macro, through a name the preprocessor puts together,
    after asking __has_include, under #if 1; and (form "unseen") under #if 0
    and in a comment, which include nothing."""
    folder, name = os.path.split(os.path.splitext(header)[0])
    return {
        "macro": f'#define QELMO_PLANTED_HEADER "{header}"\n#include QELMO_PLANTED_HEADER\n#undef QELMO_PLANTED_HEADER',
        "computed": "#define QELMO_PLANTED_TEXT(x) #x\n#define QELMO_PLANTED_PATH(folder, name) "
                    f"QELMO_PLANTED_TEXT(folder/name.h)\n#include QELMO_PLANTED_PATH({folder}, {name})",
        "has_include": f'#if __has_include("{header}")\n#include "{header}"\n#endif',
        "if_one": f'#if 1\n#include "{header}"\n#endif',
        "unseen": f'#if 0\n#include "{header}"\n#endif\n/*\n#include "{header}"\n*/',
    }[form]


# The start of a planted row's text that no fault may hold: a line that
# only looks like an include, which the compiler never makes.
UNSEEN = "unseen: "


def planted_include_faults(layers, objs, batch, includes):
    """The plants of `batch` (planted in the copy objs.root) that the check
    does not report; `includes`: the include graph of the tree before."""
    objs.forget()
    unread, missed = {}, {}
    for row in batch:
        rel, line = row[0], row[1]
        for planted in [(rel, line)] + list(row[3] if len(row) > 3 else ()):
            path = os.path.join(objs.root, planted[0])
            # What a rebuild would write: every object that reads the file
            # reads what its planted copy includes.
            readers = [obj for obj in objs.deps if path in objs.members(obj) or path in objs.includes(obj)]
            if not readers:
                unread[rel, line] = f"planted in {rel}, which no object of the build reads: {line}"
            for obj in readers:
                reads = objs.preprocess(obj, path)
                if reads is None:
                    missed[rel, line] = f"planted in {planted[0]}, which then does not preprocess: {planted[1]}"
                    break
                objs.rebuilt.setdefault(obj, []).extend(reads)
    planted = {row[0] for row in batch} | {rider for row in batch for rider, _ in (row[3] if len(row) > 3 else ())}
    found = include_faults(layers, objs) + graph_faults(layers, includes.replanted(objs, planted))
    for rel, line, expected in (p[:3] for p in batch):
        if expected.startswith(UNSEEN):
            if any(expected[len(UNSEEN):] in f for f in found):
                missed[rel, line] = f"planted in {rel} and reported, though the compiler never reads it: {line}"
        elif not any(expected in f for f in found):
            missed.setdefault((rel, line), unread.get((rel, line), f"planted in {rel} and not caught: {line}"))
    return list(missed.values())


def plant(src, rel, line, kept):
    """Appends `line` to the file `rel` of the copy `src` (made when the tree
    has no such file), keeping in `kept` what to put back."""
    path = os.path.join(src, rel)
    if path not in kept:
        kept[path] = open(path).read() if os.path.exists(path) else None
    with open(path, "a") as f:
        f.write("\n" + line + "\n")


def put_back(kept):
    for path, text in kept.items():
        if text is None:
            os.remove(path)
        else:
            with open(path, "w") as f:
                f.write(text)


def planted_faults(layers, root, build, plants, includes):
    """The planted violations the check does not catch: each row of `plants`
    is a file (a new one where the tree has none), the line planted at its
    end, a text the fault must hold (or, after UNSEEN, no fault may hold)
    and, optionally, lines planted with it
    in other files ((file, line) pairs: an include that reads a new header);
    with them, the rows of layer_plants(). `includes`: the include graph of
    the tree, which the copy starts as."""
    copy, src = copy_tree(root, build)
    missed = []
    try:
        objs = Objects(build, root, src)
        rows = list(plants) + layer_plants(layers, objs)
        for batch in rounds([p for p in rows if not p[0].endswith("CMakeLists.txt")]):
            kept = {}
            for row in batch:
                plant(src, row[0], row[1], kept)
                for rider, line in (row[3] if len(row) > 3 else ()):
                    plant(src, rider, line, kept)
            try:
                missed += planted_include_faults(layers, objs, batch, includes)
            finally:
                put_back(kept)
        for rel, line, expected in (p[:3] for p in rows if p[0].endswith("CMakeLists.txt")):
            kept = {}
            plant(src, rel, line, kept)
            try:
                found = link_faults(layers, configure(src, os.path.join(copy, "build"), build, "OFF"))
            finally:
                put_back(kept)
                shutil.rmtree(os.path.join(copy, "build"), ignore_errors=True)
            if not any(expected in f for f in found):
                missed.append(f"planted in {rel} and not caught: {line}")
    finally:
        shutil.rmtree(copy)
    return missed, len(rows)


def main(layers, plants, argv):
    if len(argv) != 3:
        print("usage: %s <source-root> <build-folder>" % argv[0])
        return 2
    root, build = (os.path.realpath(a) for a in argv[1:3])
    faults, includes = check(layers, root, build)
    for f in faults:
        print(f)
    print("layers: %d fault(s)" % len(faults))
    missed, planted = planted_faults(layers, root, build, plants, includes)
    for m in missed:
        print(m)
    print("planted violations: %d of %d caught" % (planted - len(missed), planted))
    return 1 if faults or missed else 0
