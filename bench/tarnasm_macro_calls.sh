#!/usr/bin/env bash
# tarnasm beside binutils-z80's assembler on Z180 sources of many macro
# calls (20,000 by default, then 80,000 and 320,000): a macro of two
# parameters with a local label, a conditional on one parameter and a
# relative jump back to the label, written in each one's syntax, called
# with changing arguments, in sections of 8,192 calls. Both write an
# object ("tarnasm -q -pZ180 -o" and "z80-unknown-coff-as -march=z180");
# the raw section data of the two objects must be the same bytes. Prints,
# per size, the median times, the paired time ratio (tarnasm / as), the
# peak memory of both, then how the times grow with the calls. Goal: a
# ratio of at most 0.67.
# Run by hand: bench/tarnasm_macro_calls.sh [calls...]
#   RUNS=n        paired runs per size (default 7)
#   TOOLS=dir     the folder of the tarnasm to time (default build/bin)
#   BASELINE=dir  an older build's folder: its tarnasm is timed in the same
#                 rounds, and its figures are printed above the new ones
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tools=${TOOLS:-$root/build/bin}
runs=${RUNS:-7}
baseline=${BASELINE:-}
[ $# -gt 0 ] || set -- 20000 80000 320000
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
side="$root/bench/sidebyside.py"

cd "$dir"
for calls in "$@"; do
    python3 - "$calls" "$dir/m$calls" <<'PY'
import sys
n, base = int(sys.argv[1]), sys.argv[2]
ours = ["step .macro x1, y1", "loop?: ld a,x1", " .if y1 > 20", " add a,y1", " .else", " sub y1",
        " .endif", " djnz loop?", " .endm"]
gnu = [" .macro step x1, y1", "loop\\@: ld a,\\x1", " .if \\y1 > 20", " add a,\\y1", " .else", " sub \\y1",
       " .endif", " djnz loop\\@", " .endm"]
for i in range(n):
    if i % 8192 == 0:
        ours.append(f" .sect m{i // 8192:04d}")
        gnu.append(f" .section m{i // 8192:04d}")
    for out in (ours, gnu):
        out.append(f" step {i % 200}, {i % 50}")
open(base + ".asm", "w").write("\n".join(ours) + "\n")
open(base + ".s", "w").write("\n".join(gnu) + "\n")
PY
    ours="$tools/tarnasm -q -pZ180 -o m$calls.asm"
    peer="z80-unknown-coff-as -march=z180 -o m$calls.gnu.o m$calls.s"
    $ours
    $peer
    python3 "$side" samecoff "m$calls.o" "m$calls.gnu.o" --about "$calls macro calls"
    python3 "$side" pair --label "$calls calls" --runs "$runs" --record "$dir/results" \
        --names tarnasm,as --ours "$ours" --peer "$peer" \
        ${baseline:+--baseline "$baseline/tarnasm -q -pZ180 -om$calls.old.o m$calls.asm"}
    rm -f "m$calls".*
done
[ -z "$baseline" ] || python3 "$side" growth "$dir/results.old" --size-word "call count (old)"
python3 "$side" growth "$dir/results" --size-word "call count"
