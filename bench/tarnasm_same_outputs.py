#!/usr/bin/python3
"""Whether two builds of tarnasm write the same bytes for every source the
tests assemble.

The sources come from a run of the tarnasm test programs with
QELMO_ASM_SOURCE_DUMP=<folder>: each run of the assembler there leaves a
subfolder with its input files and its arguments ("args", one a line). Each
is assembled here by both builds in fresh copies, three times: with -l -o
(object and listing), with -a -o -g -l (HEX image or the processor's image
files, symbol file and listing) and with -o alone (an object without a
listing, which the second pass reads without the source text); the run's
own -a, -l and -o are left out. Compared:
the exit code, the console text and every file the run leaves. Counted per
processor (the -p of the run and every processor named in its sources).

  tarnasm_same_outputs.py --old OLD/tarnasm --new NEW/tarnasm --jobs FOLDER
                          [--processors Z89C25,Z89C50,ZCEP]
"""
import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile

FIXED_TIME = "1700000000"
VARIANTS = {"object": ["-l", "-o"], "image": ["-a", "-o", "-g", "-l"], "unlisted": ["-o"]}
PROCESSORS = ["Z180", "Z80180", "Z188", "eZ80", "Z380", "Z8", "Z8+", "Z86C95", "Z89462", "Z89C00", "MOSquito",
              "Z89C25", "Z89C50", "ZCEP"]


def job_processors(folder, args):
    found = set()
    for i, arg in enumerate(args):
        if arg.startswith("-p"):
            name = arg[2:].strip() or (args[i + 1] if i + 1 < len(args) else "")
            found.add(name.upper())
    if not found:
        found.add("(default)")
    text = ""
    for root, _, files in os.walk(folder):
        for f in files:
            if f != "args":
                with open(os.path.join(root, f), "rb") as h:
                    text += h.read().decode("latin-1")
    for name in PROCESSORS:
        if re.search(r"(?<![\w+])" + re.escape(name) + r"(?![\w+])", text, re.IGNORECASE):
            found.add(name.upper())
    return found


def run(program, folder, args):
    """Runs `program` in a copy of `folder`; its exit code, console and files."""
    with tempfile.TemporaryDirectory(prefix="same-outputs-") as scratch:
        work = os.path.join(scratch, "w")
        shutil.copytree(folder, work)
        os.remove(os.path.join(work, "args"))
        inputs = set()
        for root, _, files in os.walk(work):
            for f in files:
                inputs.add(os.path.relpath(os.path.join(root, f), work))
        env = dict(os.environ, QELMO_FIXED_TIME=FIXED_TIME)
        try:
            p = subprocess.run([program] + args, cwd=work, env=env, capture_output=True, timeout=120)
            code, console = p.returncode, p.stdout + p.stderr
        except subprocess.TimeoutExpired:
            code, console = "timeout", b""
        outputs = {}
        for root, _, files in os.walk(work):
            for f in files:
                name = os.path.relpath(os.path.join(root, f), work)
                with open(os.path.join(root, f), "rb") as h:
                    outputs[name] = (name in inputs, h.read())
        return code, console, outputs


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--old", required=True)
    ap.add_argument("--new", required=True)
    ap.add_argument("--jobs", required=True)
    ap.add_argument("--processors", default="", help="only runs that use one of these (comma-separated)")
    o = ap.parse_args()
    o.old, o.new = os.path.abspath(o.old), os.path.abspath(o.new)
    wanted = {p.strip().upper() for p in o.processors.split(",") if p.strip()}
    jobs = collections.Counter()
    files = collections.Counter()
    differences = []
    for name in sorted(os.listdir(o.jobs)):
        folder = os.path.join(o.jobs, name)
        with open(os.path.join(folder, "args"), "rb") as h:
            args = [os.fsdecode(line) for line in h.read().split(b"\n") if line]
        processors = job_processors(folder, args)
        if wanted and not processors & wanted:
            continue
        base = [a for a in args if not (a.startswith("-a") or a.startswith("-l") or a.startswith("-o") or a == "-q")]
        for variant, flags in VARIANTS.items():
            run_args = ["-q"] + flags + base
            old = run(o.old, folder, run_args)
            new = run(o.new, folder, run_args)
            written = [f for f, (is_input, _) in new[2].items() if not is_input]
            for p in processors:
                jobs[p] += 1
                files[p] += len(written)
            where = "%s %s (%s)" % (name, variant, " ".join(run_args))
            if old[0] != new[0]:
                differences.append("%s: exit %s, was %s" % (where, new[0], old[0]))
            if old[1] != new[1]:
                differences.append("%s: console differs\n--- old\n%s\n--- new\n%s" %
                                   (where, old[1].decode("latin-1"), new[1].decode("latin-1")))
            for f in sorted(set(old[2]) | set(new[2])):
                a, b = old[2].get(f), new[2].get(f)
                if a is None or b is None:
                    differences.append("%s: %s only in the %s run" % (where, f, "old" if b is None else "new"))
                elif a[1] != b[1]:
                    differences.append("%s: %s differs" % (where, f))
    for p in sorted(jobs):
        print("%-10s %5d runs %6d output files" % (p, jobs[p], files[p]))
    for d in differences:
        print("DIFF " + d)
    print("%d differences" % len(differences))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
