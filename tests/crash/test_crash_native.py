"""The tool's whole unattended run, built natively and run headless over the
POSIX file layer, stopped after every one of its file operations in turn;
after each stop what is on disk and what one more run leaves are checked as
crash_sweep.py says. The same sweep under Wine (tests/e2e/test_crash_stops.py)
takes a spread sample of the stops, since each Wine run waits in its boxes.
Every stop runs the configuration that ships, background threads and all;
the sweep also checks that its stops held one during the backup's memo copy
made ahead.

Usage: test_crash_native.py --exe PATH_TO_dorvest_headless [--jobs N] [--stops all|K]
"""

import argparse
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import crash_sweep  # noqa: E402
import gen_sample  # noqa: E402


def native_runner(exe):
    def run(data, tool, extra_env):
        env = dict(os.environ, VENKOR_PROGRAM_FILE=os.path.join(tool, "dorvest_headless"), **extra_env)
        env.pop("VENKOR_HEADLESS_BOX_LOG", None)
        # A stopped run ends without its exit handlers: nothing for the leak check to judge.
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        try:
            r = subprocess.run([exe, "/START852"], cwd=data, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=300)
        except subprocess.TimeoutExpired:
            return "timeout"
        return r.returncode
    return run


def make_tree(data):
    sample = gen_sample.make_sample(data, "852", "main", existing_kgrupa=False)
    return [os.path.relpath(t.path, data) for t in sample.tables]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--stops", default=os.environ.get("VENKOR_CRASH_STOPS", "all"))
    a = ap.parse_args()
    sweep = crash_sweep.Sweep(make_tree, native_runner(os.path.abspath(a.exe)), "crash-native")
    try:
        if sweep.operations < 100:
            print(f"FAIL: only {sweep.operations} file operations counted in a whole run")
            return 1
        stops = list(range(1, sweep.operations + 1)) if a.stops == "all" else sweep.spread(int(a.stops))
        print(f"{sweep.operations} file operations in the run; stopping after {len(stops)} of them")
        with ThreadPoolExecutor(a.jobs) as pool:
            results = list(pool.map(sweep.stop_at, stops))
        results.append(sweep.stop_until_held(set(stops)))
        results.append(sweep.missing_moments())
        failed = [r for r in results if r]
        for r in failed[:20]:
            for p in r[:10]:
                print(p)
        print(f"stops: {len(stops) - len(failed)} passed, {len(failed)} failed")
        return 1 if failed else 0
    finally:
        if not os.environ.get("VENKOR_KEEP"):
            sweep.cleanup()


if __name__ == "__main__":
    sys.exit(main())
