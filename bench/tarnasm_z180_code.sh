#!/usr/bin/env bash
# Times tarnasm on a generated Z180 source of many instructions and relative
# jumps (the encoding corpus repeated, 100,000 lines by default), with and
# without branch relaxation, beside binutils-z80 on the same lines.
# Run by hand: bench/tarnasm_z180_code.sh [lines]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lines=${1:-100000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 - "$lines" "$root/tarnasm/tests/fixtures/z180/z180.expected" > "$dir/code.s" <<'PY'
import sys
n = int(sys.argv[1])
corpus = [l.split("\t")[0] for l in open(sys.argv[2]) if "$" not in l]
for i in range(n):
    if i % 16 == 0:
        print(f"L{i}:")
    if i % 16 == 8:
        print(f" jr nz,L{i - 8}")
    else:
        print(" " + corpus[i % len(corpus)])
PY
cd "$dir"
tarnasm="$root/build/bin/tarnasm"
if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 "$tarnasm -q -pZ180 code.s" "$tarnasm -q -pZ180 -J code.s" \
        "z80-unknown-coff-as -march=z180 code.s -o code.o"
else
    time "$tarnasm" -q -pZ180 code.s
    time "$tarnasm" -q -pZ180 -J code.s
    time z80-unknown-coff-as -march=z180 code.s -o code.o
fi
