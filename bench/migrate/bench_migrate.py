#!/usr/bin/env python3
"""Benchmark of the migration run: unattended runs of dorvest.exe under Wine
over a data folder whose KD.DBF holds N partners (1 in 97 marked deleted) with
a memo text each and three NTX indexes, pack and reindex on (the defaults),
set against copying the same files.

For each case (records x start choice: /START437 over the 7-bit letter form,
/START852 over code page 852) the bench makes the data once, then runs
alternating rounds:

  copy    the data files copied from the pristine set into the run's folder
          with cp, then, when the exe flushes its files (it imports
          FlushFileBuffers; --sync overrides), each copied file synced: the
          baseline, and the run's fresh input at the same time;
  run     the tool over that folder, with VENKOR_PHASE_TIMES set: the tool
          then keeps a time stamp of every log line, of the search's start and
          end and of each backup copy's end, and writes them when it ends
          (dorvest/phase_times.h). The fixed message-box waits (the 5 s search
          notice before the search, the 5 s end box after the last log line)
          lie outside every phase.

Before each copy and each run the bench syncs the whole file system
(settle_disk), so that neither pays for the frees of the last round's
clean-up.

Figures, each the minimum over the rounds (every round is printed too):

  phases  the time between marks, summed by the step they belong to: the
          search with the first row's field-count probe; the backup copy; the
          carry (working copy, new layout, every record with its memo text,
          up to the count line); KD_PB/KD_VB (with the close of the new table
          and the erase of the working copies, which come before the next log
          line); the partner-group table; the pack; each index rebuild; and
          what lies between (window set-up, the log lines themselves).
  ratio   each phase against copying the bytes it reads and writes: the copy
          of one byte reads it once and writes it once, so a phase that reads
          R and writes W bytes is set against the copy rate of the round's
          baseline times (R + W) / 2. R and W count each file the step must
          pass over once per pass it needs (an index build reads the table,
          a rebuild writes its index), from the sizes before and after.
  total   the run's work (search, window set-up and first to last log line)
          against the copy of the same files; target 3.
  memory  the process's peak working set, as the tool reads it at each mark
          (under Wine the kernel's high-water mark of the process's resident
          memory), overall and at the end of each phase.

  bench_migrate.py --exe PATH [--before PATH] [--native] [--records 200000,1000000] [--choice 437,852]
                   [--rounds 3] [--sync auto|yes|no] [--cache DIR] [--dir DIR]
                   [--keep] [--no-check] [--timeout S] [--prime F]

--before EXE runs every case with EXE first (an earlier build of the same
program), then with --exe, and prints each phase's minimum of both side by
side: the figures a change that alters speed states.

--native runs a native dorvest_headless (tools/headless; build it as Release
for figures) in place of dorvest.exe under Wine: the same run over the POSIX
file layer, which flushes its files (fsync), so the baseline syncs too. Its
boxes are answered at once; the phases leave them out either way.

--prime F touches F times the data's bytes of fresh memory just before each
copy and each run and lets it go (default 2.5; 0 turns it off): on a virtual
machine that backs its memory lazily each would otherwise pay the host for
every page of file cache it is the first to write (prime_memory).

--cache DIR keeps the generated pristine data in DIR/<form>-<records> (made
by this bench) for later runs; without it the data is made in the bench's
own temporary folder. The bench removes only what it made: its temporary
folder below --dir (default: the system's temporary folder), never --dir or
--cache themselves.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, "..", "..", "tests", "e2e")
sys.path.insert(0, E2E)
sys.path.insert(0, os.path.join(E2E, "..", "lib"))

import gen_sample  # noqa: E402
import harness  # noqa: E402
import windriver  # noqa: E402
from xbase import read_header, read_table, check_ntx, HR852, EN  # noqa: E402
from xbase.ntx import table_keys  # noqa: E402

TARGET = 3.0
FORM = {"437": "7bit", "852": "852"}
CACHE_STAMP = "generated.ok"


# ---- data

def pristine_data(n, choice, cache, scratch):
    """The folder of pristine input files for a case: from the cache when it
    holds a complete set, else generated (into the cache when given)."""
    form = FORM[choice]
    folder = os.path.join(cache if cache else scratch, f"{form}-{n}")
    stamp = os.path.join(folder, CACHE_STAMP)
    if os.path.exists(stamp):
        print(f"  data: cached in {folder}")
        return folder
    # A folder without the stamp is an interrupted generation: its files are
    # written anew, nothing is removed.
    os.makedirs(folder, exist_ok=True)
    t0 = time.perf_counter()
    gen_sample.make_bench(folder, n, form)
    with open(stamp, "w") as f:
        f.write(f"{n} records, form {form}\n")
    print(f"  data: generated in {time.perf_counter() - t0:.0f} s")
    return folder


def data_files(folder):
    return sorted(n for n in os.listdir(folder) if n != CACHE_STAMP)


def copy_in(src, dst, names, sync):
    """cp of the files (then a sync of each when `sync`); seconds."""
    t0 = time.perf_counter()
    subprocess.run(["cp", "--preserve=timestamps", *[os.path.join(src, n) for n in names], dst], check=True)
    if sync:
        subprocess.run(["sync", *[os.path.join(dst, n) for n in names]], check=True)
    return time.perf_counter() - t0


def settle_disk():
    """Waits until the file system has done every write and free it owes.

    Removing the last round's folder frees about three times the data's bytes.
    On a volume mounted with `discard` (as here) ext4 hands each freed extent
    to the disk at a later journal commit, and a flush may have to wait for
    that commit: without this the copy's sync or the run's first flush could
    pay for the last round's clean-up."""
    os.sync()


def prime_memory(n):
    """Touches n bytes of fresh memory and lets them go again; seconds.

    On a virtual machine whose host backs the guest's memory lazily (a balloon
    with free page reporting), the first write to a page the guest has not used
    lately costs a fault on the host: here the first 2 GB written to the file
    cache took 3.8-4.1 s, the next 2 GB 0.34 s, and pages left free for a few
    seconds go back to the host. Touched and let go just before the copy and
    again just before the run, the pages each of them writes are backed, as
    every page is on a machine with its own memory, and each pays for its own
    work only."""
    t0 = time.perf_counter()
    if n > 0:
        block = bytearray(n)
        block[::4096] = b"\x01" * len(range(0, n, 4096))
        del block
    return time.perf_counter() - t0


def exe_flushes(exe, native):
    if native:
        return True  # the POSIX file layer fsyncs what it must
    with open(exe, "rb") as f:
        return b"FlushFileBuffers" in f.read()


# ---- one run

def run_tool(exe, data, choice, env, phases_file, timeout, native):
    """Runs the tool unattended in `data`; its exit code."""
    if native:
        env = dict(env, VENKOR_PHASE_TIMES=phases_file, VENKOR_PROGRAM_FILE=exe)
        command = [exe, f"/START{choice}"]
    else:
        env = dict(env, VENKOR_PHASE_TIMES=windows_path(phases_file))
        command = [windriver.WINE, exe, f"/START{choice}"]
    proc = subprocess.Popen(command, cwd=data, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        return proc.wait(timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return "timeout"


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def read_marks(path):
    """[(seconds, peak working set so far, text)]."""
    marks = []
    with open(path, "rb") as f:
        for line in f.read().split(b"\n"):
            if line:
                t, peak, text = line.split(b"\t", 2)
                marks.append((float(t), int(peak), text.decode("cp1250")))
    return marks


def phase_of(text, following):
    """The step the time between the mark `text` and the next one (whose
    text is `following`) belongs to."""
    if text == "search start":
        return "search"
    if text == "search end":
        return "window"
    if text.startswith("Pocetak rada") or text.startswith("Kodna stranica"):
        return "search"  # the first row's open and field-count probe follow
    if text.startswith("Radim novu") and "KGRUPA" in text.upper():
        return "KGRUPA"
    if text.startswith("Radim novu") or text.startswith("Backup "):
        return "backup"
    if text == "backup copied":
        return "backup" if following.startswith("Backup ") else "carry"
    if text.startswith("Kopirano zapisa"):
        return "KD_PB/KD_VB"
    if text.startswith("Radim index"):
        return "KGRUPA"
    if text.startswith("Pakiram"):
        return "pack"
    if text.startswith("Indeks ("):
        return "index " + os.path.basename(text.split(":", 1)[1].replace("\\", "/")).upper()
    return "other"


def phase_times(marks):
    """{phase: seconds} over the span from the search's start to the last
    log line, every gap between two marks given to the step of the first;
    {phase: the peak working set at its end}; and the whole span."""
    out, peaks = {}, {}
    for (t0, _, text), (t1, peak, following) in zip(marks, marks[1:]):
        name = phase_of(text, following)
        out[name] = out.get(name, 0.0) + (t1 - t0)
        peaks[name] = max(peaks.get(name, 0), peak)
    return out, peaks, marks[-1][0] - marks[0][0]


# ---- bytes each step reads and writes

def sizes_after(data):
    return {n.upper(): os.path.getsize(os.path.join(data, n)) for n in os.listdir(data)
            if os.path.isfile(os.path.join(data, n))}


def phase_bytes(before, after, header_bytes, index_names):
    """{phase: bytes to set it against} = (read + written) / 2."""
    old = before["KD.DBF"] + before["KD.DBT"]
    new_dbf, new_fpt = after["KD.DBF"], after.get("KD.FPT", 0)
    out = {
        "search": header_bytes / 2,
        "backup": old,
        "carry": (old + new_dbf + new_fpt) / 2,
        "KD_PB/KD_VB": (2 * new_dbf + after.get("KD_PB.NTX", 0) + after.get("KD_VB.NTX", 0)) / 2,
        # the carry leaves no deleted record: the pack reads the table, writes nothing
        "pack": new_dbf / 2,
    }
    for name in index_names:
        out["index " + name] = (new_dbf + after.get(name, 0)) / 2
    return out


# ---- result check

def check_result(data, live, choice):
    path = os.path.join(data, "KD.DBF")
    h = read_header(path)
    ok = len(h.fields) == 68 and h.count == live
    verdict = "as expected" if ok else f"WRONG: expected 68 fields and {live} records"
    print(f"  result: KD.DBF {len(h.fields)} fields, {h.count} records ({verdict})")
    proc, coll = ("EN", EN) if choice == "437" else ("HR852", HR852)
    table = read_table(path, only={"NAZIV", "BROJ", "POR_BR", "VAN_BR"})
    for name in harness.discover_indexes(path):
        p = os.path.join(data, name)
        expr = check_ntx(p, coll).expr
        keys, ks, _ = table_keys(table, expr, proc, choice)
        rep = check_ntx(p, coll, keys=keys, expect_key_size=ks, tie_by_recno=False)
        print(f"    {name}: {rep.summary()}")
        ok = ok and rep.ok
    return ok


# ---- one case

def print_log_tail(path, lines=12):
    """The last lines of the run's log, which say where a failed run stopped."""
    try:
        with open(path, "rb") as f:
            tail = f.read().decode("cp1250", "replace").splitlines()[-lines:]
    except OSError as e:
        print(f"    (no log: {e})")
        return
    for line in tail:
        print(f"    log: {line}")


def run_case(a, n, choice, scratch, env, sync, program):
    """The case's figures, printed; (ratio, {phase or "total": min seconds}), or None."""
    print(f"\n== {n} records, /START{choice}: {program}")
    pristine = pristine_data(n, choice, a.cache, scratch)
    names = data_files(pristine)
    before = {m.upper(): os.path.getsize(os.path.join(pristine, m)) for m in names}
    total_bytes = sum(before.values())
    live = n - len(range(97, n + 1, 97))  # make_bench marks every 97th record deleted
    print(f"  files: {', '.join(names)}: {total_bytes / 1e6:.1f} MB")

    case = os.path.join(scratch, f"run-{choice}-{n}")
    data, tool = os.path.join(case, "data"), os.path.join(case, "tool")
    rounds = []
    for r in range(1, a.rounds + 1):
        if os.path.exists(case):
            shutil.rmtree(case)
        os.makedirs(data)
        os.makedirs(tool)
        exe = os.path.join(tool, os.path.basename(program))
        shutil.copy2(program, exe)
        settle_disk()
        prime_s = prime_memory(int(a.prime * total_bytes))
        copy_s = copy_in(pristine, data, names, sync)
        settle_disk()
        prime_s += prime_memory(int(a.prime * total_bytes))
        phases_file = os.path.join(case, "phases.txt")
        rc = run_tool(exe, data, choice, env, phases_file, a.timeout, a.native)
        if rc != 0 or not os.path.exists(phases_file) or not os.path.exists(os.path.join(tool, "GOTOV.TXT")):
            print(f"  round {r}: run failed (exit {rc}, phase times "
                  f"{'present' if os.path.exists(phases_file) else 'missing'}, GOTOV.TXT "
                  f"{'present' if os.path.exists(os.path.join(tool, 'GOTOV.TXT')) else 'missing'})")
            print_log_tail(os.path.join(data, "Izlaz.log"))
            return None
        marks = read_marks(phases_file)
        peak = marks[-1][1]
        texts = [t for _, _, t in marks]
        if not any(t.startswith("Kopirano zapisa") for t in texts):
            print(f"  round {r}: the run carried nothing: no figures")
            return None
        phases, peaks, total = phase_times(marks)
        after = sizes_after(data)
        with open(os.path.join(data, "KD.DBF"), "rb") as f:
            head = f.read(12)
        header_bytes = int.from_bytes(head[8:10], "little") + 512  # table header and memo header
        index_names = [p.split(" ", 1)[1] for p in phases if p.startswith("index ")]
        rounds.append({"copy": copy_s, "phases": phases, "peaks": peaks, "total": total, "peak": peak,
                       "bytes": phase_bytes(before, after, header_bytes, index_names)})
        line = "  ".join(f"{k} {v:.3f}" for k, v in phases.items())
        primed = f" (memory primed in {prime_s:.1f} s)" if a.prime > 0 else ""
        print(f"  round {r}: copy {copy_s:.3f} s | run {total:.3f} s{primed}: {line}")
        if r == a.rounds and not a.no_check:
            if not check_result(data, live, choice):
                return None

    copy_min = min(x["copy"] for x in rounds)
    rate = copy_min / total_bytes
    copies = ", ".join(f"{x['copy']:.3f}" for x in rounds)
    print(f"  copy of the same files{' with sync' if sync else ''}: {copy_min:.3f} s (min of {copies}), "
          f"{total_bytes / copy_min / 1e6:.0f} MB/s")
    names_in_order = list(rounds[-1]["phases"])
    bytes_of = rounds[-1]["bytes"]
    print(f"  {'phase':24} {'seconds (min)':>13} {'MB moved':>9} {'copy of them':>12} {'ratio':>7} "
          f"{'peak MiB':>9}")
    for p in names_in_order:
        secs = min(x["phases"].get(p, 0.0) for x in rounds)
        peak_mib = max(x["peaks"].get(p, 0) for x in rounds) / 2**20
        moved = bytes_of.get(p)
        if moved is None:
            print(f"  {p:24} {secs:13.3f} {'':>9} {'':>12} {'':>7} {peak_mib:9.0f}")
            continue
        base = moved * rate
        print(f"  {p:24} {secs:13.3f} {moved / 1e6:9.3f} {base:12.5f} {secs / base:7.2f} {peak_mib:9.0f}")
    print("  (the search reads only table headers: its ratio shows the fixed cost of walking the folders)")
    total_min = min(x["total"] for x in rounds)
    ratio = total_min / copy_min
    peak = max((x["peak"] or 0) for x in rounds)
    totals = ", ".join(f"{x['total']:.3f}" for x in rounds)
    verdict = "within" if ratio <= TARGET else "over"
    print(f"  total run work: {total_min:.3f} s (min of {totals}); ratio to the copy {ratio:.2f} "
          f"(target {TARGET:.0f}: {verdict})")
    print(f"  peak working set: {peak / 2**20:.0f} MiB")
    if not a.keep:
        shutil.rmtree(case)
    mins = {p: min(x["phases"].get(p, 0.0) for x in rounds) for p in names_in_order}
    mins["total"] = total_min
    return ratio, mins


def run_cases(a, n, choice, scratch, env, sync):
    """One case for --exe, and first for --before when given; the ratio of --exe."""
    before = a.before and run_case(a, n, choice, scratch, env, sync, a.before)
    after = run_case(a, n, choice, scratch, env, sync, a.exe)
    if not a.before:
        return after and after[0]
    if before and after:
        print(f"\n  {n} records /START{choice}, before and after (seconds, min of the rounds):")
        print(f"  {'phase':24} {'before':>8} {'after':>8}")
        for p in list(after[1]) + [p for p in before[1] if p not in after[1]]:
            print(f"  {p:24} {before[1].get(p, 0.0):8.3f} {after[1].get(p, 0.0):8.3f}")
    return after and after[0]


def main():
    ap = argparse.ArgumentParser(description="migration benchmark")
    ap.add_argument("--exe", required=True, help="dorvest.exe of the x86-64 build (or dorvest_headless)")
    ap.add_argument("--before", help="an earlier build to run each case with too, for a side-by-side table")
    ap.add_argument("--native", action="store_true", help="--exe is a native dorvest_headless, run without Wine")
    ap.add_argument("--records", default="200000,1000000", help="comma-separated record counts")
    ap.add_argument("--choice", default="437,852", help="comma-separated start choices")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--sync", choices=["auto", "yes", "no"], default="auto",
                    help="sync the baseline copy: auto = when the exe flushes its files")
    ap.add_argument("--cache", help="folder for the generated data, kept for later runs")
    ap.add_argument("--dir", help="folder to make the bench's temporary folder in")
    ap.add_argument("--keep", action="store_true", help="leave the last round's folders")
    ap.add_argument("--no-check", action="store_true", help="skip the integrity walk of the result")
    ap.add_argument("--timeout", type=int, default=3600)
    ap.add_argument("--prime", type=float, default=2.5,
                    help="memory touched and let go before each run, as a multiple of the data's bytes "
                         "(0: none); see prime_memory")
    a = ap.parse_args()
    a.exe = os.path.abspath(a.exe)
    a.before = a.before and os.path.abspath(a.before)
    if a.cache:
        a.cache = os.path.abspath(a.cache)
        os.makedirs(a.cache, exist_ok=True)

    flushes = exe_flushes(a.exe, a.native)
    sync = flushes if a.sync == "auto" else a.sync == "yes"
    print(f"{'native' if a.native else 'under Wine'}; baseline: cp{' then sync' if sync else ''} "
          f"({'the exe flushes its files' if flushes else 'the exe does not flush'}; --sync {a.sync})")
    scratch = tempfile.mkdtemp(prefix="dorvest-bench-", dir=a.dir)
    ratios = []
    try:
        if a.native:
            for n in (int(x) for x in a.records.split(",")):
                for choice in a.choice.split(","):
                    ratios.append(((n, choice), run_cases(a, n, choice, scratch, dict(os.environ), sync)))
            return report(ratios)
        with windriver.display() as disp:
            env = dict(os.environ, WINEDEBUG="-all", LC_ALL="hr_HR.UTF-8", DISPLAY=disp,
                       WINEPREFIX=os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine-venkor-bench")))
            # Start the prefix's server first, so that its start-up is not timed.
            subprocess.run([windriver.WINE, "cmd", "/c", "exit"], env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
            try:
                for n in (int(x) for x in a.records.split(",")):
                    for choice in a.choice.split(","):
                        ratios.append(((n, choice), run_cases(a, n, choice, scratch, env, sync)))
            finally:
                subprocess.run([windriver.WINESERVER, "-k"], env=env, timeout=60)
    finally:
        if a.keep:
            print(f"kept {scratch}")
        else:
            shutil.rmtree(scratch, ignore_errors=True)
    return report(ratios)


def report(ratios):
    print("\nsummary (total run work / copy of the same files):")
    for (n, choice), r in ratios:
        print(f"  {n:>8} records /START{choice}: " + (f"{r:.2f}" if r is not None else "failed"))
    return 0 if all(r is not None for _, r in ratios) else 1


if __name__ == "__main__":
    sys.exit(main())
