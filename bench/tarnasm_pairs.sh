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
# next run, not on another's. OUTPUTS=fresh removes each program's object
# before each of its runs instead, outside the time (every run then writes
# a new file): the difference between the two is the file system's work of
# giving back the blocks of the object a run replaces.
tarnasm_pairs() {
    local word=$1
    shift
    local root tools runs baseline dir side
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    tools=${TOOLS:-$root/build/bin}
    runs=${RUNS:-7}
    baseline=${BASELINE:-}
    local fresh=
    case ${OUTPUTS:-replaced} in
    fresh) fresh=1 ;;
    replaced) ;;
    *) echo "OUTPUTS is 'replaced' (the default) or 'fresh', not '$OUTPUTS'" >&2; return 2 ;;
    esac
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
            ${fresh:+--fresh "x$n.o,x$n.gnu.o${baseline:+,x$n.old.o}"} \
            ${baseline:+--baseline "$baseline/tarnasm -q -pZ180 -ox$n.old.o x$n.asm"}
        rm -f "x$n".*
    done
    [ -z "$baseline" ] || python3 "$side" growth "$dir/results.old" --size-word "$word (old)"
    python3 "$side" growth "$dir/results" --size-word "$word"
}
