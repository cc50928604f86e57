#!/usr/bin/env bash
# tarnasm beside binutils-z80's assembler on sources with many relative
# jumps that grow (2,000 by default, then 8,000 and 32,000): each jump goes
# 64 jumps ahead or back to its block's start, too far for the short form,
# every eighth one to the next statement; blocks of 8,192 jumps are
# sections of their own.
#  - z180: "tarnasm -q -pZ180 -J -o", whose jumps grow into absolute jumps,
#    beside the peer on the same program with those jumps written as "jp":
#    the raw section data of both objects must be the same bytes;
#  - z380: "tarnasm -q -pZ380 -o", whose jumps grow to 4 bytes, beside the
#    peer on the z180 program (the peer has no Z380).
# Prints, per program and size, the median times, the paired time ratio
# (tarnasm / as), the peak memory of both, then how the times grow with the
# number of jumps. Goals: the time grows with the jumps, no faster (4 and 16
# times the jumps within about 4.5 and 18 times the time), and a ratio of
# at most 0.67.
# Run by hand: bench/tarnasm_branches.sh [jumps...]
#   RUNS=n        paired runs per size (default 7)
#   TOOLS=dir     the folder of the tarnasm to time (default build/bin)
#   BASELINE=dir  an older build's folder: its tarnasm is timed in the same
#                 rounds (give it small sizes: a build whose relaxation grows
#                 with the square of the jumps takes minutes from 32,000 on)
#   PROGRAMS="z180 z380"  the programs to time (default both)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tools=${TOOLS:-$root/build/bin}
runs=${RUNS:-7}
baseline=${BASELINE:-}
programs=${PROGRAMS:-z180 z380}
[ $# -gt 0 ] || set -- 2000 8000 32000
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
side="$root/bench/sidebyside.py"

for jumps in "$@"; do
    python3 - "$jumps" "$dir/j$jumps" <<'PY'
import sys
n, base = int(sys.argv[1]), sys.argv[2]
block = 8192
ours, gnu = [], []
for i in range(n):
    start = i - i % block
    if i == start:
        ours.append(f" .sect c{i // block:04d}")
        gnu.append(f" .section c{i // block:04d}")
    end = min(start + block, n)
    cond = "nz," if i % 3 == 0 else ""
    if i % 8 == 7 or i + 1 == end:
        target, far = f"L{i}e", False
    elif i + 64 < end:
        target, far = f"L{i + 64}", True
    else:
        target, far = f"L{start}", True
    ours.append(f"L{i}: jr {cond}{target}")
    gnu.append(f"L{i}: {'jp' if far else 'jr'} {cond}{target}")
    for out in (ours, gnu):
        out.append(f"L{i}e: ld a,{i % 256}")
open(base + ".asm", "w").write("\n".join(ours) + "\n")
open(base + ".s", "w").write("\n".join(gnu) + "\n")
PY
done
cd "$dir"
for program in $programs; do
    for jumps in "$@"; do
        case $program in
        z180) options="-pZ180 -J" ;;
        z380) options="-pZ380" ;;
        esac
        ours="$tools/tarnasm -q $options -o j$jumps.asm"
        peer="z80-unknown-coff-as -march=z180 -o j$jumps.gnu.o j$jumps.s"
        $ours
        $peer
        if [ "$program" = z180 ]; then
            python3 "$side" samecoff "j$jumps.o" "j$jumps.gnu.o" --about "$jumps jumps"
        fi
        if [ -n "$baseline" ]; then
            python3 "$side" samebaseline "j$jumps.o" --about "$jumps jumps ($program)" \
                --ours "$ours" --baseline "$baseline/tarnasm -q $options -o j$jumps.asm"
        fi
        python3 "$side" pair --label "$jumps jumps ($program)" --runs "$runs" --record "$dir/results.$program" \
            --names tarnasm,as --ours "$ours" --peer "$peer" \
            ${baseline:+--baseline "$baseline/tarnasm -q $options -oj$jumps.old.o j$jumps.asm"}
    done
done
for program in $programs; do
    [ -z "$baseline" ] || python3 "$side" growth "$dir/results.$program.old" --size-word "jump count (old)"
    python3 "$side" growth "$dir/results.$program" --size-word "jump count"
done
