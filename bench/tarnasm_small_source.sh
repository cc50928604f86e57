#!/usr/bin/env bash
# tarnasm beside binutils-z80's assembler on the smallest Z180 sources,
# where a run is almost all start-up (the program's loading, its tables,
# the temporary files, the output's staging and its taking the old one's
# place): N lines (2 by default, then 20 and 200), a section directive and
# N-1 "nop" instructions, ".sect" for tarnasm and ".section" for the peer.
# Both write an object over the one of the round before, as a build does;
# the raw section data of the two objects must be the same bytes. Prints,
# per size, the median times, the paired time ratio (tarnasm / as) and the
# peak memory of both. Goal: a ratio of at most 0.67.
# Run by hand: bench/tarnasm_small_source.sh [lines...]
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
[ $# -gt 0 ] || set -- 2 20 200
tarnasm_pairs lines "$@" <<'PY'
import sys
n, base = int(sys.argv[1]), sys.argv[2]
open(base + ".asm", "w").write(" .sect code\n" + " nop\n" * (n - 1))
open(base + ".s", "w").write(" .section code\n" + " nop\n" * (n - 1))
PY
