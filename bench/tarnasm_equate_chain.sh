#!/usr/bin/env bash
# tarnasm beside binutils-z80's assembler on Z180 sources of a chain of
# equates used before they are defined: N instructions "ld de,Q<i>" (5,000
# by default, then 20,000, 80,000 and 320,000; sections of 16,384), then
# "Q0 .equ 1" and N equates "Q<i> .equ (Q<i-1>*3+<i>)&32767", the same text
# for both. Both write an object; the raw section data of the two objects
# must be the same bytes. Prints, per size, the median times, the paired
# time ratio (tarnasm / as), the peak memory of both, then how the times
# grow with the equates. Goals: a ratio of at most 0.67, growth per 4x
# input no worse than the peer's.
# Run by hand: bench/tarnasm_equate_chain.sh [equates...]
#   RUNS=n        paired runs per size (default 7)
#   TOOLS=dir     the folder of the tarnasm to time (default build/bin)
#   BASELINE=dir  an older build's folder: its tarnasm is timed in the same
#                 rounds (and must write the same bytes), and its figures
#                 are printed above the new ones
#   OUTPUTS=fresh each program's object removed before each of its runs,
#                 outside the time, instead of replaced (see tarnasm_pairs.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tarnasm_pairs.sh"
[ $# -gt 0 ] || set -- 5000 20000 80000 320000
tarnasm_pairs equates "$@" <<'PY'
import sys
n, base = int(sys.argv[1]), sys.argv[2]
ours, gnu = [], []
for i in range(1, n + 1):
    if i % 16384 == 1:
        ours.append(f" .sect q{i // 16384:04d}")
        gnu.append(f" .section q{i // 16384:04d}")
    for out in (ours, gnu):
        out.append(f" ld de,Q{i}")
lines = ["Q0 .equ 1"] + [f"Q{i} .equ (Q{i - 1}*3+{i})&32767" for i in range(1, n + 1)]
open(base + ".asm", "w").write("\n".join(ours + lines) + "\n")
open(base + ".s", "w").write("\n".join(gnu + lines) + "\n")
PY
