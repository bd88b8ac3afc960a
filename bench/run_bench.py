#!/usr/bin/env python3
"""Benchmarks vantor-asm against avra and GNU as + ld + objcopy.

For every size the generator writes one program in the three dialects; the
three HEX files must hold the same bytes at the same addresses before any
time is taken. Then the tools run interleaved, round after round, and the
table shows per size and tool the median wall time, CPU time (user + system)
and peak RSS, and the median over rounds of each peer's wall time divided by
vantor-asm's wall time in the same round.

Exit status: 0 when all bytes agree, 1 when they differ or a tool fails,
77 when avra or avr-as is missing (the smoke test reports a skip).
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GEN = os.path.join(HERE, "gen_program.py")
SKIP = 77

TOOLS = ("vantor", "avra", "gnu")
LABEL = {"vantor": "vantor-asm", "avra": "avra", "gnu": "avr-as+ld+objcopy"}


# ---------------------------------------------------------------- HEX files
def read_hex(path):
    """Intel HEX (types 00, 01, 02, 04) to a dict address -> byte."""
    mem = {}
    base = 0
    with open(path, "r", newline=None) as fh:
        for n, line in enumerate(fh, 1):
            line = line.strip()
            if not line:
                continue
            if line[0] != ":":
                raise ValueError("%s:%d: not a HEX record" % (path, n))
            raw = bytes.fromhex(line[1:])
            if sum(raw) & 0xFF:
                raise ValueError("%s:%d: checksum" % (path, n))
            count, off, rtype, data = raw[0], raw[1] << 8 | raw[2], raw[3], raw[4:-1]
            if len(data) != count:
                raise ValueError("%s:%d: length" % (path, n))
            if rtype == 0:
                for i, b in enumerate(data):
                    a = base + off + i
                    if a in mem:
                        raise ValueError("%s:%d: address %X written twice" % (path, n, a))
                    mem[a] = b
            elif rtype == 1:
                break
            elif rtype == 2:
                base = (data[0] << 8 | data[1]) << 4
            elif rtype == 4:
                base = (data[0] << 8 | data[1]) << 16
    return mem


def first_difference(a, b):
    for addr in sorted(set(a) | set(b)):
        x, y = a.get(addr), b.get(addr)
        if x != y:
            return addr, x, y
    return None


# ---------------------------------------------------------------- running
def build_measure(root):
    """Compiles the small measuring helper (see measure.c) into root."""
    exe = os.path.join(root, "measure")
    cc = shutil.which("cc") or shutil.which("gcc") or shutil.which("g++")
    if cc is None:
        raise RuntimeError("no C compiler for the measuring helper")
    subprocess.run([cc, "-x", "c", "-O2", "-o", exe, os.path.join(HERE, "measure.c")], check=True)
    return exe


def run_measured(measure, cmd, cwd):
    """Runs one process; gives (wall s, cpu s, peak RSS KiB, exit code, stderr)."""
    proc = subprocess.run([measure] + cmd, cwd=cwd, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    if proc.returncode != 0:
        raise RuntimeError("measuring helper failed: " + proc.stderr.decode("latin-1"))
    wall_ns, cpu_us, rss, code = (int(x) for x in proc.stdout.split())
    return wall_ns / 1e9, cpu_us / 1e6, rss, code, proc.stderr.decode("latin-1")


def tool_steps(tool, work, exe):
    """Command lines of one assembly, and the HEX file it leaves."""
    if tool == "vantor":
        return [[exe, os.path.join(work, "prog.asm"), "-H", "-R"]], os.path.join(work, "prog.hex")
    if tool == "avra":
        return [["avra", "-o", "prog.avra.hex", "prog.avra.asm"]], os.path.join(work, "prog.avra.hex")
    return [["avr-as", "-mmcu=avr6", "-o", "prog.o", "prog.s"],
            ["avr-ld", "-mavr6", "--no-stubs", "-T", "prog.ld", "-o", "prog.elf", "prog.o"],
            ["avr-objcopy", "-O", "ihex", "prog.elf", "prog.gnu.hex"]], \
        os.path.join(work, "prog.gnu.hex")


def assemble(tool, work, exe, measure):
    """One assembly: (wall, cpu, peak RSS KiB, HEX path); raises on failure."""
    steps, hexfile = tool_steps(tool, work, exe)
    if os.path.exists(hexfile):
        os.remove(hexfile)
    wall = cpu = 0.0
    rss = 0
    for cmd in steps:
        w, c, r, code, err = run_measured(measure, cmd, work)
        wall += w
        cpu += c
        rss = max(rss, r)
        if code != 0 and tool == "vantor":
            vantor_errors(work)
        if code != 0:
            raise RuntimeError("%s failed (exit %d): %s\n%s" % (LABEL[tool], code, " ".join(cmd),
                                                              err.strip()[-2000:]))
    if tool == "vantor":
        vantor_errors(work)
    if not os.path.exists(hexfile):
        raise RuntimeError("%s wrote no HEX file" % LABEL[tool])
    return wall, cpu, rss, hexfile


def vantor_errors(work):
    """Raises with the error file's first lines when vantor-asm wrote any."""
    errfile = os.path.join(work, "prog.err")
    if os.path.exists(errfile) and os.path.getsize(errfile) > 0:
        raise RuntimeError("vantor-asm reported errors:\n" + error_context(work, errfile))


def error_context(work, errfile):
    """The first error lines of vantor-asm, each followed by its source line."""
    with open(os.path.join(work, "prog.asm"), "r", errors="replace") as fh:
        source = fh.read().splitlines()
    out = []
    with open(errfile, "r", errors="replace") as fh:
        for line in fh.read().splitlines()[:10]:
            out.append(line)
            m = re.search(r" (\d+),\d+ ", line)
            if m and 0 < int(m.group(1)) <= len(source):
                out.append("    > " + source[int(m.group(1)) - 1])
    return "\n".join(out)


def generate(statements, work, seed):
    os.makedirs(work, exist_ok=True)
    out = subprocess.run([sys.executable, GEN, "--statements", str(statements),
                          "--seed", str(seed), "--out", os.path.join(work, "prog")],
                         check=True, stdout=subprocess.PIPE, text=True).stdout.strip()
    return out


def compare(statements, work, exe, tools, measure):
    """Assembles once with every tool; gives a problem text or None."""
    images = {}
    for tool in tools:
        try:
            images[tool] = read_hex(assemble(tool, work, exe, measure)[3])
        except (RuntimeError, ValueError) as e:
            return str(e)
    ref = images["gnu"]
    for tool in tools[:-1]:
        diff = first_difference(images[tool], ref)
        if diff:
            addr, x, y = diff
            fmt = lambda v: "--" if v is None else "%02X" % v
            return ("%d statements: %s and %s differ first at byte address %X: %s vs %s"
                    % (statements, LABEL[tool], LABEL["gnu"], addr, fmt(x), fmt(y)))
    return None


# ---------------------------------------------------------------- report
def median(xs):
    return statistics.median(xs) if xs else float("nan")


def print_table(results, rounds):
    print()
    print("Medians over %d interleaved rounds. Ratios: peer time / vantor-asm time, "
          "taken round by round, then the median." % rounds)
    head = "%-7s %-18s %9s %9s %8s %11s %11s %11s %11s" % (
        "size", "tool", "wall ms", "cpu ms", "RSS MB",
        "wall x avra", "wall x GNU", "cpu x avra", "cpu x GNU")
    print(head)
    print("-" * len(head))
    for size, per in results.items():
        for tool in TOOLS:
            m = per[tool]
            row = "%-7s %-18s %9.2f %9.2f %8.1f" % (
                size, LABEL[tool], 1000 * median(m["wall"]), 1000 * median(m["cpu"]),
                median(m["rss"]) / 1024.0)
            if tool == "vantor":
                row += " %11.1f %11.1f %11.1f %11.1f" % (
                    median(per["ratio_avra"]), median(per["ratio_gnu"]),
                    median(per["cpu_ratio_avra"]), median(per["cpu_ratio_gnu"]))
            print(row)
    print()


def print_goals(results):
    """The performance goals, each with its measured figure."""
    def get(size, what, tool="vantor"):
        per = results.get(size)
        if per is None:
            return None
        if what.startswith("ratio"):
            return median(per[what])
        return median(per[tool][what])

    goals = []
    r = get(100000, "ratio_gnu")
    if r is not None:
        goals.append(("100,000: >= 5x faster than GNU as+ld+objcopy (wall)", r >= 5, "%.1fx" % r))
        r = get(100000, "ratio_avra")
        goals.append(("100,000: >= 30x faster than avra (wall)", r >= 30, "%.1fx" % r))
        rss = get(100000, "rss") / 1024.0
        goals.append(("100,000: peak RSS < 16 MB", rss < 16, "%.1f MB" % rss))
    w = get(280000, "wall")
    if w is not None:
        goals.append(("280,000: median wall < 60 ms", w * 1000 < 60, "%.1f ms" % (w * 1000)))
        rss = get(280000, "rss") / 1024.0
        goals.append(("280,000: peak RSS < 40 MB", rss < 40, "%.1f MB" % rss))
        w1 = get(100000, "wall")
        if w1:
            goals.append(("280,000 time <= 3.2 x 100,000 time", w / w1 <= 3.2, "%.2fx" % (w / w1)))
    w = get(10, "wall")
    if w is not None:
        goals.append(("ten-line source: wall < 3 ms", w * 1000 < 3, "%.2f ms" % (w * 1000)))
        rss = get(10, "rss") / 1024.0
        goals.append(("ten-line source: peak RSS < 5 MB", rss < 5, "%.1f MB" % rss))
    if goals:
        print("Goals:")
        for text, ok, fig in goals:
            print("  %-55s %-10s %s" % (text, fig, "met" if ok else "MISSED"))
        print()


# ---------------------------------------------------------------- main
def have_peers():
    missing = [t for t in ("avra", "avr-as", "avr-ld", "avr-objcopy") if shutil.which(t) is None]
    return missing


def main():
    ap = argparse.ArgumentParser(description="vantor-asm benchmark against avra and GNU as")
    ap.add_argument("--exe", required=True, help="path of vantor-asm")
    ap.add_argument("--sizes", default="10,10000,100000,280000",
                    help="statement counts, comma separated")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--work", help="work folder (default: a temporary one, removed afterwards)")
    ap.add_argument("--check-only", action="store_true", help="compare bytes, take no times")
    ap.add_argument("--peers-only", action="store_true",
                    help="compare avra with GNU only (vantor-asm not run)")
    args = ap.parse_args()

    missing = have_peers()
    if missing:
        print("skipped: not installed: " + ", ".join(missing))
        return SKIP
    exe = os.path.abspath(args.exe)
    if not args.peers_only and not os.access(exe, os.X_OK):
        print("no executable at " + exe)
        return 1
    sizes = [int(s) for s in args.sizes.split(",") if s]
    # GNU last: it is the reference the others are compared with
    tools = ("avra", "gnu") if args.peers_only else ("vantor", "avra", "gnu")
    root = args.work or tempfile.mkdtemp(prefix="vantor-bench-")
    os.makedirs(root, exist_ok=True)
    try:
        measure = build_measure(root)
        works = {}
        for size in sizes:
            work = os.path.join(root, "s%d" % size)
            info = generate(size, work, args.seed)
            print("%d statements: %s" % (size, info))
            works[size] = work
            problem = compare(size, work, exe, tools, measure)
            if problem:
                print("FAILED: " + problem)
                return 1
            print("%d statements: program bytes identical in %s"
                  % (size, ", ".join(LABEL[t] for t in tools)))
        if args.check_only or args.peers_only:
            return 0
        results = {s: {t: {"wall": [], "cpu": [], "rss": []} for t in TOOLS} for s in sizes}
        for s in sizes:
            results[s]["ratio_avra"] = []
            results[s]["ratio_gnu"] = []
            results[s]["cpu_ratio_avra"] = []
            results[s]["cpu_ratio_gnu"] = []
        load_before = os.getloadavg()[0]
        for rnd in range(args.rounds):
            for size in sizes:
                # rotate the order so no tool always runs first (warm caches)
                order = TOOLS[rnd % 3:] + TOOLS[:rnd % 3]
                walls = {}
                cpus = {}
                for tool in order:
                    wall, cpu, rss, _ = assemble(tool, works[size], exe, measure)
                    m = results[size][tool]
                    m["wall"].append(wall)
                    m["cpu"].append(cpu)
                    m["rss"].append(rss)
                    walls[tool] = wall
                    cpus[tool] = max(cpu, 1e-6)
                results[size]["ratio_avra"].append(walls["avra"] / walls["vantor"])
                results[size]["ratio_gnu"].append(walls["gnu"] / walls["vantor"])
                results[size]["cpu_ratio_avra"].append(cpus["avra"] / cpus["vantor"])
                results[size]["cpu_ratio_gnu"].append(cpus["gnu"] / cpus["vantor"])
            print("round %d of %d done" % (rnd + 1, args.rounds), file=sys.stderr)
        print_table(results, args.rounds)
        print("Load average (1 min) on %d CPUs: %.1f before the rounds, %.1f after."
              % (os.cpu_count() or 0, load_before, os.getloadavg()[0]))
        print()
        print_goals(results)
        return 0
    finally:
        if not args.work:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
