#!/usr/bin/env bash
# tarnasm beside binutils-z80's assembler on Z180 sources with many named
# sections (1,000 by default, then 4,000 and 16,000; the peer's objects
# hold fewer than 65,535): each section is opened by name, gets a label,
# two instructions and a word with the label, and every eighth one opens
# an earlier section again and adds a byte.
# Both write an object ("tarnasm -q -pZ180 -o" and "z80-unknown-coff-as
# -march=z180"); the raw section data of the two objects must be the same
# bytes. Prints, per size, the median times, the paired time ratio
# (tarnasm / as), the peak memory of both, then how the times grow with the
# number of sections. Goals: the time grows with the sections, no faster,
# and a ratio of at most 0.67.
# Run by hand: bench/tarnasm_sections.sh [sections...]
#   RUNS=n        paired runs per size (default 7)
#   TOOLS=dir     the folder of the tarnasm to time (default build/bin)
#   BASELINE=dir  an older build's folder: its tarnasm is timed in the same
#                 rounds, and its figures are printed above the new ones
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tools=${TOOLS:-$root/build/bin}
runs=${RUNS:-7}
baseline=${BASELINE:-}
[ $# -gt 0 ] || set -- 1000 4000 16000
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
side="$root/bench/sidebyside.py"

cd "$dir"
for sections in "$@"; do
    python3 - "$sections" "$dir/s$sections" <<'PY'
import sys
n, base = int(sys.argv[1]), sys.argv[2]
ours, gnu = [], []
for i in range(n):
    ours.append(f" .sect s{i:05d}")
    gnu.append(f" .section s{i:05d}")
    for out in (ours, gnu):
        out += [f"L{i}: ld a,{i % 256}", " inc a"]
    ours.append(f" .word L{i}")
    gnu.append(f" .dw L{i}")
    if i % 8 == 7:
        ours += [f" .sect s{i // 2:05d}", f" .byte {i % 256}"]
        gnu += [f" .section s{i // 2:05d}", f" .db {i % 256}"]
open(base + ".asm", "w").write("\n".join(ours) + "\n")
open(base + ".s", "w").write("\n".join(gnu) + "\n")
PY
    ours="$tools/tarnasm -q -pZ180 -o s$sections.asm"
    peer="z80-unknown-coff-as -march=z180 -o s$sections.gnu.o s$sections.s"
    $ours
    $peer
    python3 "$side" samecoff "s$sections.o" "s$sections.gnu.o" --about "$sections sections"
    python3 "$side" pair --label "$sections sections" --runs "$runs" --record "$dir/results" \
        --names tarnasm,as --ours "$ours" --peer "$peer" \
        ${baseline:+--baseline "$baseline/tarnasm -q -pZ180 -os$sections.old.o s$sections.asm"}
    rm -f "s$sections".*
done
[ -z "$baseline" ] || python3 "$side" growth "$dir/results.old" --size-word "section count (old)"
python3 "$side" growth "$dir/results" --size-word "section count"
