#!/usr/bin/env python3
"""No caption text and no object name decides anything in the IDE.

Read on the syntax tree, as the compiler reads the code: every object of the
IDE's own libraries and programs (the unity batches as they are built), and
every header of the IDE that only tests read (alone, with the command of an
object that reads it), goes through clang-query with the command it is
compiled with, and the matches that fall in a source of qelmo/ outside the
tests are faults:
1. a text the IDE shows or names a thing by (a tab's text, tool tip or
   what's-this, a window's title, tool tip, status tip or what's-this, an
   object name, an action's, a button's or a label's texts, an item view
   item's texts or display data, a menu's or a group box's title, one of
   these read as a property by its name, or what a `...TabText()` getter
   returns) that flows into a comparison, a search or a choice: nested in it
   at any depth (through `toStdString`, `platform::fromQString`, `toLower`
   ...); a key of a map (`[]`, `at`, `value`, `contains`), an algorithm
   (`std::find`, `std::any_of` ...), `QString::compare` and a `switch` are
   decisions too. A text flows on, step by step, into what holds it: a
   parameter of an IDE function it is passed to (by position, the function
   read wherever it is defined), a variable it initialises or is assigned to,
   a member it is assigned to or initialised with, a container it is put
   into (and the loop variable over it), and what a function returns. Each
   round of reading adds the steps found as sources of the next, until no
   step is new. What a parameter holds is followed into further parameters
   and members a constructor keeps, not into variables and results, which
   would follow every file name a dialog proposes from a caption. A call
   of a function whose result carries its parameter at a position (a text
   helper that trims or converts, the shared ones too) carries a text on
   where the call gives it one there, not at the function's other calls,
   which may give it a file name. Which window, tab or command is meant
   comes from what the program knows, never from what it shows. Comparing
   the text with the one about to be set, to leave it alone when it is the
   same, is no decision: a comparison in the condition of an `if` whose
   branch calls the setter passes; a text measured (its width kept in a
   number) passes too;
2. a widget found by its object name (`findChild` or `findChildren` given a
   name; `findChild<T>()`, or an empty `QString()`, picks by type and passes);
3. a menu item, menu or tool button looked up by a text (`Action`, `Menu`,
   `ToolButton`, or the ladder palette's click, declared or called with a
   parameter of a text type): they take the command table's typed handles.
NOT_DECISIONS lists the lines it reports that measure a text and decide nothing.

Usage: name_decisions.py <source-root> <build-folder>: prints each fault and
       exits 1 on any.
       name_decisions.py --self-test <source-root> <build-folder>: plants each
       form of PLANTS at the end of real sources in a copy of the tree (the
       parts of one form in several files), reads them as the check reads
       the build, and exits 1 when a plant is not reported or a line of
       PASSING is.
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layers  # noqa: E402

TEXT_TYPES = 'hasAnyName("QString", "QStringView", "QLatin1String", "QByteArray", "basic_string", "basic_string_view")'
SETTERS = '"setWindowTitle", "setTabText", "setText", "setObjectName", "setTitle", "setToolTip", "setStatusTip", "setWhatsThis"'
# The texts a widget, an action or an item shows or names a thing by, and
# the properties that read them by name (`property("objectName")`).
SHOWN = f"""cxxMemberCallExpr(anyOf(
    callee(cxxMethodDecl(hasAnyName("tabText", "tabToolTip", "tabWhatsThis"),
                         ofClass(isSameOrDerivedFrom(hasAnyName("QTabBar", "QTabWidget"))))),
    callee(cxxMethodDecl(hasAnyName("windowTitle", "windowIconText", "toolTip", "statusTip", "whatsThis",
                                    "accessibleName", "accessibleDescription"), ofClass(isSameOrDerivedFrom("QWidget")))),
    callee(cxxMethodDecl(hasName("objectName"), ofClass(isSameOrDerivedFrom("QObject")))),
    callee(cxxMethodDecl(hasAnyName("text", "iconText", "toolTip", "statusTip", "whatsThis"),
                         ofClass(isSameOrDerivedFrom(hasAnyName("QAction", "QAbstractButton", "QLabel", "QTreeWidgetItem",
                                                                "QListWidgetItem", "QTableWidgetItem", "QStandardItem"))))),
    callee(cxxMethodDecl(hasName("title"), ofClass(isSameOrDerivedFrom(hasAnyName("QMenu", "QGroupBox"))))),
    allOf(callee(cxxMethodDecl(hasName("data"), ofClass(hasAnyName("QModelIndex", "QPersistentModelIndex", "QTreeWidgetItem",
                                                                   "QListWidgetItem", "QTableWidgetItem", "QStandardItem")))),
          hasAnyArgument(ignoringImplicit(anyOf(cxxDefaultArgExpr(), declRefExpr(to(enumConstantDecl(hasAnyName(
              "DisplayRole", "ToolTipRole", "StatusTipRole", "WhatsThisRole")))))))),
    allOf(callee(cxxMethodDecl(hasName("property"), ofClass(isSameOrDerivedFrom("QObject")))),
          hasArgument(0, ignoringImplicit(stringLiteral().bind("property")))),
    callee(cxxMethodDecl(matchesName("TabText$")))))"""
# The properties that hold a shown text or a name: a `property` call with
# any other literal reads data the program keeps on the object.
SHOWN_PROPERTIES = {'objectName', 'windowTitle', 'windowIconText', 'text', 'iconText', 'title', 'toolTip', 'statusTip',
                    'whatsThis', 'accessibleName', 'accessibleDescription'}
COMPARISONS = '"==", "!=", "<", ">", "<=", ">=", "<=>"'
# Calls that search or compare with their object or any argument; those
# that look a key up with an argument; free functions that compare or search.
SEARCHES = ('"contains", "startsWith", "endsWith", "indexOf", "lastIndexOf", "compare", "localeAwareCompare", "find", '
            '"rfind", "starts_with", "ends_with", "find_first_of", "count", "at"')
LOOKUPS = ('"value", "constFind", "take", "remove", "removeAll", "removeOne", "key", "keys", "lowerBound", "upperBound", '
           '"lower_bound", "upper_bound", "equal_range", "filter"')
ALGORITHMS = ('"Contains", "EqualNoCase", "equalNoCase", "strcmp", "strncmp", "strcasecmp", "::std::find", "::std::find_if", '
              '"::std::find_if_not", "::std::any_of", "::std::all_of", "::std::none_of", "::std::count", "::std::count_if", '
              '"::std::equal", "::std::search", "::std::mismatch", "::std::lower_bound", "::std::upper_bound", '
              '"::std::binary_search", "::std::equal_range", "::std::partition", "::std::stable_partition", '
              '"::std::remove", "::std::remove_if"')
# The containers a text is kept in.
CONTAINERS = ('hasAnyName("QList", "QVector", "QSet", "QHash", "QMap", "QMultiHash", "QMultiMap", "vector", "list", '
              '"deque", "array", "set", "map", "multimap", "unordered_set", "unordered_map", "optional", "pair", "tuple")')
# Calls that put a value into a container.
INSERTS = ('"append", "prepend", "push_back", "push_front", "emplace_back", "emplace_front", "emplace", "insert", '
           '"insert_or_assign", "try_emplace", "assign", "fill", "replace"')
# A text flows, into a decision or one step further (a parameter, a
# variable, a member, a container, what a function returns): the shown
# texts and what earlier rounds found holding one (`tainted`), nested at any
# depth (through `toStdString`, `platform::fromQString`, `+` ...). `NP` is
# the flow less the parameters, which gives a function's result.
FLOW = """let srcNP expr(anyOf(shown, {keyed}))
let heldNP declRefExpr(to(varDecl(hasType(textish), hasInitializer(expr(anyOf(srcNP, hasDescendant(srcNP)))))))
let flowsNP expr(anyOf(srcNP, heldNP, hasDescendant(srcNP), hasDescendant(heldNP)))
let src expr(anyOf(srcNP, {params}))
let held declRefExpr(to(varDecl(hasType(textish), hasInitializer(expr(anyOf(src, hasDescendant(src)))))))
let flows expr(anyOf(src, held, hasDescendant(src), hasDescendant(held)))"""
MATCHERS = f"""
set output diag
set bind-root false
let shown {SHOWN}
let textual qualType(hasCanonicalType(hasDeclaration(namedDecl(anyOf({TEXT_TYPES}, {CONTAINERS})))))
let textish qualType(anyOf(textual, references(textual)))
{{flow}}
let decides expr(anyOf(
    binaryOperator(isComparisonOperator(), hasEitherOperand(flows)),
    cxxOperatorCallExpr(hasAnyOverloadedOperatorName({COMPARISONS}), hasAnyArgument(flows)),
    cxxRewrittenBinaryOperator(hasDescendant(flows)),
    cxxOperatorCallExpr(hasOverloadedOperatorName("[]"), hasArgument(1, flows)),
    cxxMemberCallExpr(callee(cxxMethodDecl(hasAnyName({SEARCHES}))), anyOf(on(flows), hasAnyArgument(flows))),
    cxxMemberCallExpr(callee(cxxMethodDecl(hasAnyName({LOOKUPS}))), hasAnyArgument(flows)),
    callExpr(callee(cxxMethodDecl(hasAnyName("compare", "localeAwareCompare"))), hasAnyArgument(flows)),
    callExpr(callee(functionDecl(hasAnyName({ALGORITHMS}))), hasAnyArgument(flows)),
    cxxOperatorCallExpr(hasOverloadedOperatorName("()"), callee(cxxMethodDecl(ofClass(matchesName("^::std::ranges::")))),
                        hasAnyArgument(flows))))
let setter cxxMemberCallExpr(callee(cxxMethodDecl(hasAnyName({SETTERS}))))
match expr({{here}}, decides).bind("decides")
match switchStmt({{here}}, hasCondition(flows)).bind("decides")
match ifStmt({{here}}, hasCondition(expr(anyOf(decides.bind("unchanged"), hasDescendant(decides.bind("unchanged"))))),
             hasThen(anyOf(setter, hasDescendant(setter))))
match callExpr({{here}}, callee(functionDecl(hasAnyName("findChild", "findChildren"))),
               hasArgument(0, expr(hasType(qualType(hasCanonicalType(hasDeclaration(namedDecl({TEXT_TYPES}))))),
                                   unless(ignoringImplicit(cxxConstructExpr(argumentCountIs(0)))),
                                   unless(cxxDefaultArgExpr())))).bind("found")
match functionDecl({{here}}, hasAnyName("Action", "Menu", "ToolButton", "PaletteButtonClick", "ClickPaletteButton"),
                   hasAnyParameter(hasType(qualType(anyOf(
                       hasCanonicalType(hasDeclaration(namedDecl({TEXT_TYPES}))),
                       references(qualType(hasCanonicalType(hasDeclaration(namedDecl({TEXT_TYPES}))))),
                       pointerType(pointee(isAnyCharacter()))))))).bind("named")
set output dump
{{carried}}
let text expr(hasType(textish), carried)
let textNP expr(hasType(textish), carriedNP)
match expr({{here}}, eachOf({{arguments}}))
let into anyOf(declRefExpr(to(varDecl(hasType(textish)).bind("var"))),
               memberExpr(member(fieldDecl(hasType(textish), hasDeclContext(recordDecl().bind("rec"))).bind("field"))))
let target expr(ignoringParenImpCasts(anyOf(into,
    cxxOperatorCallExpr(hasOverloadedOperatorName("[]"), hasArgument(0, ignoringParenImpCasts(into))))))
match expr({{here}}, anyOf(
    binaryOperator(hasAnyOperatorName("=", "+="), hasLHS(target), hasRHS(textNP)),
    cxxOperatorCallExpr(hasAnyOverloadedOperatorName("=", "+=", "<<"), hasArgument(0, target), hasArgument(1, textNP)),
    cxxMemberCallExpr(callee(cxxMethodDecl(hasAnyName({INSERTS}))), on(target), hasAnyArgument(textNP))),
    optionally(hasAncestor(functionDecl().bind("in"))))
match varDecl({{here}}, unless(isImplicit()), hasType(textish), hasInitializer(textNP),
              optionally(hasAncestor(functionDecl().bind("in")))).bind("var")
match cxxForRangeStmt({{here}}, hasRangeInit(textNP), hasLoopVariable(varDecl(hasType(textish)).bind("var")),
                      optionally(hasAncestor(functionDecl().bind("in"))))
match fieldDecl({{here}}, hasType(textish), hasInClassInitializer(textNP), hasDeclContext(recordDecl().bind("rec"))).bind("field")
match cxxConstructorDecl({{here}}, forEachConstructorInitializer(cxxCtorInitializer(
    forField(fieldDecl(hasType(textish), hasDeclContext(recordDecl().bind("rec"))).bind("field")), withInitializer(text))))
match returnStmt({{here}}, hasReturnValue(expr(hasType(textish), carriedNP)),
                 hasAncestor(functionDecl({{ours}}, optionally(hasDeclContext(recordDecl().bind("owner")))).bind("returns")))
{{passes}}
"""
ARGUMENTS = 6  # the parameters a text is followed into, by position
# The text helpers every layer shares: they trim, split and compare what
# their caller gives them, and a call that compares is a decision where it
# stands; a text is not followed into them, only through what they return.
HELPERS = 'qelmo/project/texthelpers[.]'
# A step carries a text on as it is or converted (`toStdString`,
# `platform::fromQString`, `toLower`, `+`, a cast ...), to a depth of
# CARRY; a function of the IDE given it is followed into its parameter. A
# copy, or a conversion to another text type (a `std::string` given where a
# `std::string_view` is taken), carries it on within its step.
CARRY = 4
def carried(name, source, held, passing):
    """The `let`s of `name`: what carries `source` or `held` on, also through
    the IDE's functions `passing` ({position: names}), whose result carries
    what they are given at that position."""
    def kept(step, k):
        return (f'let {name}{k} expr(ignoringImplicit(anyOf({step}, cxxMemberCallExpr(callee(cxxConversionDecl()), '
                f'on({step})), cxxConstructExpr(argumentCountIs(1), hasArgument(0, {step}), hasDeclaration('
                f'cxxConstructorDecl(anyOf(isCopyConstructor(), isMoveConstructor())))))))')
    lets = [f'let {name}s0 expr(ignoringImplicit(ignoringParens(anyOf({source}, {held}))))', kept(f'{name}s0', 0)]
    for k in range(1, CARRY):
        c = f'{name}{k - 1}'
        through = ''.join(f'callExpr(unless(cxxOperatorCallExpr()), callee(functionDecl(hasAnyName({names}))), '
                          f'hasArgument({i}, {c})),' for i, names in sorted(passing.items()))
        lets.append(f"""let {name}s{k} expr(ignoringImplicit(ignoringParens(anyOf({c}, {through}
            binaryOperator(hasEitherOperand({c})),
            cxxOperatorCallExpr(hasOverloadedOperatorName("+"), hasAnyArgument({c})),
            callExpr(callee(functionDecl(anyOf(matchesName("^::(platform|std)::"),
                                               cxxMethodDecl(ofClass(namedDecl({TEXT_TYPES})))))),
                     anyOf(hasAnyArgument({c}), cxxMemberCallExpr(on({c})))),
            cxxConstructExpr(hasAnyArgument({c})),
            castExpr(hasSourceExpression({c})),
            conditionalOperator(anyOf(hasTrueExpression({c}), hasFalseExpression({c}))),
            initListExpr(has({c}))))))""")
        lets.append(kept(f'{name}s{k}', k))
    return '\n'.join(lets + [f'let {name} {name}{CARRY - 1}'])



RULES = {
    'decides': 'a text the IDE shows, or an object name, decides',
    'found': 'a widget found by its object name',
    'named': 'a menu, item or button looked up by a text',
}
BINDING = re.compile(r'^(/[^:]+):(\d+):(\d+): note: "(\w+)" binds here$')
DUMPED = re.compile(r'^Binding for "(\w+)":$')


def matcher_file(folder, ours, keys=()):
    """The matchers, one command a line as clang-query reads its file, with
    the flows of `keys` (the steps earlier rounds found) as sources and the
    functions of `ours` (a pattern of paths) followed into."""
    keyed = [key_matcher(k) for k in sorted(keys, key=str) if k[0] not in ('p', 'rp')]
    passing = {}
    for k in keys:
        if k[0] == 'rp':
            passing.setdefault(k[3], set()).add(f'"{k[2]}"')
    passing = {i: ', '.join(sorted(names)) for i, names in passing.items()}
    lets = carried('carried', 'src', 'held', passing) + '\n' + carried('carriedNP', 'srcNP', 'heldNP', passing)
    # What a function returns that carries its parameter at a position, as
    # it is or converted, whatever it is given: a summary of the function,
    # which carries a shown text on only where a call gives it one.
    passes = []
    for i in range(ARGUMENTS):
        given = f'declRefExpr(to(parmVarDecl(isAtPosition({i}), hasType(textish))))'
        lets += '\n' + carried(f'given{i}', given, f'declRefExpr(to(varDecl(hasType(textish), '
                                f'hasInitializer(expr(anyOf({given}, hasDescendant({given})))))))', passing)
        passes.append(f'match returnStmt({{here}}, hasReturnValue(expr(hasType(textish), given{i})), '
                      f'unless(hasAncestor(lambdaExpr())), hasAncestor(functionDecl(hasParameter({i}, hasType(textish)), '
                      f'{{mine}}, optionally(hasDeclContext(recordDecl().bind("owner")))).bind("passes{i}")))')
    params = [key_matcher(k) for k in sorted(keys, key=str) if k[0] == 'p']
    never = 'expr(unless(anything()))'
    flow = FLOW.format(keyed=', '.join(keyed) or never, params=', '.join(params) or never)
    arguments = ', '.join(
        f'callExpr(unless(cxxOperatorCallExpr()), hasArgument({i}, text), '
        f'callee(functionDecl({{ours}}, hasParameter({i}, hasType(textish))).bind("param{i}"))), '
        f'cxxConstructExpr(hasArgument({i}, text), '
        f'hasDeclaration(functionDecl({{ours}}, hasParameter({i}, hasType(textish))).bind("param{i}")))'
        for i in range(ARGUMENTS))
    text = MATCHERS.replace('{flow}', flow).replace('{arguments}', arguments).replace('{carried}', lets)
    text = text.replace('{passes}', '\n'.join(passes))
    text = text.replace('{ours}', f'{{mine}}, unless(isExpansionInFileMatching("{HELPERS}"))')
    text = text.replace('{mine}', '{here}, unless(matchesName("operator")), unless(cxxDestructorDecl()), '
                                  f'unless(hasAnyName({ALGORITHMS}))')
    text = text.replace('{here}', f'isExpansionInFileMatching("{ours}")')
    commands, current = [], []
    for line in text.strip().split('\n'):
        if re.match(r'(set|let|match) ', line) and current:
            commands.append(' '.join(current))
            current = []
        current.append(line.strip())
    commands.append(' '.join(current))
    path = os.path.join(folder, 'name_decisions.query')
    with open(path, 'w') as f:
        f.write('\n'.join(commands) + '\n')
    return path


def key_matcher(key):
    """The expressions that read what a flow step put a text into."""
    kind, *names = key
    if kind == 'p':  # the parameter at a position of a function
        function, position = names
        return (f'declRefExpr(to(parmVarDecl(isAtPosition({position}), hasType(textish), unless(hasAncestor(lambdaExpr())), '
                f'hasAncestor(functionDecl(hasName("{function}"))))))')
    if kind == 'v':  # a variable, of a function or global
        function, name = names
        where = f'hasAncestor(functionDecl(hasName("{function}")))' if function else 'hasGlobalStorage()'
        return f'declRefExpr(to(varDecl(hasName("{name}"), {where})))'
    if kind == 'f':  # a member of a class
        record, name = names
        where = f', hasDeclContext(recordDecl(hasName("{record}")))' if record else ''
        return f'memberExpr(member(fieldDecl(hasName("{name}"){where})))'
    record, name = names  # what a function returns
    where = f', hasDeclContext(recordDecl(hasName("{record}")))' if record else ''
    return f'callExpr(callee(functionDecl(hasName("{name}"){where})))'


def key_words(key):
    """The names a source must mention to read what `key` holds."""
    if key[0] == 'rp':
        return {key[2]}
    return {key[1]} if key[0] == 'p' or (key[0] == 'v' and key[1]) else {key[-1]}


def dumped_name(header):
    """The name a declaration's dump line gives it, or None."""
    record = re.search(r'\b(?:struct|class|union) (\w+)', header.split('>', 1)[-1])
    if header.startswith(('CXXRecordDecl', 'RecordDecl')):
        return record.group(1) if record else None
    name = header.split(" '", 1)[0].split()[-1]
    return name if re.fullmatch(r'~?\w+', name) and not re.fullmatch(r'(col|line):[\d:]+', name) else None


def steps(bound):
    """The flow steps one match of the dumped matchers found."""
    found = set()
    for name, header in bound.items():
        m = re.fullmatch(r'param(\d+)', name)
        if m and dumped_name(header):
            found.add(('p', dumped_name(header), int(m.group(1))))
    if 'var' in bound and dumped_name(bound['var']):
        found.add(('v', dumped_name(bound['in']) if 'in' in bound else None, dumped_name(bound['var'])))
    if 'field' in bound and dumped_name(bound['field']):
        found.add(('f', dumped_name(bound['rec']) if 'rec' in bound else None, dumped_name(bound['field'])))
    for name, header in bound.items():
        m = re.fullmatch(r'passes(\d+)', name)
        if m and dumped_name(header):
            found.add(('rp', dumped_name(bound['owner']) if 'owner' in bound else None, dumped_name(header),
                       int(m.group(1))))
    if 'returns' in bound and dumped_name(bound['returns']):
        found.add(('r', dumped_name(bound['owner']) if 'owner' in bound else None, dumped_name(bound['returns'])))
    return found


def literal_at(file, line, column):
    """The string literal starting at a place of a file."""
    try:
        with open(file, encoding='latin-1') as f:
            text = f.readlines()[line - 1][column - 1:]
    except (OSError, IndexError):
        return None
    m = re.match(r'(?:u8|u|U|L)?"([^"]*)"', text)
    return m.group(1) if m else None


def query(objs, obj, path, matchers):
    """The faults {(file, line, rule)} and the flow steps {key} of `path`
    compiled with the command of `obj`."""
    args, directory = objs.command(obj)
    command = objs.alone_command(obj, args, path, [])
    run = subprocess.run(['clang-query', path, '-f', matchers, '--'] + command[1:-1] + ['-Wno-everything'],
                         cwd=directory, capture_output=True, text=True)
    if run.returncode != 0 or 'error:' in run.stderr or re.search(r'^\d+:\d+: ', run.stdout, re.M):
        errors = [line for line in (run.stderr + run.stdout).splitlines()
                  if 'error' in line.lower() or re.match(r'\d+:\d+: ', line)][:3]
        raise RuntimeError(f'clang-query could not read {path}:\n  ' + '\n  '.join(errors))
    found, unchanged, flow = set(), set(), set()
    for match in re.split(r'^Match #\d+:$', run.stdout, flags=re.M)[1:]:
        lines = match.splitlines()
        notes = [m.groups() for m in map(BINDING.match, lines) if m]
        dumped = {m.group(1): lines[i + 1] for i, m in enumerate(map(DUMPED.match, lines)) if m and i + 1 < len(lines)}
        literal = re.search(r'"([^"]*)"$', dumped.get('property', '""'))
        if 'property' not in dumped or literal.group(1) in SHOWN_PROPERTIES:
            flow |= steps(dumped)
        if any(name == 'property' and literal_at(file, int(line), int(col)) not in SHOWN_PROPERTIES
               for file, line, col, name in notes):
            continue  # a property the program keeps, not a shown text
        for file, line, _, name in notes:
            rel = objs.rel(os.path.normpath(file))
            if not rel or not is_checked(rel.replace(os.sep, '/')):
                continue
            key = (rel.replace(os.sep, '/'), int(line))
            if name == 'unchanged':
                unchanged.add(key)
            elif name in RULES:
                found.add(key + (name,))
    return {f for f in found if not (f[2] == 'decides' and f[:2] in unchanged)}, flow


# Lines this check reports that decide nothing, each by its file and the
# text of its line: {(file, line): why}. A tab's size kept by the text it
# measures is measuring (as a width kept in a number is), not choosing.
NOT_DECISIONS = {
    ('qelmo/editor/forms/texteditform.cpp', 'auto it = sizes.constFind(key);'):
        'tab sizes are kept by the text they measure',
    ('qelmo/editor/forms/texteditform.cpp', 'if (it == sizes.constEnd()) it = sizes.insert(key, measure());'):
        'tab sizes are kept by the text they measure',
}


def known(root, fault):
    try:
        with open(os.path.join(root, fault[0]), encoding='latin-1') as f:
            line = f.readlines()[fault[1] - 1].strip()
    except (OSError, IndexError):
        return False
    return (fault[0], line) in NOT_DECISIONS


def is_checked(rel):
    parts = rel.split('/')
    return parts[0] == 'qelmo' and 'tests' not in parts and 'testing' not in parts


def ide_objects(objs):
    """The objects of the build that compile a source of the IDE outside its
    tests, with the source clang-query reads (a unity batch as a whole)."""
    for obj in sorted(objs.deps):
        members = objs.members(obj)
        if any(is_checked(objs.rel(m)) for m in members):
            yield obj, objs.deps[obj][0]


ROUNDS = 12


def check(objs, work, folder, ours):
    """The faults of the sources of `work` [(object, source)]: a first round
    reads them all, and each further one, with the flow steps found so far as
    sources, those that mention a name a new step holds a text in, until no
    step is new."""
    keys, new, faults = set(), None, set()
    words = {}

    def mentions(item, names):
        if item not in words:
            text = ''
            for p in [item[1]] + [p for p in objs.includes(item[0]) if objs.rel(p)]:
                try:
                    with open(p, encoding='latin-1') as f:
                        text += f.read()
                except OSError:
                    pass
            words[item] = set(re.findall(r'~?\w+', text))
        return bool(words[item] & names)

    for _ in range(ROUNDS):
        todo = work if new is None else [item for item in work if mentions(item, set().union(*map(key_words, new)))]
        matchers = matcher_file(folder, ours, keys)
        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
            results = list(pool.map(lambda item: query(objs, item[0], item[1], matchers), todo))
        for found, _ in results:
            faults |= found
        new = set().union(*(flow for _, flow in results)) - keys if results else set()
        if os.environ.get('NAME_DECISIONS_TRACE'):
            print(f'round: {len(todo)} read, new steps: {sorted(new, key=str)}', file=sys.stderr)
        if not new:
            return sorted(faults)
        keys |= new
    raise RuntimeError(f'a text still flows on after {ROUNDS} rounds: ' + ', '.join(map(str, sorted(new))[:5]))


def ide_work(objs):
    """What the check reads: the objects of the build that compile a source
    of the IDE outside its tests, each with the source clang-query reads (a
    unity batch as a whole), and each header of the IDE that only the tests
    read, alone with the command of an object that reads it."""
    work = list(ide_objects(objs))
    read = {objs.rel(p) for obj, _ in work for p in objs.includes(obj) + objs.members(obj)}
    for obj in sorted(objs.deps):
        for p in objs.includes(obj):
            rel = objs.rel(p)
            if rel and rel not in read and rel.endswith('.h') and is_checked(rel.replace(os.sep, '/')):
                read.add(rel)
                work.append((obj, p))
    return work


def ours_pattern(root):
    """The files of the IDE, as a pattern of the matchers (a character that
    is special in a pattern stands in brackets, as a pattern there takes no
    escapes), as the compiler names them: an include folder given as the
    root's "." leaves "/./" in the names it finds through it."""
    return '^' + re.sub(r'([.$*+?()\[\]{}|])', r'[\1]', root) + '/([.]/)*qelmo/'



# Forms in which a shown text or an object name decides, each planted at the
# end of a real source of the IDE with what it needs: (file, code).
PLANTS = [
    ('qelmo/shell/forms/mainlayout.cpp',
     'static bool planted(QTabBar* TabSet1) { return TabSet1->tabText(TabSet1->currentIndex()).contains("Code"); }'),
    ('qelmo/shell/forms/mainform.cpp',
     'static bool planted(QObject* o) { return o->objectName().toStdString() == "SaveWindow"; }'),
    ('qelmo/shell/forms/mainfiles.cpp',
     'static bool planted(QObject* o) { const QString name = o->objectName(); return name.startsWith("Save"); }'),
    ('qelmo/shell/forms/mainproject.cpp',
     'static bool planted(QTabWidget* t, int i) { return platform::fromQString(t->tabText(i)) == "Main.qv"; }'),
    ('qelmo/editor/forms/texteditform.cpp',
     'static bool planted(QTabWidget* t, int i) { return t->tabText(i).toStdString().find("qv") != std::string::npos; }'),
    ('qelmo/shell/forms/mainmenus.cpp',
     'static bool planted(QAction* a) { return a->text() == "&Save"; }'),
    ('qelmo/ladder/forms/ladderform.cpp',
     'static bool planted(QWidget* w) { const std::string t = w->windowTitle().toStdString(); '
     'return t.rfind("Ladder", 0) == 0; }'),
    ('qelmo/hmi/forms/screenform.cpp',
     'static QWidget* planted(QWidget* w) { return w->findChild<QWidget*>("ScreenPage"); }'),
    ('qelmo/shell/forms/mainhosts.cpp',
     'static QAction* planted(QWidget* w, const QString& name) { return w->findChild<QAction*>(name); }'),
    ('qelmo/build/forms/buildform.cpp',
     'static bool planted(QAbstractButton* b) { return b->text().toLower() < QString("cancel"); }'),
    ('qelmo/monitor/forms/monitorform.cpp',
     'static bool planted(QMenu* m) { return QString::compare(m->title(), "Edit") == 0 || m->title().endsWith("x"); }'),
    ('qelmo/shell/forms/mainlayout.cpp',
     'struct Planted { QAction* Action(const std::string& name); };'),
    ('qelmo/shell/forms/mainmenus.cpp',
     'static void planted(std::map<std::string, QAction*>& m, QAction* a) { m[a->objectName().toStdString()] = a; }'),
    ('qelmo/shell/forms/mainproject.cpp',
     'static QAction* planted(const std::map<QString, QAction*>& m, QMenu* menu) { return m.at(menu->title()); }'),
]
# The forms a text takes on its way: a row of several parts plants each in
# its file, and the fault shows in one of them (the last, where it decides).
PLANTS += [
    # Through a parameter, in the same source and from another one.
    ('qelmo/shell/forms/mainlayout.cpp',
     'static bool isCode(const QString& s) { return s == "Code"; } '
     'static bool planted1(QTabWidget* t, int i) { return isCode(t->tabText(i)); }'),
    [('qelmo/shell/forms/mainproject.cpp',
      'bool plantedIsPage(const std::string& nodeText); '
      'bool plantedPopup(QTreeWidgetItem* item) { return plantedIsPage(platform::fromQString(item->text(0))); }'),
     ('qelmo/editor/forms/texteditform.cpp',
      'bool plantedIsPage(const std::string& nodeText) { '
      'return qelmo::EqualNoCase(platform::path::extension(nodeText), ".htm"); }')],
    # A tree's group found by its shown text, given as a parameter.
    ('qelmo/shell/forms/mainproject.cpp',
     'static int planted2(QTreeWidget* w, const QString& text) { for (int i = 0; i < w->topLevelItemCount(); ++i) '
     'if (w->topLevelItem(i)->text(0) == text) return i; return -1; }'),
    # A later assignment, a member set in one function and read in another,
    # and one set in another source.
    ('qelmo/shell/forms/mainfiles.cpp',
     'static bool planted3(QTabBar* t) { QString s; s = t->tabText(0); return s == "Code"; }'),
    ('qelmo/shell/forms/mainfiles.cpp',
     'struct PlantedTab { QString caption_; void Keep(QTabBar* t) { caption_ = t->tabText(1); } '
     'bool IsCode() const { return caption_.startsWith("Code"); } };'),
    [('qelmo/shell/forms/mainmenus.cpp',
      'struct PlantedHolder { QString caption; }; void plantedKeep(PlantedHolder& h, QAction* a) { h.caption = a->text(); }'),
     ('qelmo/shell/forms/mainhosts.cpp',
      'struct PlantedHolder { QString caption; }; bool plantedUse(const PlantedHolder& h) { return h.caption == "Save"; }')],
    ('qelmo/shell/forms/mainform.cpp',
     'struct PlantedNamed { explicit PlantedNamed(const QString& n) : name(n) {} QString name; }; '
     'static bool planted4(QAction* a) { PlantedNamed p(a->text()); return p.name == "&Save"; }'),
    # Containers: filled, then searched or ranged over; a container of
    # constants searched with a shown text; a hash looked up by one.
    ('qelmo/shell/forms/mainlayout.cpp',
     'static bool planted5(QAction* a) { QStringList names; names << a->text(); return names.contains("Save"); }'),
    ('qelmo/shell/forms/mainlayout.cpp',
     'static bool planted6(QAction* a) { std::vector<QString> v; v.push_back(a->text()); '
     'return std::any_of(v.begin(), v.end(), [](const QString& s) { return s.size() > 3; }); }'),
    ('qelmo/shell/forms/mainlayout.cpp',
     'static bool planted7(QTabWidget* t) { return QStringList{"Code", "Ladder"}.contains(t->tabText(0)); }'),
    ('qelmo/shell/forms/mainmenus.cpp',
     'static int planted8(const QHash<QString, int>& h, QAction* a) { return h.value(a->text()); }'),
    ('qelmo/shell/forms/mainmenus.cpp',
     'static bool planted9(const QList<QAction*>& actions) { QStringList l; for (QAction* a : actions) l.append(a->text()); '
     'for (const QString& s : l) if (s == "Save") return true; return false; }'),
    ('qelmo/shell/forms/mainmenus.cpp',
     'static bool planted10(QAction* a) { QHash<QString, int> h; h.insert(a->iconText(), 1); return h.contains("Save"); }'),
    ('qelmo/shell/forms/mainmenus.cpp',
     'static bool planted11(QAction* a) { std::map<std::string, int> m; m[a->text().toStdString()] += 1; '
     'return m.count("Save") > 0; }'),
    # What a function returns.
    ('qelmo/shell/forms/mainform.cpp',
     'static QString plantedCaption(QTabWidget* t) { return t->tabText(t->currentIndex()); } '
     'static bool planted12(QTabWidget* t) { return plantedCaption(t) == "Main"; }'),
    # A property read by name, the static compare, a switch.
    ('qelmo/shell/forms/mainform.cpp',
     'static bool planted13(QObject* o) { return o->property("objectName").toString() == "SaveWindow"; }'),
    ('qelmo/monitor/forms/monitorform.cpp',
     'static bool planted14(QMenu* m) { return QString::compare(m->title(), "Edit", Qt::CaseInsensitive) == 0; }'),
    ('qelmo/monitor/forms/monitorform.cpp',
     'static int planted15(QAction* a) { switch (a->text().at(0).unicode()) { case 83: return 1; default: return 0; } }'),
    # The other texts a widget, an action or an item shows.
    ('qelmo/build/forms/buildform.cpp',
     'static bool planted16(QWidget* w) { return w->toolTip() == "Build"; }'),
    ('qelmo/build/forms/buildform.cpp',
     'static bool planted17(QAction* a) { return a->statusTip().startsWith("Build"); }'),
    ('qelmo/build/forms/buildform.cpp',
     'static bool planted18(QAbstractButton* b) { return b->whatsThis().contains("Build"); }'),
    ('qelmo/hmi/forms/screenform.cpp',
     'static bool planted19(QTreeWidgetItem* item) { return item->text(0) == "Files"; }'),
    ('qelmo/hmi/forms/screenform.cpp',
     'static bool planted20(QListWidgetItem* item) { return item->text().endsWith(".qv"); }'),
    ('qelmo/hmi/forms/screenform.cpp',
     'static bool planted21(QTableWidgetItem* item) { return item->toolTip() != "Missing"; }'),
    ('qelmo/hmi/forms/screenform.cpp',
     'static bool planted22(const QModelIndex& index) { return index.data().toString() == "Files"; }'),
    ('qelmo/ladder/forms/ladderform.cpp',
     'static bool planted23(QLabel* l) { return l->text() == "Ready"; }'),
    ('qelmo/ladder/forms/ladderform.cpp',
     'static bool planted24(QGroupBox* g) { return g->title().contains("Coil"); }'),
    # A text two calls deep: into a function of the project library, through
    # a text helper's result into the function that decides on it.
    [('qelmo/shell/forms/mainproject.cpp',
      'bool plantedPopupFor(int code, const std::string& nodeText); bool plantedPopupMenu(QTreeWidgetItem* item) { '
      'return plantedPopupFor(0, item ? platform::fromQString(item->text(0)) : std::string()); }'),
     ('qelmo/project/projecttree.cpp',
      'bool plantedIsWebPageExtension(std::string_view extension); static bool plantedIsWebPage(std::string_view name) { '
      'return plantedIsWebPageExtension(platform::path::extension(name)); } '
      'bool plantedPopupFor(int code, const std::string& nodeText) { '
      'return code >= 0 && plantedIsWebPage(qelmo::Trimmed(nodeText)); }'),
     ('qelmo/project/newfilekinds.cpp',
      'bool plantedIsWebPageExtension(std::string_view extension) { return qelmo::EqualNoCase(extension, ".htm"); }')],
    # Three deep: through a helper of the IDE whose result is a text helper's,
    # itself given a text helper's result.
    [('qelmo/shell/forms/mainform.cpp',
      'bool plantedOpens(const std::string& caption); '
      'static bool planted25(QTabWidget* t, int i) { return plantedOpens(platform::fromQString(t->tabText(i))); }'),
     ('qelmo/project/projecttree.cpp',
      'std::string plantedBaseName(std::string_view file) { return qelmo::Trimmed(platform::path::fileName(file)); }'),
     ('qelmo/project/newfilekinds.cpp',
      'std::string plantedBaseName(std::string_view file); static bool plantedIsDocument(const std::string& name) { '
      'return name.starts_with("DOC"); } '
      'bool plantedOpens(const std::string& caption) { return plantedIsDocument(plantedBaseName(qelmo::UpperCase1252(caption))); }')],
    # A helper given a shown text at one call and another text at another:
    # the shown call's result decides in a further function.
    ('qelmo/shell/forms/mainlayout.cpp',
     'static QString plantedCleaned(const QString& s) { return s.trimmed(); } '
     'static bool plantedIsSave(const QString& s) { return s == "Save"; } '
     'static bool planted26(QAction* a, const QString& file) { a->setToolTip(plantedCleaned(file)); '
     'return plantedIsSave(plantedCleaned(a->text())); }'),
    # A production header only the tests read (made by the self-test, see ONLY_TESTS).
    ('qelmo/shell/forms/readbytests.h',
     'inline bool plantedOnlyTests(QTabWidget* t) { return t->tabText(0) == "Main"; }'),
]
# Lines that pass wherever they stand.
PASSING = [
    ('qelmo/shell/forms/mainlayout.cpp',
     'static void passing(QWidget* w, const QString& title) { if (w->windowTitle() != title) w->setWindowTitle(title); }'),
    ('qelmo/shell/forms/mainlayout.cpp',
     'static void passing(QTabBar* t, int i, const QString& text) { const QString now = t->tabText(i); '
     'if (text != now) t->setTabText(i, text); }'),
    ('qelmo/shell/forms/mainfiles.cpp',
     'static QDialogButtonBox* passing(QWidget* d) { return d->findChild<QDialogButtonBox*>(); }'),
    ('qelmo/shell/forms/mainproject.cpp',
     'static int passing(QWidget* d) { return int(d->findChildren<QToolButton*>(QString(), '
     'Qt::FindDirectChildrenOnly).size()); }'),
    ('qelmo/editor/forms/texteditform.cpp',
     'static void passing(QObject* o) { o->setObjectName("CloseButton"); }'),
    ('qelmo/ladder/forms/ladderform.cpp',
     'static bool passing(QLineEdit* e) { return e->text() == "SOURCE"; }'),
    ('qelmo/build/forms/buildform.cpp',
     'static void passing(QWidget* w, const QString& tip) { if (w->toolTip() != tip) w->setToolTip(tip); }'),
    ('qelmo/shell/forms/mainform.cpp',
     'static bool passing(QWidget* o) { return o->property("result").toInt() == 1; }'),
    ('qelmo/ladder/forms/ladderform.cpp',
     'static bool passing(QLabel* l) { const int w = l->fontMetrics().horizontalAdvance(l->text()); return w > 100; }'),
    ('qelmo/hmi/forms/screenform.cpp',
     'static void shownAgain(QLabel* l, const QString& s) { l->setText(s + "!"); } '
     'static void passing(QAction* a, QLabel* l) { shownAgain(l, a->text()); }'),
    ('qelmo/hmi/forms/screenform.cpp',
     'static bool passing(QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toInt() == 3; }'),
    # A helper given a shown text at one call and another text at another,
    # only the other deciding: the result carries the shown text only where
    # it was given one (the helper of the IDE's, and a shared text helper).
    ('qelmo/shell/forms/mainlayout.cpp',
     'static QString passingCleaned(const QString& s) { return s.trimmed(); } '
     'static bool passingIsMain(const QString& s) { return s == "Main.qv"; } '
     'static bool passing(QAction* a, const QString& file) { a->setToolTip(passingCleaned(a->text())); '
     'return passingIsMain(passingCleaned(file)); }'),
    [('qelmo/shell/forms/mainfiles.cpp',
      'bool passingIsMain(const std::string& file); static bool passing(QAction* a, const std::string& file) { '
      'a->setText(platform::toQString(qelmo::Trimmed(platform::fromQString(a->text())))); return passingIsMain(file); }'),
     ('qelmo/project/projecttree.cpp',
      'bool passingIsMain(const std::string& file) { return qelmo::Trimmed(file) == "Main.qv"; }')],
]
# What the plants include: all of it in the forms, what is plain C++ in the
# libraries without Qt.
PLAIN_INCLUDES = ''.join(f'#include {h}\n' for h in (
    '<algorithm>', '<map>', '<string>', '<string_view>', '<vector>', '"platform/path.h"', '"qelmo/project/texthelpers.h"'))
PLANT_INCLUDES = PLAIN_INCLUDES + ''.join(f'#include {h}\n' for h in (
    '<QAbstractButton>', '<QAction>', '<QDialogButtonBox>', '<QGroupBox>', '<QHash>', '<QLabel>', '<QLineEdit>',
    '<QListWidgetItem>', '<QMenu>', '<QModelIndex>', '<QStringList>', '<QTabBar>', '<QTabWidget>', '<QTableWidgetItem>',
    '<QToolButton>', '<QTreeWidget>', '<QTreeWidgetItem>', '"platform/qt/qtext.h"'))


# A production header of the IDE that only a test reads, and the test: the
# tree has none, so the self-test makes it in its copy, read by the object
# that compiles the test, and sees the check take it among what it reads.
ONLY_TESTS = ('qelmo/shell/forms/readbytests.h', 'qelmo/shell/tests/mainform_test.cpp')


def make_only_tests_header(objs, src):
    """Makes ONLY_TESTS's header in the copy `src` and adds it to what its
    test's object reads; whether the check's work holds it."""
    header, reader = (os.path.join(src, rel) for rel in ONLY_TESTS)
    with open(header, 'w') as f:
        f.write('#pragma once\n')
    with open(reader, 'a') as f:
        f.write(f'#include "{ONLY_TESTS[0]}"\n')
    obj = next(obj for obj in sorted(objs.deps) if reader in objs.members(obj))
    objs.rebuilt.setdefault(obj, []).append(header)
    return (obj, header) in ide_work(objs)


def self_test(root, build):
    """Plants every row of PLANTS and PASSING in the copy, the rows of one
    file together (each in lines of its own), and reads each planted file
    alone with the command of an object that compiles or reads it, and the
    shared text helpers' sources with theirs, as the check reads the build."""
    copy, src = layers.copy_tree(root, build)
    wrong = 0
    try:
        objs = layers.Objects(build, root, src)
        if not make_only_tests_header(objs, src):
            print(f'not read: {ONLY_TESTS[0]}, a header only the tests read')
            wrong += 1
        rows = [(parts if isinstance(parts, list) else [parts], True) for parts in PLANTS]
        rows += [(parts if isinstance(parts, list) else [parts], False) for parts in PASSING]
        files = {}
        for n, (parts, _) in enumerate(rows):
            for rel, code in parts:
                files.setdefault(rel, []).append((n, code))
        work, spans = [], {}
        for rel, planted in files.items():
            path = os.path.join(src, rel)
            owner = next((obj for obj in sorted(objs.deps) if path in objs.members(obj)), None) or \
                next((obj for obj in sorted(objs.deps) if path in objs.includes(obj)), None)
            if owner is None:
                print(f'no object of the build compiles or reads {rel}')
                wrong += 1
                continue
            with open(path) as f:
                text = f.read() + (PLANT_INCLUDES if '/forms/' in rel else PLAIN_INCLUDES)
            for n, code in planted:
                first = text.count('\n') + 1
                text += code + '\n'
                spans.setdefault(n, []).append((rel, first, text.count('\n')))
            with open(path, 'w') as f:
                f.write(text)
            work.append((owner, path))
        # What the shared text helpers return is known where a plant calls them.
        work += [(obj, member) for obj in sorted(objs.deps) for member in objs.members(obj)
                 if re.search(HELPERS + 'cpp$', objs.rel(member) or '')]
        try:
            found = check(objs, list(dict.fromkeys(work)), copy, ours_pattern(src))
        except RuntimeError as e:
            print(e)
            return 1
        caught = 0
        for n, (parts, fault) in enumerate(rows):
            hits = [f for f in found for rel, first, last in spans.get(n, ()) if f[0] == rel and first <= f[1] <= last]
            code = ' / '.join(c for _, c in parts)
            if fault and not hits:
                print(f'missed: {parts[-1][0]}: {code}')
                wrong += 1
            elif not fault and hits:
                print(f'misfired ({RULES[hits[0][2]]}): {parts[0][0]}: {code}')
                wrong += 1
            caught += fault and bool(hits)
        print(f'name decisions self-test: {len(PLANTS)} planted, {caught} caught, {len(PASSING)} passing, {wrong} wrong')
    finally:
        shutil.rmtree(copy)
    return 1 if wrong else 0


def main(argv):
    if len(argv) == 4 and argv[1] == '--self-test':
        return self_test(*(os.path.realpath(a) for a in argv[2:4]))
    if len(argv) != 3:
        print('usage: %s [--self-test] <source-root> <build-folder>' % argv[0])
        return 2
    root, build = (os.path.realpath(a) for a in argv[1:3])
    objs = layers.Objects(build, root)
    with tempfile.TemporaryDirectory(prefix='names-') as scratch:
        work = ide_work(objs)
        found = [f for f in check(objs, work, scratch, ours_pattern(root)) if not known(root, f)]
    for rel, line, rule in found:
        print(f'{rel}:{line}: {RULES[rule]}')
    print(f'name decisions: {len(found)} fault(s) in {len(work)} objects and headers')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
