# Sourced by the tarnasm shape scripts of bench/: times tarnasm beside
# binutils-z80's assembler on one generated Z180 source per size, after
# checking that both objects' section data are the same bytes.
#   tarnasm_pairs "size word" size... <<'PY'  (the generator)
# The generator, a Python program read from the standard input, is given
# the size and a base name and writes base.asm (tarnasm's syntax) and
# base.s (the peer's). Reads RUNS, TOOLS and
# BASELINE as the scripts describe. Each program replaces an object of its
# own from round to round, as a build does: what one program leaves for the
# file system to do when its output is replaced falls on that program's
# next run, not on another's.
tarnasm_pairs() {
    local word=$1
    shift
    local root tools runs baseline dir side
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    tools=${TOOLS:-$root/build/bin}
    runs=${RUNS:-7}
    baseline=${BASELINE:-}
    dir=$(mktemp -d)
    trap "rm -rf '$dir'" EXIT
    side="$root/bench/sidebyside.py"
    cat > "$dir/generate.py"
    cd "$dir"
    for n in "$@"; do
        python3 generate.py "$n" "$dir/x$n"
        local ours="$tools/tarnasm -q -pZ180 -o x$n.asm"
        local peer="z80-unknown-coff-as -march=z180 -o x$n.gnu.o x$n.s"
        $ours
        $peer
        python3 "$side" samecoff "x$n.o" "x$n.gnu.o" --about "$n $word"
        [ -z "$baseline" ] || { "$baseline/tarnasm" -q -pZ180 -o"x$n.old.o" "x$n.asm" &&
            cmp -s <(python3 "$side" coffbin "x$n.o" /dev/stdout) <(python3 "$side" coffbin "x$n.old.o" /dev/stdout) ||
            { echo "the old and new tarnasm disagree on the bytes of $n $word" >&2; exit 1; }; }
        python3 "$side" pair --label "$n $word" --runs "$runs" --record "$dir/results" \
            --names tarnasm,as --ours "$ours" --peer "$peer" \
            ${baseline:+--baseline "$baseline/tarnasm -q -pZ180 -ox$n.old.o x$n.asm"}
        rm -f "x$n".*
    done
    [ -z "$baseline" ] || python3 "$side" growth "$dir/results.old" --size-word "$word (old)"
    python3 "$side" growth "$dir/results" --size-word "$word"
}
