#!/usr/bin/env bash
# qvladder's whole build ("qvladder -x32 -v9") beside the assembler and
# linker runs it makes, run alone on the same inputs: generated QV programs
# of 15, 45 and 105 modules (a header and a strings module, and one module
# per machine of six states with arithmetic, conditions, outputs, timers
# and display calls). A first build is recorded: each tarnasm and tarnlink
# run is given its command line and a copy of the source folder as it was
# when that run began. The timed rounds pair a fresh build with a replay of
# the recorded runs, each in its folder under the same path; the replay's
# time is the sum of the runs' own times (start to exit). Every build must
# write the same EPROM.HEX and EPROM.BIN. Prints, per size, the modules, the
# build's median time and time per module, the tools' time, the paired
# ratio (build / tools; goal at most 1.25, and at most 0.55 at 105 modules
# on two processors, taskset -c 0,1), the peak memory, and with
# strace installed the fsync calls and the tool runs of one build (goal: no
# fsync on intermediate files), then how the times grow with the module
# count. With a baseline it prints, per size, the paired ratio of the new
# build to the old one too (goal at most 0.5 at 105 modules, at most 1 at
# 15). The recording build runs its tools one at a time (QVLADDER_JOBS=1),
# so that the recorded runs keep their order; the timed builds run as the
# machine lets them (QVLADDER_JOBS, else qvladder's own choice for the processors
# the bench may use).
# Run by hand: bench/qvladder_build.sh [modules...]
#   RUNS=n     paired runs per size (default 7)
#   TOOLS=dir  the folder of the qvladder to time (default build/bin)
#   BASELINE=dir  an older build's folder: its qvladder and its tools are
#                 timed in the same rounds, and its figures printed above
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tools=${TOOLS:-$root/build/bin}
runs=${RUNS:-7}
baseline=${BASELINE:-}
[ $# -gt 0 ] || set -- 15 45 105
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The strings module holds the build's date and time: fixed, so that every
# build writes the same images.
export QELMO_FIXED_TIME=1700000000

# The recording program folder: qvladder's own copy (it finds its folder
# through its real path), the kit by links, and tarnasm and tarnlink as
# scripts that keep their command line and the folder before handing over.
mkdir "$dir/rec"
for f in "$tools"/*; do ln -s "$f" "$dir/rec/"; done
rm "$dir/rec/qvladder" "$dir/rec/tarnasm" "$dir/rec/tarnlink"
cp "$tools/qvladder" "$dir/rec/qvladder"
for tool in tarnasm tarnlink; do
    cat > "$dir/rec/$tool" <<EOF
#!/bin/sh
n=\$(ls "$dir/snap" | grep -c argv || true)
cp -a "\$PWD" "$dir/snap/\$n"
printf '%s\\0' "$tools/$tool" "\$@" > "$dir/snap/\$n.argv"
exec "$tools/$tool" "\$@"
EOF
    chmod +x "$dir/rec/$tool"
done

for modules in "$@"; do
    python3 - "$modules" "$dir/PROG.QV" <<'PY'
import sys
machines, path = int(sys.argv[1]) - 2, sys.argv[2]
out = ["DEFINE DIGITAL INPUT:", "\t1\tIN1, 2 IN2, 3 IN3, 4 IN4",
       "DEFINE DIGITAL OUTPUT:", "\t1\tOUT1, 2 OUT2, 3 OUT3, 4 OUT4",
       "DEFINE ANALOGIC INPUT:", "\t1\tAIN1",
       "DEFINE DISPLAY LCD:", "\t3224 MODEL, 30 ROWS, 40 COLS",
       "DEFINE KEYBOARD:", "\t4 ROWS, 4 COLS", ""]
out.append("WORD " + ", ".join(f"W{i}" for i in range(machines)))
out.append("MATRIX HISTORY(8)")
out.append('STRING TITLE = "GENERATED"')
for m in range(1, machines + 1):
    w, other = f"W{m - 1}", f"W{m % machines}"
    out.append(f"MACHINE({m})")
    out.append("\tLOCAL WORD STEP")
    for s in range(6):
        nxt = (s + 1) % 6
        out.append(f"STATE {s}:")
        out.append(f"\t{w} := {other} * {s + 2} + AIN1 / {m % 7 + 1}")
        out.append(f"\tHISTORY(STEP % 8 + 1) := {w}")
        out.append(f"\tIF IN{s % 4 + 1} AND {w} > {100 * s} THEN BEGIN")
        out.append(f"\t\tSET OUT{s % 4 + 1}")
        out.append("\t\tSTEP++")
        out.append(f"\t\tGOTO {nxt}")
        out.append("\tEND")
        out.append(f"\tELSIF DELAY = {10 + s} THEN BEGIN")
        out.append(f"\t\tRESET OUT{s % 4 + 1}")
        out.append(f"\t\t$WPOS({s + 1}, {m % 30 + 1})")
        out.append(f"\t\t$WVAR({w}, \"ZZZ9\")")
        out.append("\tEND")
    out.append("ENDMACHINE")
open(path, "w", newline="").write("\r\n".join(out) + "\r\n")
PY
    rm -rf "$dir/snap" "$dir/src" "$dir/replay"
    mkdir "$dir/snap" "$dir/src"
    cp "$dir/PROG.QV" "$dir/src/"
    (cd "$dir/src" && QVLADDER_JOBS=1 "$dir/rec/qvladder" -x32 -v9 PROG.QV > /dev/null)
    cp "$dir/src/EPROM.HEX" "$dir/src/EPROM.BIN" "$dir/"
    mv "$dir/src" "$dir/recorded"
    fsyncs=
    runs_made=
    if command -v strace > /dev/null; then
        for folder in "$tools" ${baseline:+"$baseline"}; do
            mkdir "$dir/src"
            cp "$dir/PROG.QV" "$dir/src/"
            (cd "$dir/src" && strace -f -e trace=fsync,fdatasync,execve -o "$dir/strace.log" \
                "$folder/qvladder" -x32 -v9 PROG.QV > /dev/null)
            fsyncs="$fsyncs $(grep -c 'sync(' "$dir/strace.log" || true)"
            runs_made="$runs_made $(grep -c 'execve(".*/tarn\(asm\|link\)"' "$dir/strace.log" || true)"
            rm -rf "$dir/src"
        done
    fi
    python3 - "$root/bench" "$dir" "$tools" "$modules" "$runs" "$fsyncs" "$baseline" "$runs_made" <<'PY'
import os, shutil, sys
sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv[1])
import sidebyside as sb
work, tools, modules, runs = sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
fsyncs = sys.argv[6].split() or ["", ""]
baseline = sys.argv[7]
runs_made = sys.argv[8].split() or ["", ""]
src, snap = os.path.join(work, "src"), os.path.join(work, "snap")
count = len([f for f in os.listdir(snap) if f.endswith(".argv")])
tool_runs = []
for n in range(count):
    argv = open(os.path.join(snap, f"{n}.argv"), "rb").read().split(b"\0")[:-1]
    tool_runs.append((os.path.join(snap, str(n)), [a.decode("latin-1") for a in argv]))
assembled = sum(1 for _, argv in tool_runs if argv[0].endswith("tarnasm"))
if assembled != 2 * modules + 2:
    sys.exit("bench: %d assembler runs, not those of %d modules" % (assembled, modules))
expected = [open(os.path.join(work, f), "rb").read() for f in ("EPROM.HEX", "EPROM.BIN")]

def build(folder):
    shutil.rmtree(src, ignore_errors=True)
    os.mkdir(src)
    shutil.copy(os.path.join(work, "PROG.QV"), src)
    run = sb.run_command([os.path.join(folder, "qvladder"), "-x32", "-v9", "PROG.QV"], src)
    made = [open(os.path.join(src, f), "rb").read() for f in ("EPROM.HEX", "EPROM.BIN")]
    if made != expected:
        sys.exit("bench: qvladder built different images")
    return run

def replay(folder):
    shutil.rmtree(src, ignore_errors=True)
    wall = cpu = 0.0
    for snapshot, argv in tool_runs:
        os.rename(snapshot, src)
        try:
            r = sb.run_command([os.path.join(folder, os.path.basename(argv[0]))] + argv[1:], src)
        finally:
            os.rename(src, snapshot)
        wall, cpu = wall + r.wall, cpu + r.cpu
    return sb.Run(wall, cpu)

def memory(folder):
    shutil.rmtree(src, ignore_errors=True)
    os.mkdir(src)
    shutil.copy(os.path.join(work, "PROG.QV"), src)
    return sb.peak_memory([os.path.join(folder, "qvladder"), "-x32", "-v9", "PROG.QV"], src)

folders = [tools] + ([baseline] if baseline else [])
measures = []
for folder in folders:
    measures += [lambda f=folder: build(f), lambda f=folder: replay(f)]
results = sb.rounds(measures, runs)
for i, folder in reversed(list(enumerate(folders))):
    old = folder != tools
    s = sb.summary(f"{modules} modules", results[2 * i], results[2 * i + 1], (memory(folder), 0), "build", "tools")
    made = f" ({runs_made[i]} made)" if runs_made[i] else ""
    print("%-18s %3d tool runs%s  build %8.1f ms (%5.1f ms per module)  tools alone %8.1f ms  "
          "build/tools %.2f (cpu %.2f)  memory %.1f MiB%s"
          % (s["label"] + (" (old)" if old else ""), count, made, s["ours_ms"], s["ours_ms"] / modules, s["peer_ms"],
             s["ratio"], s["cpu_ratio"], s["ours_mib"], f"  fsync calls {fsyncs[i]}" if fsyncs[i] else ""),
          flush=True)
    sb.record(os.path.join(work, "results" + (".old" if old else "")), s)
if baseline:
    s = sb.summary(f"{modules} modules", results[0], results[2], (0, 0), "build", "old build")
    print("%-18s build %8.1f ms  old build %8.1f ms  new/old %.2f (cpu %.2f)  (%d paired runs)"
          % (s["label"], s["ours_ms"], s["peer_ms"], s["ratio"], s["cpu_ratio"], s["runs"]), flush=True)
PY
    rm -rf "$dir/recorded" "$dir/src"
done
[ -z "$baseline" ] || python3 "$root/bench/sidebyside.py" growth "$dir/results.old" --size-word "module count (old)"
python3 "$root/bench/sidebyside.py" growth "$dir/results" --size-word "module count"
