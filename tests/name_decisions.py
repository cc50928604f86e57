#!/usr/bin/env python3
"""No caption text and no object name decides anything in the IDE.

Read on the syntax tree, as the compiler reads the code: every object of the
IDE's own libraries and programs (the unity batches as they are built) goes
through clang-query with the command it is compiled with, and the matches
that fall in a source of qelmo/ outside the tests are faults:
1. a text the IDE shows or names a thing by (a tab's text, a window's title,
   an object name, an action's or a button's text, a menu's title, or what a
   `...TabText()` getter returns) that flows into a comparison or a search:
   nested in it at any depth (through `toStdString`, `platform::fromQString`,
   `toLower` ...) or held in a variable first; a key of a map (`[]`, `at`)
   is a search too. Which window, tab or command
   is meant comes from what the program knows, never from what it shows.
   Comparing the text with the one about to be set, to leave it alone when it
   is the same, is no decision: a comparison in the condition of an `if`
   whose branch calls the setter passes;
2. a widget found by its object name (`findChild` or `findChildren` given a
   name; `findChild<T>()`, or an empty `QString()`, picks by type and passes);
3. a menu item, menu or tool button looked up by a text (`Action`, `Menu`,
   `ToolButton`, or the ladder palette's click, declared or called with a
   parameter of a text type): they take the command table's typed handles.

Usage: name_decisions.py <source-root> <build-folder>: prints each fault and
       exits 1 on any.
       name_decisions.py --self-test <source-root> <build-folder>: plants each
       form of PLANTS at the end of a real source in a copy of the tree, reads
       it as the check reads the build, and exits 1 when a plant is not
       reported or a line of PASSING is.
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
SETTERS = '"setWindowTitle", "setTabText", "setText", "setObjectName", "setTitle"'
MATCHERS = f'''
set output diag
set bind-root false
let shown cxxMemberCallExpr(anyOf(
    callee(cxxMethodDecl(hasName("tabText"), ofClass(isSameOrDerivedFrom(hasAnyName("QTabBar", "QTabWidget"))))),
    callee(cxxMethodDecl(hasAnyName("windowTitle", "windowIconText"), ofClass(isSameOrDerivedFrom("QWidget")))),
    callee(cxxMethodDecl(hasName("objectName"), ofClass(isSameOrDerivedFrom("QObject")))),
    callee(cxxMethodDecl(hasAnyName("text", "iconText"),
                         ofClass(isSameOrDerivedFrom(hasAnyName("QAction", "QAbstractButton"))))),
    callee(cxxMethodDecl(hasName("title"), ofClass(isSameOrDerivedFrom("QMenu")))),
    callee(cxxMethodDecl(matchesName("TabText$")))))
let held declRefExpr(to(varDecl(hasInitializer(expr(anyOf(shown, hasDescendant(shown)))))))
let flows expr(anyOf(shown, hasDescendant(shown), held, hasDescendant(held)))
let decides expr(anyOf(
    binaryOperator(isComparisonOperator(), hasEitherOperand(flows)),
    cxxOperatorCallExpr(hasAnyOverloadedOperatorName("==", "!=", "<", ">", "<=", ">=", "<=>"), hasAnyArgument(flows)),
    cxxRewrittenBinaryOperator(hasDescendant(flows)),
    cxxOperatorCallExpr(hasOverloadedOperatorName("[]"), hasArgument(1, flows)),
    cxxMemberCallExpr(callee(cxxMethodDecl(hasAnyName("contains", "startsWith", "endsWith", "indexOf", "lastIndexOf",
                                                     "compare", "find", "rfind", "starts_with", "ends_with",
                                                     "find_first_of", "count", "at"))),
                      anyOf(on(flows), hasAnyArgument(flows))),
    callExpr(callee(functionDecl(hasAnyName("Contains", "EqualNoCase", "equalNoCase", "strcmp", "strncmp",
                                            "strcasecmp", "::std::find", "::std::equal", "::std::search"))),
             hasAnyArgument(flows))))
let setter cxxMemberCallExpr(callee(cxxMethodDecl(hasAnyName({SETTERS}))))
match decides.bind("decides")
match ifStmt(hasCondition(expr(anyOf(decides.bind("unchanged"), hasDescendant(decides.bind("unchanged"))))),
             hasThen(anyOf(setter, hasDescendant(setter))))
match callExpr(callee(functionDecl(hasAnyName("findChild", "findChildren"))),
               hasArgument(0, expr(hasType(qualType(hasCanonicalType(hasDeclaration(namedDecl({TEXT_TYPES}))))),
                                   unless(ignoringImplicit(cxxConstructExpr(argumentCountIs(0)))),
                                   unless(cxxDefaultArgExpr())))).bind("found")
match functionDecl(hasAnyName("Action", "Menu", "ToolButton", "PaletteButtonClick", "ClickPaletteButton"),
                   hasAnyParameter(hasType(qualType(anyOf(
                       hasCanonicalType(hasDeclaration(namedDecl({TEXT_TYPES}))),
                       references(qualType(hasCanonicalType(hasDeclaration(namedDecl({TEXT_TYPES}))))),
                       pointerType(pointee(isAnyCharacter()))))))).bind("named")
'''
RULES = {
    'decides': 'a text the IDE shows, or an object name, decides',
    'found': 'a widget found by its object name',
    'named': 'a menu, item or button looked up by a text',
}
BINDING = re.compile(r'^(/[^:]+):(\d+):\d+: note: "(\w+)" binds here$', re.M)


def matcher_file(folder):
    """The matchers, one command a line as clang-query reads its file."""
    commands, current = [], []
    for line in MATCHERS.strip().split('\n'):
        if re.match(r'(set|let|match) ', line) and current:
            commands.append(' '.join(current))
            current = []
        current.append(line.strip())
    commands.append(' '.join(current))
    path = os.path.join(folder, 'name_decisions.query')
    with open(path, 'w') as f:
        f.write('\n'.join(commands) + '\n')
    return path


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


def query(objs, obj, path, matchers):
    """{(file, line, rule)} of the matches of `path` compiled with the command
    of `obj`."""
    args, directory = objs.command(obj)
    command = objs.alone_command(obj, args, path, [])
    run = subprocess.run(['clang-query', path, '-f', matchers, '--'] + command[1:-1] + ['-Wno-everything'],
                         cwd=directory, capture_output=True, text=True)
    if run.returncode != 0 or 'error:' in run.stderr or re.search(r'^\d+:\d+: ', run.stdout, re.M):
        errors = [line for line in (run.stderr + run.stdout).splitlines()
                  if 'error' in line.lower() or re.match(r'\d+:\d+: ', line)][:3]
        raise RuntimeError(f'clang-query could not read {path}:\n  ' + '\n  '.join(errors))
    found, unchanged = set(), set()
    for file, line, name in BINDING.findall(run.stdout):
        rel = objs.rel(os.path.normpath(file))
        if not rel or not is_checked(rel.replace(os.sep, '/')):
            continue
        key = (rel.replace(os.sep, '/'), int(line))
        if name == 'unchanged':
            unchanged.add(key)
        elif name in RULES:
            found.add(key + (name,))
    return {f for f in found if not (f[2] == 'decides' and f[:2] in unchanged)}


def check(objs, work, matchers):
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        results = list(pool.map(lambda item: query(objs, item[0], item[1], matchers), work))
    return sorted(set().union(*results)) if results else []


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
]
PLANT_INCLUDES = ('#include <QAbstractButton>\n#include <QAction>\n#include <QDialogButtonBox>\n#include <QLineEdit>\n'
                  '#include <QMenu>\n#include <QTabBar>\n#include <QTabWidget>\n#include <QToolButton>\n#include <map>\n#include <string>\n'
                  '#include "platform/qt/qtext.h"\n')


def self_test(root, build):
    """Plants every row of PLANTS and PASSING in the copy, the rows of one
    file together (each in lines of its own), and reads each planted file
    alone with the command of the object that compiles it."""
    copy, src = layers.copy_tree(root, build)
    wrong = 0
    try:
        objs = layers.Objects(build, root, src)
        matchers = matcher_file(copy)
        rows = [(rel, code, True) for rel, code in PLANTS] + [(rel, code, False) for rel, code in PASSING]
        files = {}
        for row in rows:
            files.setdefault(row[0], []).append(row)
        work, spans = [], []
        for rel, planted in files.items():
            path = os.path.join(src, rel)
            owner = next((obj for obj in sorted(objs.deps) if path in objs.members(obj)), None)
            if owner is None:
                print(f'no object of the build compiles {rel}')
                wrong += 1
                continue
            with open(path) as f:
                text = f.read() + PLANT_INCLUDES
            for row in planted:
                first = text.count('\n') + 1
                text += row[1] + '\n'
                spans.append((rel, first, text.count('\n'), row))
            with open(path, 'w') as f:
                f.write(text)
            work.append((owner, path))
        try:
            found = check(objs, work, matchers)
        except RuntimeError as e:
            print(e)
            return 1
        for rel, first, last, (_, code, fault) in spans:
            hits = [f for f in found if f[0] == rel and first <= f[1] <= last]
            if fault and not hits:
                print(f'missed: {rel}: {code}')
                wrong += 1
            elif not fault and hits:
                print(f'misfired ({RULES[hits[0][2]]}): {rel}: {code}')
                wrong += 1
        print(f'name decisions self-test: {len(PLANTS)} planted, {len(PASSING)} passing, {wrong} wrong')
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
        work = list(ide_objects(objs))
        found = check(objs, work, matcher_file(scratch))
    for rel, line, rule in found:
        print(f'{rel}:{line}: {RULES[rule]}')
    print(f'name decisions: {len(found)} fault(s) in {len(work)} objects')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
