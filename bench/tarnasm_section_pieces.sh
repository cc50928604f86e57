#!/usr/bin/env bash
# Times tarnasm on Z180 sources whose section breaks into many pieces (runs
# of code between reserved space, alignment and data), at a number of
# repeats and at 4 and 16 times it (40,000 by default: 80,000 pieces, then
# 320,000 and 1,280,000), writing the HEX image and the symbol file:
#  - reserve: "nop" and ".blkb 1" repeated (two pieces a repeat);
#  - align: an eight-line loop of code, ".blkb 4", ".align 16", data and a
#    word of reserved space (three pieces a repeat).
# The repeats come in blocks of 10,000 (an expansion in open code holds at
# most 262,144 lines). Prints the median time per program and size and how
# the time grows from one size to the next. Goal: the time grows with the
# pieces, no faster: 4 and 16 times the pieces take at most about 4.5 and
# 18 times the time of the first size.
# Run by hand: bench/tarnasm_section_pieces.sh [repeats...]
#   RUNS=n        runs per size (default 5)
#   TOOLS=dir     the folder of the tarnasm to time (default build/bin)
#   BASELINE=dir  an older build's folder: its tarnasm is timed in the same
#                 rounds (give it small sizes: a build whose time grows with
#                 the square of the pieces takes minutes from 40,000 on),
#                 and both must write the same bytes
#   PROGRAMS="reserve align"  the programs to time (default both)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tools=${TOOLS:-$root/build/bin}
runs=${RUNS:-5}
baseline=${BASELINE:-}
programs=${PROGRAMS:-reserve align}
[ $# -gt 0 ] || set -- 40000 160000 640000
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

python3 - "$root/bench" "$dir" "$tools/tarnasm" "${baseline:+$baseline/tarnasm}" "$runs" "$programs" "$@" <<'PY'
import os
import sys

bench, work, ours, old, runs, programs = sys.argv[1:7]
sizes = [int(n) for n in sys.argv[7:]]
sys.path.insert(0, bench)
import sidebyside  # noqa: E402

BODIES = {
    "reserve": [" nop", " .blkb 1"],
    "align": [" nop", " .blkb 4", " .align 16", " .byte 1,2", " .blkw 1", " ld a,5"],
}


def write_source(path, body, repeats):
    with open(path, "w") as f:
        left = repeats
        while left:
            n = min(left, 10000)
            f.write(" .loop %d\n%s\n .endloop\n" % (n, "\n".join(body)))
            left -= n


def outputs(folder):
    found = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".asm"):
            with open(os.path.join(folder, name), "rb") as h:
                found[name] = h.read()
    return found


# The listing-free outputs carry no time; fixed all the same.
os.environ["QELMO_FIXED_TIME"] = "1700000000"
for program in programs.split():
    rows = []
    for repeats in sizes:
        folders = {}
        for who, program_path in (("new", ours), ("old", old)):
            if not program_path:
                continue
            folder = os.path.join(work, "%s-%s-%d" % (program, who, repeats))
            os.makedirs(folder)
            write_source(os.path.join(folder, "p.asm"), BODIES[program], repeats)
            folders[who] = (folder, [program_path, "-q", "-pZ180", "-a", "-o", "-g", "p.asm"])
        measures = [lambda f=f, argv=argv: sidebyside.run_command(argv, f) for f, argv in folders.values()]
        results = sidebyside.rounds(measures, int(runs))
        if "old" in folders and outputs(folders["new"][0]) != outputs(folders["old"][0]):
            sys.exit("the two builds wrote different bytes for %s with %d repeats" % (program, repeats))
        times = {who: 1000 * sidebyside.median([r.wall for r in rs]) for who, rs in zip(folders, results)}
        rows.append((repeats, times))
        print("%-8s %8d repeats  %s" % (program, repeats,
              "  ".join("%s %9.1f ms" % (who, ms) for who, ms in times.items())), flush=True)
    first_n, first = rows[0]
    for n, times in rows[1:]:
        print("  %-8s x%-5.0f the repeats of %d: %s" % (program, n / first_n, first_n,
              "  ".join("%s time x%.2f" % (who, times[who] / first[who]) for who in times)))
PY
