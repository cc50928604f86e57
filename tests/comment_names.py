#!/usr/bin/env python3
"""The names the IDE's comments give in backticks are names of this code.

Checked over the C++ sources of qelmo/:
1. a name in backticks (`Name`, `Name()`, `a.b`) is an identifier of the
   code, of qelmo/ or of the libraries and tools beside it, or a name the
   code gives in quotes (the object name of a menu item or a button);
2. `Class::member` names a class or struct of qelmo/ that has that member
   (declared in its body or defined out of line); a class that is not
   qelmo's own (std::, Qt) is not looked into.
A backticked text that is no name (an expression, a file form, a message)
is passed over. Comment lines that follow each other are read as one text,
so that a name broken over two lines is seen whole.

Usage: comment_names.py <source-root>; prints each fault and exits 1 on any.
"""
import os
import re
import sys

# Strings (raw ones too), character literals and comments, in one pass, so
# that "//" in a string is no comment and a quote in a comment no string.
TOKEN = re.compile(
    r'R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"'
    r'|"(?:\\.|[^"\\\n])*"'
    r"|'(?:\\.|[^'\\\n])*'"
    r'|(?P<line>//[^\n]*)'
    r'|(?P<block>/\*.*?\*/)',
    re.S)
WORD = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')
TICK = re.compile(r'`([^`]+)`')
NAME = re.compile(r'~?[A-Za-z_][\w]*(?:(?:::|\.|->)~?[A-Za-z_]\w*)*(?:\(\))?')
MEMBER = re.compile(r'([A-Za-z_]\w*)::(~?[A-Za-z_]\w*)(?:\(\))?')
CLASS = re.compile(r'\b(?:class|struct)\s+([A-Za-z_]\w*)[^;{()]*\{')
# Folders beside the IDE whose identifiers comments may name.
NEIGHBOURS = ['platform', 'tarnrt', 'tarnasm', 'tarnlink', 'qvladder', 'tests/support']


def sources(root, folder):
    for d, _, files in os.walk(os.path.join(root, folder)):
        for f in sorted(files):
            if f.endswith(('.cpp', '.h')):
                yield os.path.join(d, f)


def split(text, quoted=None):
    """The code with strings and comments blanked, and the comments as
    (line, text) with runs of whole-line // comments joined. Strings that
    are one identifier go into `quoted`."""
    code = []
    comments = []
    pos = 0
    run = None  # [first line, parts, last line] of the current // run
    for m in TOKEN.finditer(text):
        code.append(text[pos:m.start()])
        pos = m.end()
        line = text.count('\n', 0, m.start()) + 1
        if m.group('line'):
            body = m.group('line')[2:].strip()
            whole = text[text.rfind('\n', 0, m.start()) + 1:m.start()].strip() == ''
            if whole and run and run[2] == line - 1:
                run[1].append(body)
                run[2] = line
            else:
                if run:
                    comments.append((run[0], ' '.join(run[1])))
                run = [line, [body], line] if whole else None
                if not whole:
                    comments.append((line, body))
            code.append(' ')
        elif m.group('block'):
            comments.append((line, m.group('block')))
            code.append(' ' * 1 + '\n' * m.group(0).count('\n'))
        else:
            inner = m.group(0)[1:-1]
            if quoted is not None and WORD.fullmatch(inner):
                quoted.add(inner)
            code.append(' ' + '\n' * m.group(0).count('\n'))
    if run:
        comments.append((run[0], ' '.join(run[1])))
    code.append(text[pos:])
    # A name broken after "::" at a line end reads whole.
    comments = [(n, re.sub(r'(::|`)\s+', r'\1', c)) for n, c in comments]
    return ''.join(code), comments


def class_members(code, members):
    for m in CLASS.finditer(code):
        depth, i = 1, m.end()
        while i < len(code) and depth:
            depth += {'{': 1, '}': -1}.get(code[i], 0)
            i += 1
        members.setdefault(m.group(1), set()).update(WORD.findall(code[m.end():i]))
    for m in re.finditer(r'\b([A-Za-z_]\w*)::(~?[A-Za-z_]\w*)', code):
        members.setdefault(m.group(1), set()).add(m.group(2))


def main():
    root = sys.argv[1]
    identifiers, members, comments = set(), {}, []
    for path in sources(root, 'qelmo'):
        code, found = split(open(path, encoding='utf-8', errors='replace').read(), identifiers)
        identifiers.update(WORD.findall(code))
        class_members(code, members)
        rel = os.path.relpath(path, root)
        comments += [(rel, line, text) for line, text in found]
    for folder in NEIGHBOURS:
        for path in sources(root, folder):
            code, _ = split(open(path, encoding='utf-8', errors='replace').read())
            identifiers.update(WORD.findall(code))
    faults = 0
    for path, line, text in comments:
        for m in TICK.finditer(text):
            name = m.group(1).strip()
            if not NAME.fullmatch(name):
                continue
            member = MEMBER.fullmatch(name)
            if member and member.group(1) in members:
                if member.group(2) not in members[member.group(1)]:
                    print(f'{path}:{line}: `{name}`: {member.group(1)} has no member {member.group(2)}')
                    faults += 1
                continue
            missing = [w for w in WORD.findall(name) if w not in identifiers]
            if missing:
                print(f'{path}:{line}: `{name}`: no identifier {missing[0]}')
                faults += 1
    print(f'comment names: {faults} fault(s)')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
