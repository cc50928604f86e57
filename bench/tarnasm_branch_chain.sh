#!/usr/bin/env bash
# tarnasm beside binutils-z80's assembler on relative jumps that grow in a
# chain: N statements "J<i>: jr nz,T<i>", the label T<i-1> right after J<i>,
# then 125 bytes of .byte; the last target is 128 bytes away, every other
# one exactly at the edge of the short reach. The last jump grows, which
# pushes the one before it out of reach, and so on back to the first: with
# one growth per round of the relaxation the time grows with the square of
# the jumps.
#  - z180: "tarnasm -q -pZ180 -J -o", whose jumps grow into JP nz, beside
#    the peer on the same program with "jp nz" (30, 120 and 480 jumps by
#    default: 16-bit addresses hold no more): the raw section data of both
#    objects must be the same bytes;
#  - ez80: the same in ADL mode (".assume adl=1", JP nz with a 24-bit
#    address) beside the peer's "-march=ez80+adl", bytes compared;
#  - z380: "tarnasm -q -pZ380 -o", whose jumps grow to 4 bytes, beside the
#    peer on the ez80 program, whose jumps are 4 bytes too (the peer has no
#    Z380, so no bytes are compared);
#  - z380eq (only when PROGRAMS names it): the z380 program with an equate
#    of the chain's length ("LENGTH .equ T<N-1>-T_first") at its end, which
#    the relaxation must keep up with every label it reads;
#  - z380eqeq (only when PROGRAMS names it): the same with an equate that
#    reads a label and that equate ("ENDS .equ T<N-1>+LENGTH-LENGTH");
#  - z180align, z380align, z180fill, z380fill (only when PROGRAMS names
#    them): the z180 and z380 programs with ".align 4" (the peer's
#    ".balign 4"), or ".align" alone, a fill to the next 128 (".balign
#    128,0"), after the first jump's data, where the first 128 bytes end
#    once the jumps have grown; the z180 ones compare their bytes;
#  - z380org (only when PROGRAMS names it): the z380 program with ".org"
#    after the data of the jump halfway, to an address with room for every
#    jump before it to grow, so that those grow into the room and what
#    follows stays where it is (the peer's ".org" in the same section; the
#    Z180 keeps JR short in code placed by ".org", so it has no such
#    program);
#  - z380shrink (only when PROGRAMS names it): the z380 program placed by
#    ".org" after a jump K to the label after a jump J, K at the edge of
#    its reach, and J to the ".org", two bytes out of its reach: J grows,
#    K grows, J shrinks again, and then the chain grows.
# ez80 and z380 take 500, 2,000, 8,000 and 16,000 jumps by default.
# Prints, per program and size, the median times, the paired time ratio
# (tarnasm / as), the peak memory of both, then how the times grow with the
# number of jumps. Goals: a ratio of at most 0.67 and growth per 4x jumps no
# worse than the peer's.
# Run by hand: bench/tarnasm_branch_chain.sh [jumps...]  (sizes for every
#   program; z180 leaves out those above 480)
#   RUNS=n        paired runs per size (default 7)
#   TOOLS=dir     the folder of the tarnasm to time (default build/bin)
#   BASELINE=dir  an older build's folder: its tarnasm is timed in the same
#                 rounds, and its objects must be the same bytes (give it
#                 small sizes: a build that relaxes one growth per round
#                 takes seconds from 8,000 on)
#   PROGRAMS="z180 ez80 z380 z380eq z180align ..."  the programs to time
#                 (default the first three)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tools=${TOOLS:-$root/build/bin}
runs=${RUNS:-7}
baseline=${BASELINE:-}
programs=${PROGRAMS:-z180 ez80 z380}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
side="$root/bench/sidebyside.py"

sizes_of() {
    if [ $# -gt 0 ]; then
        for n in "$@"; do [ "${program#z180}" = "$program" ] || [ "$n" -le 480 ] && echo "$n"; done
    elif [ "${program#z180}" != "$program" ]; then
        echo 30 120 480
    else
        echo 500 2000 8000 16000
    fi
    return 0
}

cd "$dir"
for program in $programs; do
    case $program in
    z180 | z180align | z180fill) options="-pZ180 -J"; peer_march=z180; adl="0 0" ;;
    ez80) options="-peZ80 -J"; peer_march=ez80+adl; adl="1 1" ;;
    z380 | z380eq | z380eqeq | z380align | z380fill | z380org | z380shrink)
        options="-pZ380"; peer_march=ez80+adl; adl="0 1" ;;
    *) echo "unknown program $program" >&2; exit 2 ;;
    esac
    for jumps in $(sizes_of "$@"); do
        base="$program$jumps"
        python3 - "$jumps" "$base" $adl "$program" <<'PY'
import sys
n, base = int(sys.argv[1]), sys.argv[2]
ours, gnu = [], []
# ADL mode (24-bit addresses) for our program, for the peer's.
if sys.argv[3] == "1":
    ours.append(" .assume adl=1")
if sys.argv[4] == "1":
    gnu.append(" .assume adl=1")
data = ",".join(["0"] * 125)
if sys.argv[5] == "z380shrink":
    ours.append("K: jr nz,AFTER_J")
    gnu.append("K: jp nz,AFTER_J")
    ours.append(" .byte " + data)
    gnu.append(" .db " + data)
    ours.append("J: jr nz,PLACED")
    gnu.append("J: jp nz,PLACED")
    ours.append("AFTER_J: .byte " + ",".join(["0"] * 116))
    gnu.append("AFTER_J: .db " + ",".join(["0"] * 116))
    for out in (ours, gnu):
        out.append(" .org 257")
        out.append("PLACED:")
for i in range(n):
    ours.append(f"J{i}: jr nz,T{i}")
    gnu.append(f"J{i}: jp nz,T{i}")
    for out in (ours, gnu):
        out.append(f"T{i - 1}:" if i else "T_first:")
    ours.append(" .byte " + data)
    gnu.append(" .db " + data)
    if i == 0 and sys.argv[5].endswith("align"):
        ours.append(" .align 4")
        gnu.append(" .balign 4")
    if i == 0 and sys.argv[5].endswith("fill"):
        ours.append(" .align")
        gnu.append(" .balign 128,0")
    # Past the first i + 1 jumps and their data (127 bytes each), room for
    # each of those jumps to grow by 4 bytes, and 16 more.
    if i == n // 2 and sys.argv[5].endswith("org"):
        for out in (ours, gnu):
            out.append(f" .org {131 * (i + 1) + 16}")
# Three bytes more before the last target: 128 bytes past its jump.
ours.append(" .byte 0,0,0")
gnu.append(" .db 0,0,0")
for out in (ours, gnu):
    out.append(f"T{n - 1}: ld a,1")
if sys.argv[5] in ("z380eq", "z380eqeq"):
    ours.append(f"LENGTH .equ T{n - 1}-T_first")
if sys.argv[5] == "z380eqeq":
    ours.append(f"ENDS .equ T{n - 1}+LENGTH-LENGTH")
open(base + ".asm", "w").write("\n".join(ours) + "\n")
open(base + ".s", "w").write("\n".join(gnu) + "\n")
PY
        ours="$tools/tarnasm -q $options -o $base.asm"
        peer="z80-unknown-coff-as -march=$peer_march -o $base.gnu.o $base.s"
        $ours
        $peer
        if [ "${program#z380}" = "$program" ]; then
            python3 "$side" samecoff "$base.o" "$base.gnu.o" --about "$jumps jumps ($program)" --section .text
        fi
        if [ -n "$baseline" ]; then
            python3 "$side" samebaseline "$base.o" --about "$jumps jumps ($program)" \
                --ours "$ours" --baseline "$baseline/tarnasm -q $options -o $base.asm"
        fi
        python3 "$side" pair --label "$jumps jumps ($program)" --runs "$runs" --record "$dir/results.$program" \
            --names tarnasm,as --ours "$ours" --peer "$peer" \
            ${baseline:+--baseline "$baseline/tarnasm -q $options -o$base.old.o $base.asm"}
        rm -f "$base".*
    done
done
for program in $programs; do
    [ -s "$dir/results.$program" ] || continue
    [ -z "$baseline" ] || python3 "$side" growth "$dir/results.$program.old" --size-word "jump count (old)"
    python3 "$side" growth "$dir/results.$program" --size-word "jump count"
done
