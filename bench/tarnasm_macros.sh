#!/usr/bin/env bash
# Times tarnasm on a generated Z180 source of many macro calls with local
# labels, repeat blocks and conditionals, writing the object, the listing
# with its tables, and the HEX image (20,000 calls by default).
# Run by hand: bench/tarnasm_macros.sh [calls]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-20000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 - "$count" > "$dir/macros.asm" <<'PY'
import sys
n = int(sys.argv[1])
print("step .macro x1, y1")
print("loop?: ld a,x1")
print(" .if y1 > 20")
print(" add a,y1")
print(" .else")
print(" sub y1")
print(" .endif")
print(" djnz loop?")
print(" .endm")
for i in range(n):
    print(f" step {i % 200}, {i % 50}")
print(" .rept 1000")
print(" nop")
print(" .endm")
PY
cd "$dir"
tarnasm="$root/build/bin/tarnasm"
if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 "$tarnasm -q -o -pZ180 macros.asm" "$tarnasm -q -o -l -t -x -pZ180 macros.asm" \
        "$tarnasm -q -a -o -pZ180 macros.asm"
else
    time "$tarnasm" -q -o -l -t -x -pZ180 macros.asm
fi
