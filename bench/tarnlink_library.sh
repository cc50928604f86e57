#!/usr/bin/env bash
# tarnlink beside binutils-z80's linker on a link that pulls every member
# of a large library (1,600 members by default, then 6,400 and 25,600): a
# main module calls the first public routine; each member defines two
# routines and a data word, calls the routine of the next member and jumps
# to one of a member seven before it, all eZ80 ADL code assembled by each tool
# set's own assembler from its own syntax. Our archive is written here (the
# symbol index member first, as the linker needs it); the peer's is made
# by its own archiver with its symbol index. Timed: the HEX image with its
# link map ("tarnlink -a -q -m") and the linked file with its map
# ("z80-unknown-coff-ld -T ... -Map"). Both images, made binary, must be
# the same bytes. Prints, per size, the median times, the paired time ratio
# (tarnlink / ld), the peak memory of both, then how the times grow with
# the member count. Goals: the time grows with the members, no faster
# (within x4.5 for x4 members), and a ratio of at most 0.67.
# Run by hand: bench/tarnlink_library.sh [members...]
#   RUNS=n        paired runs per size (default 7)
#   TOOLS=dir     the folder of the tarnasm and tarnlink to use (default build/bin)
#   BASELINE=dir  an older build's folder: its tarnlink is timed in the same
#                 rounds, and its figures are printed above the new ones
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tools=${TOOLS:-$root/build/bin}
runs=${RUNS:-7}
baseline=${BASELINE:-}
[ $# -gt 0 ] || set -- 1600 6400 25600
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
side="$root/bench/sidebyside.py"

for members in "$@"; do
    mkdir "$dir/$members"
    cd "$dir/$members"
    python3 - "$members" <<'PY'
import sys
n = int(sys.argv[1])
def module(name, defines, body, refs):
    ours = [" define cseg", " segment cseg", " .assume adl=1"]
    gnu = [" .text"]
    if defines:
        ours.append(" .def " + ", ".join(defines))
        gnu.append(" .globl " + ", ".join(defines))
    if refs:
        ours.append(" .ref " + ", ".join(refs))
    ours += body
    gnu += body
    open(name + ".asm", "w").write("\n".join(ours) + "\n")
    open(name + ".s", "w").write("\n".join(gnu) + "\n")
module("main", ["main"], ["main: call F0", " ret"], ["F0"])
for m in range(n):
    body = [f"F{m}: ld hl,D{m}", " ld a,(hl)", " or a"]
    refs = []
    if m + 1 < n:
        body.append(f" call F{m + 1}")
        refs.append(f"F{m + 1}")
    if m >= 7:
        body.append(f" jp z,G{m - 7}")
        refs.append(f"G{m - 7}")
    body += [" ret", f"G{m}: inc a", " ret", f"D{m}: .trio G{m}"]
    module(f"m{m}", [f"F{m}", f"G{m}", f"D{m}"], body, refs)
    # The peer's name for the 24-bit data word.
    text = open(f"m{m}.s").read().replace(" .trio ", " .d24 ")
    open(f"m{m}.s", "w").write(text)
open("link.lk", "w").write("Range ROM %0,%FFFFFF\n")
open("link.ld", "w").write("SECTIONS\n{\n  .text 0 : { *(.text) }\n}\n")
PY
    seq 0 $((members - 1)) | xargs -P 4 -I{} "$tools/tarnasm" -q -peZ80 -o m{}.asm
    seq 0 $((members - 1)) | xargs -P 4 -I{} z80-unknown-coff-as -march=ez80+adl -o g{}.o m{}.s
    "$tools/tarnasm" -q -peZ80 -o main.asm
    z80-unknown-coff-as -march=ez80+adl -o gmain.o main.s
    # Our archive: the symbol index member (unread by the linker) first.
    python3 - "$members" <<'PY'
import sys
n = int(sys.argv[1])
def header(name, size):
    return f"{name:<16}{0:<12}{0:<6}{0:<6}{644:<8}{size:<10}`\n".encode()
with open("lib.a", "wb") as out:
    out.write(b"!<arch>\n")
    index = (0).to_bytes(4, "big")
    out.write(header("/", len(index)) + index)
    for m in range(n):
        data = open(f"m{m}.o", "rb").read()
        out.write(header(f"m{m}.o/", len(data)) + data)
        if len(data) % 2:
            out.write(b"\n")
PY
    seq 0 $((members - 1)) | sed 's/.*/g&.o/' | xargs z80-unknown-coff-ar rcs glib.a
    ours="$tools/tarnlink -a -q -m out.map -o out.hex link.lk main.o lib.a"
    peer="z80-unknown-coff-ld -T link.ld -Map g.map -o g.out gmain.o glib.a"
    $ours
    $peer
    z80-unknown-coff-objcopy -O binary g.out peer.bin
    python3 "$side" samehex out.hex peer.bin --about "the image of $members members"
    python3 "$side" pair --label "$members members" --runs "$runs" --record "$dir/results" \
        --names tarnlink,ld --ours "$ours" --peer "$peer" \
        ${baseline:+--baseline "$baseline/tarnlink -a -q -m old.map -o old.hex link.lk main.o lib.a"}
    cd "$dir"
    rm -rf "${dir:?}/$members"
done
[ -z "$baseline" ] || python3 "$side" growth "$dir/results.old" --size-word "member count (old)"
python3 "$side" growth "$dir/results" --size-word "member count"
