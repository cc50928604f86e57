#!/usr/bin/env python3
"""The tables the compiler checks refuse every planted fault of their rules.

Counts come from the enums and the tables themselves (a trailing `Count`
enumerator, the length of a table), and the checks that hold the tables to
their enums run while the sources compile. Each plant below edits copies of
the real sources (the command table and its header, the ladder tools, the
directive list and its header, the options pages, the print margins and
units) or writes a small source of its own, and compiles it for its syntax
only with the copies ahead of the tree on the include path: the build must
fail, under the message of the check that guards the rule. The same copies
unplanted must compile, so that each failure is the plant's.

Usage: planted_tables.py <source-root> <c++-compiler>: prints, per check, each
       planted form and whether it was caught, and exits 1 when one was not.
"""
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

COMMANDS = "qelmo/shell/commandtable.cpp"
COMMANDS_H = "qelmo/shell/commandtable.h"
LADDER_H = "qelmo/ladder/ladderhost.h"
DIRECTIVES = "tarnasm/directives.cpp"
DIRECTIVES_H = "tarnasm/directives.h"
DIRECTIVES_DEF = "tarnasm/directives.def"
OPTIONS = "qelmo/shell/optionsdialog.cpp"
OPTIONS_H = "qelmo/shell/optionsdialog.h"
PRINT = "qelmo/editor/printsetup.cpp"
PRINT_H = "qelmo/editor/printsetup.h"
HANDLES = "handles.cpp"  # a source of the plant's own

NO_ROW = "a handle stands on no row of its kind"
PAST = "a row names a handle past the last of its kind"
NO_BUTTON = "a ladder tool has no button"
KEY = "a key stands on two rows of the main window"
NO_RULE_COUNT = "a directive id has no rule, or a rule no id"

# Rows of the command tables to plant on, as the tables write them (the
# ladder palette's Jump button from its hint on).
RELOAD = '{MenuId::File, "Reload1", "&Reload File", "", CommandId::Reload, kCmdNone, 0, ""}'
INVERT = '{MenuId::Case, "Invert1", "Invert", "", CommandId::InvertCase, kCmdNone, 0, ""}'
SWITCH = '{MenuId::Window, "Switch1", "Switch", "", CommandId::SwitchWindow, kCmdNone, 0, ""}'
JUMP = '"Insert Jump (7)", CommandId::LadderPalette, kCmdNone, "", ">>", LadderTool::Jump}'
WMSG_LINE = 'DIRECTIVE(WMSG, dir_wmsg, DISCARDED, ".warn", ".wmsg", "warning")\n'
IFB_LINE = 'DIRECTIVE(IFB, dir_if, DISCARDED, "ifb")\n'


def appended(header, last, after_count=False, one_line=False):
    """The edit that appends the handle `Planted` to the enum of `header`
    whose last handle is `last`, before its `Count` or after it; `one_line`:
    the enum is written on one line."""
    if one_line:
        old = last + ", Count };"
        return header, old, last + (", Count, Planted };" if after_count else ", Planted, Count };")
    old = last + ",\n    Count,"
    return header, old, old + " Planted," if after_count else last + ", Planted,\n    Count,"


def directive_line(line):
    """The edit that appends `line` to the directive list, after its last."""
    return DIRECTIVES_DEF, WMSG_LINE, WMSG_LINE + line + "\n"


HANDLE_SOURCE = """#include "qelmo/project/handlearray.h"
enum class Kind { A, B, Count };
%s
int main() { return 0; }
"""

# (check, planted form, source compiled, [(file, text, planted text)], message the build fails with)
PLANTS = [
    # Counts the compiler keeps: a handle appended anywhere is seen.
    ("counts", "menu item appended before Count, on no row", COMMANDS,
     [appended(COMMANDS_H, "CheckForUpdates")],
     NO_ROW),
    ("counts", "menu item appended after Count, on a row", COMMANDS,
     [appended(COMMANDS_H, "CheckForUpdates", after_count=True),
      (COMMANDS, RELOAD, RELOAD[:-1] + ", MenuItem::Planted}")],
     PAST),
    ("counts", "a row given the menu items' Count itself", COMMANDS,
     [(COMMANDS, RELOAD, RELOAD[:-1] + ", MenuItem::Count}")],
     PAST),
    ("counts", "menu appended before Count, on no row", COMMANDS,
     [appended(COMMANDS_H, "FontOptions")],
     NO_ROW),
    ("counts", "menu appended after Count, on a pop-up row", COMMANDS,
     [appended(COMMANDS_H, "FontOptions", after_count=True),
      (COMMANDS, '{kNoParent, "FontOptPopup", "", "", CommandId::None, kCmdPopup | kCmdSubmenu, 0, "", std::nullopt, '
                 'MenuId::FontOptions},',
       '{kNoParent, "FontOptPopup", "", "", CommandId::None, kCmdPopup | kCmdSubmenu, 0, "", std::nullopt, '
       'MenuId::FontOptions},\n    {kNoParent, "PlantedPopup", "", "", CommandId::None, kCmdPopup | kCmdSubmenu, 0, '
       '"", std::nullopt, MenuId::Planted},')],
     PAST),
    ("counts", "a row under a parent past the menus' Count", COMMANDS,
     [(COMMANDS, RELOAD, RELOAD.replace("MenuId::File", "MenuId::Count"))],
     PAST),
    ("counts", "button appended before Count, on no row", COMMANDS,
     [appended(COMMANDS_H, "ScreenPointer")],
     NO_ROW),
    ("counts", "button appended after Count, on a row", COMMANDS,
     [appended(COMMANDS_H, "ScreenPointer", after_count=True),
      (COMMANDS, JUMP, JUMP[:-1] + ', nullptr, "", ButtonId::Planted}')],
     PAST),
    ("counts", "ladder tool appended before Count, with no button", COMMANDS,
     [appended(LADDER_H, "CoilPT")],
     NO_BUTTON),
    ("counts", "ladder tool appended after Count, on a button", COMMANDS,
     [appended(LADDER_H, "CoilPT", after_count=True), (COMMANDS, JUMP, JUMP.replace("::Jump}", "::Planted}"))],
     PAST),
    ("counts", "directive id appended before the count, with no rule", DIRECTIVES,
     [(DIRECTIVES_H, "    DIR_ID_COUNT,", "    DIR_PLANTED,\n    DIR_ID_COUNT,")],
     NO_RULE_COUNT),
    ("counts", "directive id written after the count, and a line of its own", DIRECTIVES,
     [(DIRECTIVES_H, "    DIR_ID_COUNT,", "    DIR_ID_COUNT,\n    DIR_PLANTED = 117,"),
      directive_line('DIRECTIVE(PLANTED, dir_wmsg, DISCARDED, ".planted")')],
     r"redefinition of (enumerator )?\WDIR_PLANTED\b"),
    ("counts", "directive line on the id count itself", DIRECTIVES,
     [directive_line('DIRECTIVE(ID_COUNT, dir_wmsg, DISCARDED, ".planted")')],
     r"redefinition of (enumerator )?\WDIR_ID_COUNT\b"),
    ("counts", "directive line without a handler", DIRECTIVES,
     [directive_line('DIRECTIVE(PLANTED, , DISCARDED, ".planted")')],
     "a_directive_has_no_handler"),
    ("counts", "directive line given twice", DIRECTIVES,
     [directive_line('DIRECTIVE(WMSG, dir_wmsg, DISCARDED, ".planted")')],
     r"redefinition of (enumerator )?\WDIR_WMSG\b"),
    ("counts", "conditional test appended after the run of conditionals", DIRECTIVES,
     [directive_line('DIRECTIVE(IFPLANTED, dir_if, DISCARDED, ".ifplanted")')],
     "a_conditional_stands_apart_from_the_run_of_conditionals"),
    ("counts", "directive line inserted among the conditional tests", DIRECTIVES,
     [(DIRECTIVES_DEF, IFB_LINE, IFB_LINE + 'DIRECTIVE(PLANTED, dir_wmsg, DISCARDED, ".planted")\n')],
     "a_conditional_stands_apart_from_the_run_of_conditionals"),
    ("counts", "options page appended before Count, with no name", OPTIONS,
     [appended(OPTIONS_H, "Monitor", one_line=True)],
     "an options page has no name"),
    ("counts", "margin appended before Count, with no row", PRINT,
     [appended(PRINT_H, "HFInternalMargin")],
     "a margin has no row"),
    ("counts", "unit system appended before Count, with no row", PRINT,
     [appended(PRINT_H, "ThousandthsOfInches = 3", one_line=True)],
     "a unit system has no row"),
    ("counts", "handle array indexed by Count", HANDLES,
     [(HANDLES, "", HANDLE_SOURCE % "constexpr int f() { qelmo::HandleArray<Kind, int> a{}; return a[Kind::Count]; }\n"
                                    "static_assert(f() == 0);")],
     "HandleOutOfRange"),
    ("counts", "handle array indexed by a number cast to the enum", HANDLES,
     [(HANDLES, "", HANDLE_SOURCE % "constexpr int f() { qelmo::HandleArray<Kind, int> a{}; return a[Kind(-1)]; }\n"
                                    "static_assert(f() == 0);")],
     "HandleOutOfRange"),
    ("counts", "table indexed by handle one row short", HANDLES,
     [(HANDLES, "", HANDLE_SOURCE % "constexpr int kRows[] = {7};\n"
                                    "static_assert(qelmo::HandleRow(kRows, Kind::A) == 7);")],
     "the table needs one row per handle"),
    ("counts", "table indexed by handle read at Count", HANDLES,
     [(HANDLES, "", HANDLE_SOURCE % "constexpr int kRows[] = {7, 8};\n"
                                    "static_assert(qelmo::HandleRow(kRows, Kind::Count) == 7);")],
     "HandleOutOfRange"),
    # One key, one row of the main window.
    ("keys", "a key twice in one menu", COMMANDS,
     [(COMMANDS, RELOAD, RELOAD.replace('"&Reload File", ""', '"&Reload File", "Ctrl+O"'))], KEY),
    ("keys", "a key in two menus", COMMANDS,
     [(COMMANDS, SWITCH, SWITCH.replace('"Switch", ""', '"Switch", "Ctrl+S"'))], KEY),
    ("keys", "a key on a pop-up menu's row and a menu bar's", COMMANDS,
     [(COMMANDS, '"Refresh1", "Refresh", ""', '"Refresh1", "Refresh", "F11"')], KEY),
    ("keys", "a key on a hidden row", COMMANDS,
     [(COMMANDS, '"SaveProject1", "Save Project", ""', '"SaveProject1", "Save Project", "Ctrl+S"')], KEY),
    ("keys", "a key with its modifiers in another order", COMMANDS,
     [(COMMANDS, INVERT, INVERT.replace('"Invert", ""', '"Invert", "Shift+Ctrl+N"'))], KEY),
    ("keys", "a key in other letter case", COMMANDS,
     [(COMMANDS, INVERT, INVERT.replace('"Invert", ""', '"Invert", "ctrl+g"'))], KEY),
    ("keys", "a function key with its modifier upper case", COMMANDS,
     [(COMMANDS, SWITCH, SWITCH.replace('"Switch", ""', '"Switch", "ALT+f9"'))], KEY),
    ("keys", "two buttons taking one key", COMMANDS,
     [(COMMANDS, '"BuildButton", "Build", "Build (F9)", CommandId::Rebuild, kCmdHidden, "", "", std::nullopt, nullptr, ""',
       '"BuildButton", "Build", "Build (F9)", CommandId::Rebuild, kCmdHidden, "", "", std::nullopt, nullptr, "F9"')],
     KEY),
    ("keys", "a key marked never live on a shown row", COMMANDS,
     [(COMMANDS, '"&Build", "F9", CommandId::Rebuild, kCmdNone,', '"&Build", "F9", CommandId::Rebuild, kCmdKeyNeverLive,')],
     KEY),
    ("keys", "a key marked never live on a row the program shows by its handle", COMMANDS,
     [(COMMANDS, '"F4", CommandId::QuickFunctionSearch, kCmdHidden,',
       '"F4", CommandId::QuickFunctionSearch, kCmdHidden | kCmdKeyNeverLive,')],
     KEY),
]


def compile_copy(root, cxx, files, source):
    """(return code, compiler output) of `source` compiled from copies of
    `files` ({relative path: text}) placed ahead of the tree."""
    with tempfile.TemporaryDirectory() as tmp:
        for rel, text in files.items():
            path = os.path.join(tmp, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        target = os.path.join(tmp, source) if source in files else os.path.join(root, source)
        run = subprocess.run([cxx, "-std=c++20", "-fsyntax-only", "-I", tmp, "-I", root, target],
                             capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr


def planted_files(root, edits):
    """{relative path: planted text} of a plant's edits; each text it
    replaces must stand once in its file, else the plant no longer applies."""
    files = {}
    for rel, old, new in edits:
        if rel == HANDLES:
            files[rel] = new
            continue
        if rel not in files:
            with open(os.path.join(root, rel)) as f:
                files[rel] = f.read()
        if files[rel].count(old) != 1:
            raise ValueError("%s: the text to plant on stands %d times" % (rel, files[rel].count(old)))
        files[rel] = files[rel].replace(old, new)
    return files


def try_plant(root, cxx, plant):
    """(caught, what the build said) of one plant."""
    _, _, source, edits, message = plant
    try:
        files = planted_files(root, edits)
    except ValueError as e:
        return False, str(e)
    code, output = compile_copy(root, cxx, files, source)
    if code == 0:
        return False, "compiles"
    if not re.search(message, output):
        errors = [line for line in output.splitlines() if "error" in line]
        return False, "fails under another message: " + " | ".join(errors[:2])
    return True, ""


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root, cxx = sys.argv[1], sys.argv[2]
    bad = 0
    # Unplanted, each source compiles from the copies.
    for source in sorted({p[2] for p in PLANTS if p[2] != HANDLES}):
        copied = {rel for p in PLANTS if p[2] == source for rel, _, _ in p[3]}
        files = {}
        for rel in copied:
            with open(os.path.join(root, rel)) as f:
                files[rel] = f.read()
        code, output = compile_copy(root, cxx, files, source)
        if code:
            print("unplanted %s does not compile:\n%s" % (source, output))
            bad += 1
    code, output = compile_copy(root, cxx, {HANDLES: HANDLE_SOURCE % "constexpr qelmo::HandleArray<Kind, int> kA{};\n"
                                                                      "static_assert(kA[Kind::B] == 0);"}, HANDLES)
    if code:
        print("unplanted handle array does not compile:\n%s" % output)
        bad += 1
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        results = list(pool.map(lambda p: try_plant(root, cxx, p), PLANTS))
    for check in dict.fromkeys(p[0] for p in PLANTS):
        rows = [(p, r) for p, r in zip(PLANTS, results) if p[0] == check]
        caught = sum(1 for _, (ok, _) in rows if ok)
        print("%s: planted %d, caught %d" % (check, len(rows), caught))
        for plant, (ok, why) in rows:
            print("  %s %s%s" % ("caught" if ok else "MISSED", plant[1], "" if ok else ": " + why))
            bad += not ok
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
