#!/usr/bin/python3
"""Side-by-side timing for the benchmark scripts of bench/.

The machine these run on is shared and loaded, so two programs are never
timed one after the other in long series: each round runs both, in turns
(who goes first changes from round to round), and the figure kept is the
median of the rounds' ratios (the lowest and highest in brackets), beside
the median times. With a baseline (the same program of an older build)
each round runs all three, so that old and new are measured against the
peer in the same rounds. Each
run's wall time and processor time (user and system) come from wait4. The
peak resident memory comes from separate runs under GNU time, since a
child started from this Python process inherits the process's own
high-water mark.

Used as a module by the scripts (import sidebyside) and from the shell:
  sidebyside.py pair --label TEXT [--runs N] [--cwd DIR] [--record FILE]
                --ours 'command' --peer 'command' [--baseline 'command']
                [--fresh OURS,PEER[,BASELINE]]
                                   with --fresh, each command's output file
                                   is removed before each of its runs,
                                   outside the time: every run writes a new
                                   file, and what the file system does to
                                   give back a replaced file's blocks falls
                                   on nobody
  sidebyside.py growth FILE        the time growth between the sizes recorded
  sidebyside.py hex2bin IN OUT     an Intel HEX image as a binary from its
                                   lowest address (gaps filled with zeros)
  sidebyside.py coffbin IN OUT     the raw data of a COFF object's sections
                                   (ours or the peer's), sorted by name
  sidebyside.py samecoff OURS PEER --about TEXT [--section NAME]
                                   ends the bench, saying that the two
                                   objects disagree on the bytes of TEXT,
                                   unless their sections' raw data (or that
                                   of the one section NAME, the zeros that
                                   pad the peer's to its alignment left
                                   out) are the same bytes
  sidebyside.py samehex OURS PEER --about TEXT
                                   the same for an Intel HEX image and a
                                   binary one (from its lowest address)
  sidebyside.py samebaseline OUTPUT --ours 'command' --baseline 'command'
                --about TEXT       runs both with the time stamp fixed and
                                   ends the bench, saying that the baseline
                                   writes other bytes for TEXT, unless the
                                   OUTPUT file each writes is the same bytes
"""
import argparse
import os
import shlex
import statistics
import struct
import subprocess
import sys
import tempfile
import time


class Run:
    """One timed run: wall and processor seconds."""

    def __init__(self, wall, cpu):
        self.wall, self.cpu = wall, cpu


def run_command(argv, cwd=None, quiet=True, remove=None):
    """Starts argv (no shell) and waits for it; a failed run ends the bench.
    remove: a file (relative to cwd) taken away first, outside the time."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    actions = [(os.POSIX_SPAWN_DUP2, devnull, 1)] if quiet else []
    old = os.getcwd()
    if cwd:
        os.chdir(cwd)
    try:
        if remove:
            try:
                os.unlink(remove)
            except FileNotFoundError:
                pass
        start = time.perf_counter()
        pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
    finally:
        os.chdir(old)
        os.close(devnull)
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit("bench: '%s' ended with %d" % (shlex.join(argv), code))
    return Run(wall, usage.ru_utime + usage.ru_stime)


def peak_memory(argv, cwd=None):
    """The peak resident memory of one run of argv, in KiB."""
    with tempfile.NamedTemporaryFile("r") as out:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out.name] + argv, cwd=cwd, check=True,
                       stdout=subprocess.DEVNULL)
        return int(out.read().split()[-1])


def rounds(measures, runs=9, warmup=1):
    """Runs the measurements (functions returning a Run) in turns, the
    order rotating from round to round; returns one list of Runs per
    measurement, warm-up rounds left out."""
    results = [[] for _ in measures]
    for i in range(warmup + runs):
        for j in range(len(measures)):
            k = (i + j) % len(measures)
            r = measures[k]()
            if i >= warmup:
                results[k].append(r)
    return results


def paired(ours, peer, runs=9, warmup=1):
    """rounds() of two measurements: (our runs, the peer's runs)."""
    return tuple(rounds([ours, peer], runs, warmup))


def median(values):
    return statistics.median(values)


def summary(label, mine, theirs, memory, ours_name="ours", peer_name="peer"):
    """The figures of one pair of series and of the two peak memories (KiB),
    as a dict (times in ms, memory in MiB)."""
    return {
        "label": label,
        "ours_ms": 1000 * median([r.wall for r in mine]),
        "peer_ms": 1000 * median([r.wall for r in theirs]),
        "ratio": median([a.wall / b.wall for a, b in zip(mine, theirs)]),
        "ratio_min": min(a.wall / b.wall for a, b in zip(mine, theirs)),
        "ratio_max": max(a.wall / b.wall for a, b in zip(mine, theirs)),
        "cpu_ratio": median([a.cpu / max(b.cpu, 1e-6) for a, b in zip(mine, theirs)]),
        "ours_mib": memory[0] / 1024,
        "peer_mib": memory[1] / 1024,
        "runs": len(mine),
        "names": (ours_name, peer_name),
    }


def print_summary(s):
    ours, peer = s["names"]
    print("%-28s %s %9.1f ms  %s %9.1f ms  time %s/%s %.2f [%.2f-%.2f] (cpu %.2f)  "
          "memory %.1f / %.1f MiB  (%d paired runs)"
          % (s["label"], ours, s["ours_ms"], peer, s["peer_ms"], ours, peer, s["ratio"], s["ratio_min"],
             s["ratio_max"], s["cpu_ratio"], s["ours_mib"], s["peer_mib"], s["runs"]), flush=True)


def record(path, s):
    if not path:
        return
    with open(path, "a") as f:
        f.write("%s\t%.3f\t%.3f\t%.4f\t%.4f\t%.2f\t%.2f\t%.4f\t%.4f\n"
                % (s["label"], s["ours_ms"], s["peer_ms"], s["ratio"], s["cpu_ratio"], s["ours_mib"], s["peer_mib"],
                   s["ratio_min"], s["ratio_max"]))


def growth(path, size_word="size"):
    """Prints, for each size after the first, how the times grew from the
    size before (the labels begin with the size as a number)."""
    rows = [line.rstrip("\n").split("\t") for line in open(path) if line.strip()]
    print("growth (time ratio from one %s to the next):" % size_word)
    for before, after in zip(rows, rows[1:]):
        n0, n1 = float(before[0].split()[0]), float(after[0].split()[0])
        print("  %-14s -> %-14s input x%.2f: ours time x%.2f, peer time x%.2f"
              % (before[0], after[0], n1 / n0, float(after[1]) / float(before[1]),
                 float(after[2]) / float(before[2])))


def hex_to_binary(text):
    """The bytes of an Intel HEX image from its lowest address; data
    records (type 0) and extended linear (4) and segment (2) addresses."""
    data, base = {}, 0
    for line in text.splitlines():
        line = line.strip()
        if not line.startswith(":"):
            continue
        raw = bytes.fromhex(line[1:])
        count, address, kind = raw[0], (raw[1] << 8) | raw[2], raw[3]
        body = raw[4:4 + count]
        if kind == 0:
            for i, b in enumerate(body):
                data[base + address + i] = b
        elif kind == 2:
            base = ((body[0] << 8) | body[1]) << 4
        elif kind == 4:
            base = ((body[0] << 8) | body[1]) << 16
    if not data:
        return b""
    low, high = min(data), max(data)
    return bytes(data.get(a, 0) for a in range(low, high + 1))


def coff_sections(blob):
    """(name, raw data) of every section of a COFF object with data; the
    layout of the file and section headers is the one COFF and TCOFF share."""
    (nsect,) = struct.unpack_from("<H", blob, 2)
    symptr, nsyms, opthdr = struct.unpack_from("<IIH", blob, 8)
    strings_at = symptr + 18 * nsyms
    out = []
    for i in range(nsect):
        h = 20 + opthdr + 40 * i
        raw_name = blob[h:h + 8]
        if raw_name[:4] == b"\0\0\0\0":
            (offset,) = struct.unpack_from("<I", raw_name, 4)
            end = blob.index(b"\0", strings_at + offset)
            name = blob[strings_at + offset:end]
        else:
            name = raw_name.rstrip(b"\0")
        size, scnptr = struct.unpack_from("<II", blob, h + 16)
        if size and scnptr:
            out.append((name.decode("latin-1"), blob[scnptr:scnptr + size]))
    return out


def coff_data(blob, only=None):
    """The raw data of a COFF object's sections, in the order of their names
    (only the one named `only` when given)."""
    return b"".join(data for name, data in sorted(coff_sections(blob)) if only in (None, name))


def main():
    parser = argparse.ArgumentParser(description="side-by-side timing for bench/")
    sub = parser.add_subparsers(dest="what", required=True)
    p = sub.add_parser("pair")
    p.add_argument("--label", required=True)
    p.add_argument("--runs", type=int, default=9)
    p.add_argument("--cwd")
    p.add_argument("--record")
    p.add_argument("--ours", required=True)
    p.add_argument("--peer", required=True)
    p.add_argument("--baseline")
    p.add_argument("--names", default="ours,peer")
    p.add_argument("--fresh")
    g = sub.add_parser("growth")
    g.add_argument("file")
    g.add_argument("--size-word", default="size")
    for name in ("hex2bin", "coffbin"):
        c = sub.add_parser(name)
        c.add_argument("input")
        c.add_argument("output")
    for name, names in (("samecoff", "tarnasm,as"), ("samehex", "tarnlink,ld")):
        same = sub.add_parser(name)
        same.add_argument("ours")
        same.add_argument("peer")
        same.add_argument("--about", required=True)
        same.add_argument("--names", default=names)
        if name == "samecoff":
            # Only this section (ours adds "$Pad" to code that runs leave gaps in).
            same.add_argument("--section")
    base = sub.add_parser("samebaseline")
    base.add_argument("output")
    base.add_argument("--ours", required=True)
    base.add_argument("--baseline", required=True)
    base.add_argument("--about", required=True)
    base.add_argument("--cwd")
    args = parser.parse_args()

    if args.what == "pair":
        commands = [shlex.split(args.ours), shlex.split(args.peer)]
        if args.baseline:
            commands.append(shlex.split(args.baseline))
        fresh = args.fresh.split(",") if args.fresh else []
        if fresh and len(fresh) < len(commands):
            sys.exit("bench: --fresh names %d outputs for %d commands" % (len(fresh), len(commands)))
        removes = fresh or [None] * len(commands)
        results = rounds([lambda argv=argv, out=out: run_command(argv, args.cwd, remove=out)
                          for argv, out in zip(commands, removes)], args.runs)
        memory = [peak_memory(argv, args.cwd) for argv in commands]
        ours_name, peer_name = args.names.split(",")
        s = summary(args.label, results[0], results[1], memory[:2], ours_name, peer_name)
        if args.baseline:
            old = summary(args.label, results[2], results[1], memory[1:][::-1], ours_name + "(old)", peer_name)
            print_summary(old)
            record(args.record and args.record + ".old", old)
        print_summary(s)
        record(args.record, s)
    elif args.what == "growth":
        growth(args.file, args.size_word)
    elif args.what == "hex2bin":
        with open(args.input) as f, open(args.output, "wb") as out:
            out.write(hex_to_binary(f.read()))
    elif args.what == "coffbin":
        with open(args.input, "rb") as f, open(args.output, "wb") as out:
            out.write(coff_data(f.read()))
    elif args.what in ("samecoff", "samehex"):
        with open(args.ours, "rb") as a, open(args.peer, "rb") as b:
            ours, peer = a.read(), b.read()
        if args.what == "samecoff":
            ours, peer = coff_data(ours, args.section), coff_data(peer, args.section)
            # The peer pads an aligned section's end to its alignment.
            if args.section and len(peer) > len(ours) and not peer[len(ours):].strip(b"\0"):
                peer = peer[:len(ours)]
        else:
            ours = hex_to_binary(ours.decode("latin-1"))
        if ours != peer:
            sys.exit("%s and %s disagree on the bytes of %s" % (*args.names.split(","), args.about))
    elif args.what == "samebaseline":
        written = []
        os.environ["QELMO_FIXED_TIME"] = "1"
        for command in (args.ours, args.baseline):
            run_command(shlex.split(command), args.cwd)
            with open(os.path.join(args.cwd or ".", args.output), "rb") as f:
                written.append(f.read())
        del os.environ["QELMO_FIXED_TIME"]
        if written[0] != written[1]:
            sys.exit("the baseline writes other bytes for %s" % args.about)


if __name__ == "__main__":
    main()
