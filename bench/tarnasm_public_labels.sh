#!/usr/bin/env bash
# tarnasm beside binutils-z80's assembler on Z180 sources of many public
# labels: N pairs (5,000 by default, then 20,000, 80,000 and 320,000) of a
# declaration ".global G<i>" (".globl" for the peer) and the label's line
# "G<i>: ld a,<n>", in sections of 8,192 labels. Both write an object; the
# raw section data of the two objects must be the same bytes. Prints, per
# size, the median times, the paired time ratio (tarnasm / as), the peak
# memory of both, then how the times grow with the labels. Goals: a ratio
# of at most 0.67, growth per 4x input no worse than the peer's.
# Run by hand: bench/tarnasm_public_labels.sh [labels...]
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
tarnasm_pairs labels "$@" <<'PY'
import sys
n, base = int(sys.argv[1]), sys.argv[2]
ours, gnu = [], []
for i in range(n):
    if i % 8192 == 0:
        ours.append(f" .sect g{i // 8192:04d}")
        gnu.append(f" .section g{i // 8192:04d}")
    ours.append(f" .global G{i}")
    gnu.append(f" .globl G{i}")
    for out in (ours, gnu):
        out.append(f"G{i}: ld a,{i % 256}")
open(base + ".asm", "w").write("\n".join(ours) + "\n")
open(base + ".s", "w").write("\n".join(gnu) + "\n")
PY
