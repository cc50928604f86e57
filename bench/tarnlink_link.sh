#!/usr/bin/env bash
# tarnlink beside binutils-z80's linker on the same link: generated eZ80 ADL
# modules (1, 200, 800 and 3200 by default) of four public routines that call
# and jump into other modules and four public 24-bit data words, assembled
# by each tool set's own assembler from its own syntax. Timed: the HEX image
# with its link map ("tarnlink -a -q -m") and the linked file with its map
# ("z80-unknown-coff-ld -T ... -Map"). Both images, made binary, must be
# the same bytes. Prints, per size, the median times, the paired time ratio
# (tarnlink / ld; goals: at most 1 for one module, where the run is mostly
# start-up, and at most 0.67 for the others), the peak memory of both (goal:
# at most the peer's), then how the times grow with the module count (goal:
# within x4.5 for x4 modules).
# Run by hand: bench/tarnlink_link.sh [modules...]
#   RUNS=n     paired runs per size (default 7)
#   TOOLS=dir  the folder of the tarnlink to time (default build/bin)
#   BASELINE=dir  an older build's folder: its tarnlink is timed in the same
#                 rounds (writing outputs of its own, as each program
#                 replaces its own from round to round), and its figures
#                 are printed above the new ones
#   PUBLICS=n  public routines and data words of each module (default 4 of
#              each; 200 gives 200 modules 80,000 public names)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tools=${TOOLS:-$root/build/bin}
runs=${RUNS:-7}
baseline=${BASELINE:-}
publics=${PUBLICS:-4}
[ $# -gt 0 ] || set -- 1 200 800 3200
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
side="$root/bench/sidebyside.py"

for modules in "$@"; do
    mkdir "$dir/$modules"
    cd "$dir/$modules"
    python3 - "$modules" "$publics" <<'PY'
import sys
n, per = int(sys.argv[1]), int(sys.argv[2])
for m in range(n):
    # The mode goes back to Z80 at every section switch: ADL after each.
    ours = [" define cseg", " define dseg", " segment cseg", " .assume adl=1"]
    gnu = [" .text"]
    # Name lists in lines of 16 names, which any line length takes.
    def lists(directive, names):
        return [f" {directive} " + ", ".join(names[k:k + 16]) for k in range(0, len(names), 16)]
    public = [f"F{m}_{i}" for i in range(per)] + [f"D{m}_{i}" for i in range(per)]
    ours += lists(".def", public)
    gnu += lists(".globl", public)
    # A call into the next module and a jump into one further away.
    calls = [(f"F{(m + 1) % n}_{i}", f"F{(m * 7 + 3) % n}_{(i + 1) % per}") for i in range(per)]
    external = sorted({name for pair in calls for name in pair if not name.startswith(f"F{m}_")})
    ours += lists(".ref", external)
    for i, (call, jump) in enumerate(calls):
        body = [f"F{m}_{i}: call {call}", f" ld hl,D{m}_{i}", " ld a,(hl)", " or a", f" jp z,{jump}", " ret"]
        ours += body
        gnu += body
    ours += [" segment dseg", " .assume adl=1"]
    gnu.append(" .data")
    for i in range(per):
        ours += [f"D{m}_{i}: .trio F{m}_{i}", f" .byte {i}, {m % 256}"]
        gnu += [f"D{m}_{i}: .d24 F{m}_{i}", f" .db {i}, {m % 256}"]
    open(f"m{m}.asm", "w").write("\n".join(ours) + "\n")
    open(f"m{m}.s", "w").write("\n".join(gnu) + "\n")
head = "Range ROM %0,%FFFFFF\norder cseg, dseg\n"
open("objects.lk", "w").write(head + "".join(f"m{m}.o\n" for m in range(n)))
open("link.ld", "w").write("SECTIONS\n{\n  .text 0 : { *(.text) }\n  .data : { *(.data) }\n}\n")
open("objects.txt", "w").write("".join(f"g{m}.o\n" for m in range(n)))
PY
    seq 0 $((modules - 1)) | xargs -P 4 -I{} "$tools/tarnasm" -q -peZ80 -o m{}.asm
    seq 0 $((modules - 1)) | xargs -P 4 -I{} z80-unknown-coff-as -march=ez80+adl -o g{}.o m{}.s
    ours="$tools/tarnlink -a -q -m out.map -o out.hex objects.lk"
    peer="z80-unknown-coff-ld -T link.ld -Map g.map -o g.out @objects.txt"
    $ours
    $peer
    z80-unknown-coff-objcopy -O binary g.out peer.bin
    python3 "$side" samehex out.hex peer.bin --about "the image of $modules modules"
    python3 "$side" pair --label "$modules modules" --runs "$runs" --record "$dir/results" \
        --names tarnlink,ld --ours "$ours" --peer "$peer" \
        ${baseline:+--baseline "$baseline/tarnlink -a -q -m old.map -o old.hex objects.lk"}
    cd "$dir"
    rm -rf "${dir:?}/$modules"
done
[ -z "$baseline" ] || python3 "$side" growth "$dir/results.old" --size-word "module count (old)"
python3 "$side" growth "$dir/results" --size-word "module count"
