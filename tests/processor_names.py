#!/usr/bin/env python3
"""No processor is named in the assembler core or the linker.

What the core and the linker know of a processor comes from its row: the
back-end's descriptor (tarnasm/targets) and the object kind of its magic
number (tarnrt/objectkinds.cpp). A switch on a processor in their code would
make a new back-end, or a new kind of object, a change of the passes again.

Checked over the sources of tarnasm/ (less its back-ends in targets/ and its
tests) and tarnlink/ (less its tests), comments left out:
1. no `TCOFF_MAGIC_...` constant: the object kinds are tarnrt's rows;
2. no string or character literal that is a processor name, in any letter
   case: the names are those the built programs know (the back-ends, their
   targets, instruction sets and device categories, the object kinds), as
   the program given on the command line prints them;
3. no number that is a magic number in a statement that names a magic.

Usage: processor_names.py <source-root> <names-program>: prints each fault
       and exits 1 on any.
       processor_names.py --self-test <source-root> <names-program>: plants
       processor switches in a copy of the real sources, walks the copy as
       the check walks the tree, and exits 1 when a plant is not reported
       or a line that must pass is.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

COMMENT = r'//[^\n]*|/\*.*?\*/'
STRING = r'"(?:\\.|[^"\\\n])*"'
CHAR = r"'(?:\\.|[^'\\\n])*'"
MAGIC_CONSTANT = re.compile(r'\bTCOFF_MAGIC_\w+')
MAGIC_VALUE = re.compile(r'\bTCOFF_MAGIC_\w+\s*=\s*(0[xX][0-9A-Fa-f]+|\d+)')
NUMBER = re.compile(r'\b(0[xX][0-9A-Fa-f]+|\d+)[uUlL]*\b')
NAMES_A_MAGIC = re.compile(r'magic', re.I)

# The folders walked, and what below them is not the core's or the linker's.
WALKED = ('tarnasm', 'tarnlink')
LEFT_OUT = ('tarnasm/targets', 'tarnasm/tests', 'tarnlink/tests')


def blank_comments(text):
    """The code with comments blanked, line numbers kept; literals stay."""
    def keep_lines(m):
        piece = m.group(0)
        if piece.startswith('/'):
            return '\n' * piece.count('\n')
        return piece
    return re.sub(STRING + '|' + CHAR + '|' + COMMENT, keep_lines, text, flags=re.S)


def magic_values(root):
    with open(os.path.join(root, 'tarnrt', 'tcoff.h'), encoding='utf-8') as f:
        return {int(v, 0) for v in MAGIC_VALUE.findall(f.read())}


def faults_in(text, names, magics):
    """(line, rule) of each fault in one source's text."""
    faults = []
    lowered = {n.lower() for n in names}
    code = blank_comments(text)
    for number, line in enumerate(code.split('\n'), 1):
        if MAGIC_CONSTANT.search(line):
            faults.append((number, 'a magic number of the object kinds named'))
        for literal in re.findall(STRING + '|' + CHAR, line):
            if literal[1:-1].lower() in lowered:
                faults.append((number, f'the processor {literal} named'))
        if NAMES_A_MAGIC.search(line):
            for value in NUMBER.findall(line):
                if int(value, 0) in magics:
                    faults.append((number, f'the magic number {value} of an object kind'))
    return faults


def sources(root):
    for top in WALKED:
        for d, dirs, files in os.walk(os.path.join(root, top)):
            rel = os.path.relpath(d, root).replace(os.sep, '/')
            if any(rel == o or rel.startswith(o + '/') for o in LEFT_OUT):
                dirs[:] = []
                continue
            for f in sorted(files):
                if f.endswith(('.cpp', '.h')):
                    yield os.path.join(d, f)


def check(root, names):
    magics = magic_values(root)
    found = []
    for path in sources(root):
        with open(path, encoding='utf-8', errors='replace') as f:
            for number, rule in faults_in(f.read(), names, magics):
                found.append((os.path.relpath(path, root).replace(os.sep, '/'), number, rule))
    return found


def processor_names(program):
    out = subprocess.run([program], check=True, capture_output=True, text=True).stdout
    return [line for line in out.splitlines() if line]


# Switches on a processor, each planted at the end of a real source of the
# path the check walks: (file, code).
PLANTS = [
    ('tarnlink/driver.cpp', 'static bool planted(uint16_t magic) { return magic == TCOFF_MAGIC_Z180 || magic == 1; }'),
    ('tarnlink/relocate.cpp', 'static bool planted(const Linker& lk) { return lk.run.magic == tarnrt::TCOFF_MAGIC_Z380; }'),
    ('tarnasm/dir_sections.cpp', 'static bool planted(const TargetDesc* installed) { return installed->name == std::string("Z180"); }'),
    ('tarnasm/passloop.cpp', 'static bool planted(const char* p) { return equal_nocase(p, "ez80"); }'),
    ('tarnlink/spaces.cpp', 'static void planted(Linker& lk) { if (lk.run.magic == 0) lk.run.magic = 0x8C00; }'),
    ('tarnasm/backend.h', 'inline bool planted(uint16_t magic) { return magic != 0x8180u; }'),
    ('tarnlink/map.cpp', "static const char* planted = \"cep\";"),
]
# Lines that must pass wherever they stand.
PASSING = [
    '// the Z180 keeps its low byte first (TCOFF_MAGIC_Z180)',
    '/* "Z380" */ int planted = 1;',
    'const char* planted = "Z180 family";',
    'uint32_t planted = 0x8180;  // an address, in a statement that names no object kind',
    'if (lk.run.magic == 0) lk.run.magic = tarnrt::default_object_kind().magic;',
]


def self_test(root, names):
    wrong = missed = 0
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, 'tree')
        for top in WALKED + ('tarnrt',):
            shutil.copytree(os.path.join(root, top), os.path.join(copy, top),
                            ignore=shutil.ignore_patterns('build*'))
        if check(copy, names):
            print('the copy of the tree has faults before any plant')
            return 1
        for rel, code in PLANTS:
            path = os.path.join(copy, rel)
            with open(path, encoding='utf-8') as f:
                original = f.read()
            line = original.count('\n') + 1
            with open(path, 'w', encoding='utf-8') as f:
                f.write(original + code + '\n')
            if not any(r == rel and n == line for r, n, _ in check(copy, names)):
                print(f'missed: {rel}: {code}')
                missed += 1
            with open(path, 'w', encoding='utf-8') as f:
                f.write(original)
    magics = magic_values(root)
    for code in PASSING:
        found = faults_in(code, names, magics)
        if found:
            print(f'misfired ({found[0][1]}): {code!r}')
            wrong += 1
    print(f'processor names self-test: {len(PLANTS)} planted, {len(PLANTS) - missed} caught; '
          f'{len(PASSING)} passing lines, {wrong} misfired')
    return 1 if wrong or missed else 0


def main():
    args = sys.argv[1:]
    if args and args[0] == '--self-test':
        root, program = args[1], args[2]
        return self_test(root, processor_names(program))
    root, program = args
    names = processor_names(program)
    if not names:
        print(f'{program} named no processor')
        return 1
    found = check(root, names)
    for rel, number, rule in found:
        print(f'{rel}:{number}: {rule}')
    print(f'processor names: {len(found)} fault(s) over {len(names)} names')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
