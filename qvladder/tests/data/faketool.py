#!/usr/bin/python3
# A stand-in for tarnasm and tarnlink (by the name it is called under), for
# the tests of qvladder's link passes. It writes the files the real tools
# write, with contents chosen by the environment:
#   FAKE_LOG            a file that receives every command line (one per line)
#   FAKE_FOLDERS        a file that receives the working folder of every run
#   FAKE_LK_COPY        a file that receives a copy of the last link command file
#   FAKE_ASM_FAIL=k     the assembler fails on module k
#   FAKE_NO_OBJECT=k    the assembler writes no object for module k
#   FAKE_LINK_FAIL=k    the linker fails on module k (R: the runtime-only link)
#   FAKE_NO_SYM=k       the linker writes no symbol file for module k
#   FAKE_BAD_SYM=k      the linker writes a symbol file without sizes for module k
#   FAKE_SIZES=k=h,...  module sizes in hexadecimal (*: every module; default 100)
#   FAKE_RAM=k=h,...    RAM used by a link in hexadecimal (default 10)
#   FAKE_HANG=folder    every assembler run leaves a file named by its process
#                       id in the folder and then waits until it is ended
# The assembler keeps in the object the values of the .I1 equates that the
# module names and sees (its own are hidden by their guard); the linker
# writes them into the module HEX file as type 05 records, so that a module
# assembled against other values gives another image.
import os
import re
import sys
import time


def log(argv):
    path = os.environ.get("FAKE_LOG")
    if path:
        with open(path, "a") as f:
            f.write(" ".join(argv) + "\n")
    path = os.environ.get("FAKE_FOLDERS")
    if path:
        with open(path, "a") as f:
            f.write(os.getcwd() + "\n")


def chosen(name, module):
    return os.environ.get(name, "") == module


def table(name, module, default):
    value = default
    for item in os.environ.get(name, "").split(","):
        if "=" in item:
            key, hex_value = item.split("=", 1)
            if key in (module, "*"):
                value = int(hex_value, 16)
    return value


def module_of(text):
    m = re.search(r"^MACH_S EQU (\d+)", text, re.M)
    return m.group(1) if m else "?"


def assemble(argv):
    hang = os.environ.get("FAKE_HANG")
    if hang:
        open(os.path.join(hang, str(os.getpid())), "w").close()
        while True:
            time.sleep(60)
    source = argv[-1]
    with open(source, encoding="latin-1") as f:
        text = f.read()
    module = module_of(text)
    if chosen("FAKE_ASM_FAIL", module):
        print("fake assembler: module %s refused" % module)
        return 1
    base = os.path.splitext(source)[0]
    if "-l" in argv:
        open(base + ".lst", "w").write("listing of module %s\n" % module)
    if chosen("FAKE_NO_OBJECT", module):
        return 0
    publics = re.findall(r"^\s*PUBLIC\s+(\S+)", text, re.M)
    equates = {}
    for path in re.findall(r'^\s*include\s+"([^"]+\.I1)"', text, re.M | re.I):
        guard = None
        for line in open(path, encoding="latin-1"):
            m = re.match(r"\s*IF !\(MACH_S=(\d+)\)", line)
            if m:
                guard = m.group(1)
            elif "ENDIF" in line:
                guard = None
            else:
                m = re.match(r"(\S+) EQU ([0-9A-F]+)H", line)
                if m and guard != module:
                    equates[m.group(1).upper()] = int(m.group(2), 16)
    words = set(w.upper() for w in re.findall(r"[A-Za-z0-9_]+", text))
    with open(base + ".o", "w") as f:
        f.write("MODULE %s\n" % module)
        for name in publics:
            f.write("PUBLIC %s\n" % name)
        for name in sorted(n for n in equates if n in words):
            f.write("EQUATE %s %d\n" % (name, equates[name]))
    return 0


def link(argv):
    hex_path = argv[argv.index("-o") + 1]
    commands = open(argv[-1], encoding="latin-1").read()
    if os.environ.get("FAKE_LK_COPY"):
        open(os.environ["FAKE_LK_COPY"], "w").write(commands)
    start = int(re.search(r"RANGE cseg %([0-9A-F]+)", commands).group(1), 16)
    objects = re.findall(r'^"(.*)"$', commands, re.M)
    module, publics, seen = "R", [], []
    for path in objects:
        if path.upper().endswith(".O") and os.path.isfile(path) and open(path).read().startswith("MODULE"):
            lines = open(path).read().split("\n")
            module = lines[0].split()[1]
            publics = [line.split()[1] for line in lines[1:] if line.startswith("PUBLIC")]
            seen = [int(line.split()[2]) for line in lines[1:] if line.startswith("EQUATE")]
    if chosen("FAKE_LINK_FAIL", module):
        print("fake linker: module %s refused" % module)
        return 1
    size = table("FAKE_SIZES", module, 0x100)
    ram = table("FAKE_RAM", module, 0x10)
    byte = int(module) & 0xFF if module.isdigit() else 0xEE
    with open(hex_path, "w", newline="") as f:
        for at in range(start, start + size, 16):
            data = [byte] * min(16, start + size - at)
            fields = [len(data), at >> 8, at & 0xFF, 0] + data
            f.write(":%s%02X\r\n" % ("".join("%02X" % b for b in fields), -sum(fields) & 0xFF))
        for value in seen:
            fields = [4, 0, 0, 5, value >> 24 & 0xFF, value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF]
            f.write(":%s%02X\r\n" % ("".join("%02X" % b for b in fields), -sum(fields) & 0xFF))
        f.write(":00000003FD\r\n:00000001FF\r\n")
    for arg in argv:
        if arg.startswith("-m"):
            open(arg[2:], "w").write("map of module %s\n" % module)
    if chosen("FAKE_NO_SYM", module):
        return 0
    with open(os.path.splitext(hex_path)[0] + ".sym", "w", newline="") as f:
        if chosen("FAKE_BAD_SYM", module):
            f.write("garbage\r\n")
            return 0
        for i, name in enumerate(n for n in publics if n != "_BANKINI"):
            f.write("%-8.30s X %08X\r\n" % (name, start + 2 * i))
        f.write("_BANKINI X %08X\r\n_BANKEND X %08X\r\n" % (start, start + size))
        f.write("_RAMINI  X %08X\r\n_RAMEND  X %08X\r\n" % (0x4800, 0x4800 + ram))
        f.write("F_BEEP   X %08X\r\n" % 0x123)
    return 0


def main():
    argv = sys.argv
    log([os.path.basename(argv[0])] + argv[1:])
    return assemble(argv) if os.path.basename(argv[0]) == "tarnasm" else link(argv)


sys.exit(main())
