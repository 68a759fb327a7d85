#!/usr/bin/env python3
"""Benchmark of the migration run: one unattended run of dorvest.exe under
Wine over a data folder whose KD.DBF holds 200,000 partners with memo texts
and three NTX indexes, pack and reindex on (the defaults).

Figures printed:
  copy    the time to copy the same files (KD.DBF, KD.DBT, the three NTX
          files), measured in the same run just before the tool runs (the
          middle of three copies);
  run     the run's own time, without its fixed message-box waits (the 5 s
          search notice lies before it, the 5 s end box after it): from the
          moment Izlaz.log appears (its first line, "Pocetak rada.") to the
          moment GOTOV.TXT appears (written after "Kraj rada"), polled every
          5 ms; also the same span by the log's own stamps (one-second
          steps), and the wall time of the whole process;
  ratio   run / copy, against the target of 5.

  bench_migrate.py --exe PATH [--records N] [--keep] [--no-check]
"""

import argparse
import datetime
import os
import re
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
from xbase import read_header, read_table, check_ntx, HR852  # noqa: E402
from xbase.ntx import table_keys  # noqa: E402

TARGET = 5.0


def copy_files(src, dst, names):
    os.makedirs(dst, exist_ok=True)
    t0 = time.perf_counter()
    for n in names:
        shutil.copyfile(os.path.join(src, n), os.path.join(dst, n))
    return time.perf_counter() - t0


def watch_run(proc, data, tool, timeout_s):
    """Seconds from the run's first log line (Izlaz.log appears: the notice
    and the search are over) to the completion marker's appearance (the end
    box comes after it); None when either was not seen."""
    log = os.path.join(data, "Izlaz.log")
    done = os.path.join(tool, "GOTOV.TXT")
    deadline = time.perf_counter() + timeout_s
    start = None
    while time.perf_counter() < deadline and proc.poll() is None:
        if start is None and os.path.exists(log):
            start = time.perf_counter()
        if start is not None and os.path.exists(done):
            return time.perf_counter() - start
        time.sleep(0.005)
    return None


def log_seconds(log_path):
    """Seconds from "Pocetak rada." to "Kraj rada" by the log's stamps."""
    with open(log_path, "rb") as f:
        entries = harness.parse_log(f.read())
    start = next(t for t, text in entries if text == "Pocetak rada.")
    end = next(t for t, text in entries if text == "Kraj rada")
    span = (end - start).total_seconds()
    return span + 86400 if span < 0 else span, entries


def main():
    ap = argparse.ArgumentParser(description="migration benchmark")
    ap.add_argument("--exe", required=True, help="dorvest.exe of the x86-64 build")
    ap.add_argument("--records", type=int, default=200_000)
    ap.add_argument("--keep", action="store_true", help="leave the temp folder")
    ap.add_argument("--no-check", action="store_true", help="skip the integrity walk of the result")
    ap.add_argument("--timeout", type=int, default=3600)
    a = ap.parse_args()

    root = tempfile.mkdtemp(prefix="dorvest-bench-")
    data, tool = os.path.join(root, "data"), os.path.join(root, "tool")
    os.makedirs(data)
    os.makedirs(tool)
    exe = os.path.join(tool, "dorvest.exe")
    shutil.copy2(a.exe, exe)
    try:
        t0 = time.perf_counter()
        sample = gen_sample.make_bench(data, a.records)
        info = sample.tables[0]
        gen_s = time.perf_counter() - t0
        names = sorted(os.listdir(data))
        size = sum(os.path.getsize(os.path.join(data, n)) for n in names)
        print(f"data: {a.records} partners ({info.live} live), {len(names)} files, "
              f"{size / 1e6:.1f} MB ({', '.join(names)}); generated in {gen_s:.1f} s")

        # The copy's time varies with the page cache's write-back: take the
        # middle of three.
        copies = []
        for _ in range(3):
            copies.append(copy_files(data, os.path.join(root, "copy"), names))
            shutil.rmtree(os.path.join(root, "copy"))
        copy_s = sorted(copies)[1]

        with windriver.display() as disp:
            env = dict(os.environ, WINEDEBUG="-all", LC_ALL="hr_HR.UTF-8", DISPLAY=disp,
                       WINEPREFIX=os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine-venkor-bench")))
            # Start the prefix's server first, so that its start-up is not timed.
            subprocess.run([windriver.WINE, "cmd", "/c", "exit"], env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
            w0 = time.perf_counter()
            proc = subprocess.Popen([windriver.WINE, exe, "/START852"], cwd=data, env=env,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            span = watch_run(proc, data, tool, a.timeout)
            try:
                rc = proc.wait(max(a.timeout - (time.perf_counter() - w0), 1))
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
                rc = "timeout"
            wall_s = time.perf_counter() - w0
            subprocess.run([windriver.WINESERVER, "-k"], env=env, timeout=60)

        log = os.path.join(data, "Izlaz.log")
        if rc != 0 or not os.path.exists(log):
            print(f"run failed: exit {rc}, log {'present' if os.path.exists(log) else 'missing'}")
            return 1
        run_s, entries = log_seconds(log)
        if f"Radim novu {harness.win(info.path)}" not in [t for _, t in entries]:
            print("the run converted nothing: no figures")
            return 1
        step = re.compile(r"(Radim|Backup|Kopirano|Pakiram|Reindeks|Indeks)")
        steps = [(t, text) for t, text in entries if step.match(text)]
        for t, text in steps:
            print(f"  {t:%H:%M:%S}  {text}")

        print(f"copy of the same files: {copy_s:.3f} s (middle of {', '.join(f'{c:.3f}' for c in copies)})")
        watched = f"{span:.2f} s" if span is not None else "not seen"
        print(f"run without its fixed waits: {watched} (Izlaz.log appears -> GOTOV.TXT appears); "
              f"by the log {run_s:.0f} s (1 s steps); process wall time {wall_s:.1f} s")
        measured = span if span is not None else run_s
        ratio = measured / copy_s if copy_s > 0 else float("inf")
        print(f"ratio run/copy: {ratio:.1f} (target {TARGET:.0f}: "
              f"{'within' if ratio <= TARGET else 'over'})")

        if not a.no_check:
            h = read_header(info.path)
            ok = len(h.fields) == 68 and h.count == info.live
            print(f"result: KD.DBF {len(h.fields)} fields, {h.count} records "
                  f"({'as expected' if ok else f'WRONG: expected 68 fields and {info.live} records'})")
            table = read_table(info.path, only={"NAZIV", "BROJ", "POR_BR", "VAN_BR"})
            for name in harness.discover_indexes(info.path):
                p = os.path.join(data, name)
                expr = check_ntx(p, HR852).expr
                keys, ks, _ = table_keys(table, expr, "HR852", "852")
                rep = check_ntx(p, HR852, keys=keys, expect_key_size=ks, tie_by_recno=False)
                print(f"  {name}: {rep.summary()}")
                ok = ok and rep.ok
            return 0 if ok else 1
        return 0
    finally:
        if a.keep:
            print(f"kept {root}")
        else:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
