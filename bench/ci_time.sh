#!/usr/bin/env bash
# How long CI and the README's commands take on a small machine: a fresh clone
# of one commit in a temporary folder, every step pinned to two cores
# (taskset -c 0,1) and run without a compiler cache (CCACHE_DISABLE=1), as on
# a CI machine that starts from nothing.
# Run by hand: bench/ci_time.sh [commit] [step...]
#   commit  what to clone (default HEAD of this checkout)
#   step    ci     .ci/run (scripts/test --sanitize: build-asan/ and its tests)
#           test   scripts/test (build/ and its tests)
#           start  scripts/start until the IDE runs (it is then closed)
#           (default: ci test)
#   CORES=list  the cores to pin to (default 0,1)
#   KEEP=1      keep the clone and print its folder
#   OUT=folder  keep each step's output there (<step>.log) with the list of
#               the GoogleTest cases it ran (<step>.cases), to compare commits
# Prints per step the wall time, the user and system CPU time of everything
# the step ran, and for the test steps the time of the test run alone, the
# number of CTest entries and of GoogleTest cases run (counted in CTest's
# record of the run, whether a program ran whole or one case per entry).
# The machine may be busy with other work: look at the load printed beside
# each step, and time old and new commits back to back.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=${1:-HEAD}
shift || true
[ $# -gt 0 ] || set -- ci test
cores=${CORES:-0,1}
commit=$(git -C "$root" rev-parse --verify "$commit^{commit}")

dir=$(mktemp -d "${TMPDIR:-/tmp}/qelmo-ci-time-XXXXXX")
if [ -n "${KEEP:-}" ]; then
  echo "clone kept in $dir"
else
  trap 'rm -rf "$dir"' EXIT
fi
git clone -q --no-hardlinks "$root" "$dir/src"
git -C "$dir/src" checkout -q "$commit"
export CCACHE_DISABLE=1
# mold hands the end of each link to a process of its own, which the CPU
# times would miss: --no-fork keeps the whole link in the linker's process.
if grep -q 'fuse-ld=mold' "$dir/src/CMakeLists.txt"; then
  export LDFLAGS="-fuse-ld=mold -Wl,--no-fork"
fi
# The compiler cache's folder is not even read.
export CCACHE_DIR="$dir/no-ccache"

out=${OUT:-$dir}
mkdir -p "$out"

load() { cut -d' ' -f1-3 /proc/loadavg; }

# The GoogleTest cases a step ran, from CTest's full record of the test run
# (Testing/Temporary/LastTest.log holds every test's whole output): one line
# per case that passed or was skipped, "<status> <Suite.Case>", sorted.
list_cases() {
  sed -n 's/^\(.*: \)\?\[ *\(OK\|SKIPPED\) *\] \([^ ]*\) ([0-9]* ms)$/\2 \3/p' "$1" | sort
}

time_test_step() {
  local name=$1 script=$2
  local log="$out/$name.log" times="$out/$name.time"
  local before
  before=$(load)
  local rc=0
  taskset -c "$cores" /usr/bin/time -f '%e %U %S' -o "$times" \
    "$dir/src/$script" >"$log" 2>&1 || rc=$?
  # time writes "Command exited with non-zero status N" first when the step fails.
  read -r wall user sys < <(tail -1 "$times")
  local entries test_time cases
  entries=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\)/\2 (\1 failed)/p' "$log" | tail -1)
  test_time=$(sed -n 's/^Total Test time (real) = *\([0-9.]*\) sec/\1/p' "$log" | tail -1)
  local build=build
  [ "$name" = ci ] && build=build-asan
  list_cases "$dir/src/$build/Testing/Temporary/LastTest.log" >"$out/$name.cases" || true
  cases=$(grep -c '^OK ' "$out/$name.cases" || true)
  skipped=$(grep -c '^SKIPPED ' "$out/$name.cases" || true)
  printf '%-6s exit %d  wall %6.0f s (%s)  user %6.0f s  sys %5.0f s  tests alone %s s  ctest entries %s  GoogleTest cases %s run, %s skipped  load before %s, after %s\n' \
    "$name" "$rc" "$wall" "$(date -u -d "@${wall%.*}" +%H:%M:%S)" "$user" "$sys" "${test_time:-?}" "${entries:-?}" \
    "$cases" "$skipped" "$before" "$(load)"
  if [ "$rc" -ne 0 ]; then
    tail -30 "$log"
  fi
}

# scripts/start ends by replacing itself with the IDE: the step is done when
# its process runs bin/qelmo. Its own waited-for children are all the build's
# work, so their CPU time is the step's. It runs in a clone of its own, as a
# first scripts/start does, not on the build/ that the test step left.
time_start_step() {
  local log="$out/start.log" before src="$dir/start-src"
  git clone -q --no-hardlinks "$root" "$src"
  git -C "$src" checkout -q "$commit"
  before=$(load)
  local t0
  t0=$(date +%s.%N)
  mkdir -p "$dir/home"
  HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" QT_QPA_PLATFORM=offscreen taskset -c "$cores" "$src/scripts/start" >"$log" 2>&1 &
  local pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$src/build/bin/qelmo" ]; then
      break
    fi
    sleep 0.2
  done
  local t1 ticks cpu
  t1=$(date +%s.%N)
  ticks=$(getconf CLK_TCK)
  if ! cpu=$(awk -v t="$ticks" '{ sub(/.*\) /, ""); printf "%.0f %.0f", $14 / t, $15 / t }' "/proc/$pid/stat" 2>/dev/null); then
    echo "start  failed:"
    tail -30 "$log"
    return
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  read -r user sys <<<"$cpu"
  printf '%-6s wall %6.0f s  user %6s s  sys %5s s  load before %s, after %s\n' \
    start "$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" "$user" "$sys" "$before" "$(load)"
}

echo "commit $(git -C "$root" log --oneline -1 "$commit"), cores $cores, no compiler cache"
for step in "$@"; do
  case $step in
    ci) time_test_step ci .ci/run ;;
    test) time_test_step test scripts/test ;;
    start) time_start_step ;;
    *) echo "unknown step $step" >&2; exit 2 ;;
  esac
done
