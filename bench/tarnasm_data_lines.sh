#!/usr/bin/env bash
# tarnasm beside binutils-z80's assembler on Z180 sources of data lines
# with many items: N lines (1,000 by default, then 4,000, 16,000 and
# 64,000) of 64 byte items each, decimal, hexadecimal and character
# constants, ".byte" for tarnasm and ".db" for the peer, in sections of
# 512 lines. Both write an object; the raw section data of the two objects
# must be the same bytes. Prints, per size, the median times, the paired
# time ratio (tarnasm / as), the peak memory of both, then how the times
# grow with the lines. Goals: a ratio of at most 0.67, growth per 4x input
# no worse than the peer's.
# Run by hand: bench/tarnasm_data_lines.sh [lines...]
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
[ $# -gt 0 ] || set -- 1000 4000 16000 64000
tarnasm_pairs lines "$@" <<'PY'
import sys
n, base = int(sys.argv[1]), sys.argv[2]
ours, gnu = [], []
for i in range(n):
    if i % 512 == 0:
        ours.append(f" .sect d{i // 512:04d}")
        gnu.append(f" .section d{i // 512:04d}")
    items = []
    for j in range(64):
        v = (i * 7 + j * 13) % 256
        items.append(f"0{v:x}h" if j % 4 == 1 else f"'{chr(65 + v % 26)}'" if j % 16 == 3 else str(v))
    ours.append(" .byte " + ",".join(items))
    gnu.append(" .db " + ",".join(items))
open(base + ".asm", "w").write("\n".join(ours) + "\n")
open(base + ".s", "w").write("\n".join(gnu) + "\n")
PY
