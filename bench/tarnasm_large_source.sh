#!/usr/bin/env bash
# Times tarnasm on a generated source of many labels, equates and local names
# (300,000 lines by default). Run by hand: bench/tarnasm_large_source.sh [count]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-100000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 - "$count" > "$dir/big.asm" <<'PY'
import sys
n = int(sys.argv[1])
for i in range(n):
    print(f"L{i}:")
    print(f"E{i} .equ L{i}+{i}*2")
    print(f"loc{i}?")
PY
cd "$dir"
if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 "$root/build/bin/tarnasm -q big.asm" "$root/build/bin/tarnasm -q -x big.asm"
else
    time "$root/build/bin/tarnasm" -q big.asm
fi
