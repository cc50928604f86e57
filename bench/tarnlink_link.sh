#!/usr/bin/env bash
# Times tarnlink on generated Z180 modules that call each other in a ring
# (30 modules of 150 public routines and data words by default): the HEX
# image with its symbol file, the same with the link map, and the link that
# pulls all but the first module out of an ar library.
# Run by hand: bench/tarnlink_link.sh [modules] [routines]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
modules=${1:-30}
routines=${2:-150}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
python3 - "$modules" "$routines" <<'PY'
import sys
mods, per = int(sys.argv[1]), int(sys.argv[2])
for m in range(mods):
    nxt = (m + 1) % mods
    with open(f"m{m}.s", "w") as f:
        f.write(" define cseg\n define dseg\n segment cseg\n")
        for i in range(per):
            f.write(f" .def F{m}_{i}\n .ref F{nxt}_{i}\n")
        for i in range(per):
            f.write(f"F{m}_{i}: call F{nxt}_{i}\n ld hl,D{m}_{i}\n jp F{nxt}_{(i + 1) % per}\n")
        f.write(" segment dseg\n")
        for i in range(per):
            f.write(f"D{m}_{i}: .word F{m}_{i}, {i}\n")
ranges = "Range ROM %0,%10000\nRange INTIO %0,%100\nRange EXTIO %0,%10000\n"
with open("objects.lk", "w") as f:
    f.write(ranges + "".join(f"m{m}.o\n" for m in range(mods)))
with open("library.lk", "w") as f:
    f.write(ranges + "m0.o\nring.lib\n")
PY
tarnasm="$root/build/bin/tarnasm"
tarnlink="$root/build/bin/tarnlink"
for ((m = 0; m < modules; m++)); do "$tarnasm" -q -pZ180 -o "m$m.s"; done
# The library: an empty symbol index member first, as the linker expects,
# then every module but the first.
python3 - "$modules" <<'PY'
import sys
def member(name, data):
    header = f"{name:<16}{0:<12}{0:<6}{0:<6}{644:<8}{len(data):<10}`\n".encode()
    return header + data + (b"\n" if len(data) % 2 else b"")
out = b"!<arch>\n" + member("/", bytes(4))
for m in range(1, int(sys.argv[1])):
    out += member(f"m{m}.o/", open(f"m{m}.o", "rb").read())
open("ring.lib", "wb").write(out)
PY
if command -v hyperfine >/dev/null; then
    hyperfine --warmup 3 "$tarnlink -a -q -g -o out objects.lk" "$tarnlink -a -q -g -m out.map -o out objects.lk" \
        "$tarnlink -a -q -g -o out library.lk"
else
    time "$tarnlink" -a -q -g -m out.map -o out objects.lk
    time "$tarnlink" -a -q -g -o out library.lk
fi
