#!/usr/bin/env bash
# tarnasm beside binutils-z80's assembler on the same Z180 programs, written
# in each one's syntax, in sections of 16,384 lines (a one-module source of
# 400 lines, then 110,000, 440,000 and 1,760,000 lines by default):
#  - code: the encoding corpus with labels, relative and absolute jumps and
#    calls, equates, data and public names;
#  - dense: labels, equates and expressions on every line (two labels, an
#    equate of an equate and one of a label every eight lines; operands and
#    data that are sums and products of them), which the peer reads about
#    twice as fast as the code program.
# Both write an object ("tarnasm -q -pZ180 -o" and "z80-unknown-coff-as
# -march=z180"); the raw section data of the two objects must be the same
# bytes. Prints, per program and size, the median times, the paired time
# ratio (tarnasm / as), the peak memory of both, then how the times grow
# with size. Goals: a ratio of at most 1 on the one-module source and at
# most 0.5 on the others, and the peak memory at most the peer's.
# Run by hand: bench/tarnasm_z180_code.sh [lines...]
#   RUNS=n     paired runs per size (default 7)
#   TOOLS=dir  the folder of the tarnasm to time (default build/bin)
#   BASELINE=dir  an older build's folder: its tarnasm is timed in the same
#                 rounds, and its figures are printed above the new ones
#   PROGRAMS="code dense"  the programs to time (default both)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tools=${TOOLS:-$root/build/bin}
runs=${RUNS:-7}
baseline=${BASELINE:-}
programs=${PROGRAMS:-code dense}
[ $# -gt 0 ] || set -- 400 110000 440000 1760000
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
side="$root/bench/sidebyside.py"

for program in $programs; do
for lines in "$@"; do
    python3 - "$program" "$lines" "$root/tarnasm/tests/fixtures/z180/z180.expected" "$dir/code$lines" <<'PY'
import sys
program, n, corpus_path, base = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
corpus = [l.split("\t")[0] for l in open(corpus_path) if "$" not in l]
ours, gnu = [], []
def both(line, gnu_line=None):
    ours.append(line)
    gnu.append(line if gnu_line is None else gnu_line)
# Every 8 lines: two labels, an equate of the equate 8 lines before and
# one of a label, a relative jump, and operands and data that combine them.
for i in range(n if program == "dense" else 0):
    if i % 16384 == 0:
        both(f" .sect d{i // 16384:04d}", f" .section d{i // 16384:04d}")
    k = i % 8
    top = i - k
    if k == 0:
        both(f"A{i}:")
    elif k == 1:
        value = f"{i % 97} * 3 + 5" if i < 8 else f"((E{i - 8} * 3 + {i % 13}) & 1023)"
        both(f"E{i} .equ {value}", f" .equ E{i}, {value}")
    elif k == 2:
        both(f" ld hl,A{top} + E{i - 1} - {i % 7}")
    elif k == 3:
        both(f"B{i}: ld a,1 + (E{i - 2} & 127)")
    elif k == 4:
        both(f"F{i} .equ B{i - 1} + {i % 5}", f" .equ F{i}, B{i - 1} + {i % 5}")
    elif k == 5:
        both(f" jr nz,A{top}")
    elif k == 6:
        both(f" .word F{i - 2} - 1, E{i - 5} * 2 + (E{i - 5} & 15)", f" .dw F{i - 2} - 1, E{i - 5} * 2 + (E{i - 5} & 15)")
    else:
        both(f" ld de,3 * (E{i - 6} + 2) - E{i - 6}")
# Every 32 lines: a label, a relative and an absolute jump back to it, a
# call, an equate and its use, bytes and a word with the label's address.
for i in range(n if program == "code" else 0):
    if i % 16384 == 0:
        both(f" .sect c{i // 16384:04d}", f" .section c{i // 16384:04d}")
    k = i % 32
    top = i - k
    if k == 0:
        both(f"L{i}:")
    elif k == 1 and i % 1024 == 1:
        both(f" .globl L{top}")
    elif k == 8:
        both(f" jr nz,L{top}")
    elif k == 12:
        both(f" call L{top} ; back to the block's start")
    elif k == 16:
        both(f"K{i} .equ {i % 251}", f" .equ K{i}, {i % 251}")
    elif k == 20:
        both(f" ld a,K{i - 4}")
    elif k == 24:
        both(f" .byte {i % 256}, 0{(i * 7) % 256:02X}h, 'z'", f" .db {i % 256}, 0{(i * 7) % 256:02X}h, 'z'")
    elif k == 28:
        both(f" .word L{top}, {i % 65536}", f" .dw L{top}, {i % 65536}")
    elif k == 30:
        both(f" jp z,L{top}")
    else:
        both(" " + corpus[i % len(corpus)])
open(base + ".asm", "w").write("\n".join(ours) + "\n")
open(base + ".s", "w").write("\n".join(gnu) + "\n")
PY
    cd "$dir"
    "$tools/tarnasm" -q -pZ180 -o "code$lines.asm"
    z80-unknown-coff-as -march=z180 -o "code$lines.gnu.o" "code$lines.s"
    python3 "$side" samecoff "code$lines.o" "code$lines.gnu.o" --about "the $lines-line $program source"
    python3 "$side" pair --label "$lines lines ($program)" --runs "$runs" --record "$dir/results.$program" --names tarnasm,as \
        --ours "$tools/tarnasm -q -pZ180 -o code$lines.asm" \
        --peer "z80-unknown-coff-as -march=z180 -o code$lines.gnu.o code$lines.s" \
        ${baseline:+--baseline "$baseline/tarnasm -q -pZ180 -ocode$lines.old.o code$lines.asm"}
    rm -f "code$lines".*
done
done
for program in $programs; do
    [ -z "$baseline" ] || python3 "$side" growth "$dir/results.$program.old" --size-word "$program source size (old)"
    python3 "$side" growth "$dir/results.$program" --size-word "$program source size"
done
