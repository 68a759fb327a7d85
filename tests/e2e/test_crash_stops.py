"""The real exe under Wine stopped at file operations spread over a whole
unattended run of the standard sample (every kind, memo files, indexes, the
partner-group table, the backup tree), each stop followed by one more run:
see crash_sweep.py for what must hold after each.

Every run under Wine spends about ten seconds in its two timed boxes, so
this test stops at a spread sample of the run's operations, on several Wine
sessions at once; the native sweep stops at every one. VENKOR_CRASH_STOPS
sets the number of stops (default 12; "all" for every operation). Either
sweep adds stops at the backup's copy made ahead until one falls during it.
"""

import os
import shutil
import sys
import threading
import unittest
from concurrent.futures import ThreadPoolExecutor

import harness
from harness import OPTIONS
import crash_sweep
import gen_sample
import windriver

SESSIONS = 3


class WineRunner:
    """Runs the exe unattended in one Wine session; one session runs one
    program at a time, so each worker thread has its own."""

    def __init__(self):
        self._local = threading.local()
        self._sessions = []
        self._lock = threading.Lock()

    def session(self):
        s = getattr(self._local, "session", None)
        if s is None:
            with self._lock:
                s = windriver.Session(f"e2e-crash{len(self._sessions)}", windriver=OPTIONS.windriver)
                self._sessions.append(s)
            self._local.session = s
        return s

    def __call__(self, data, tool, extra_env):
        s = self.session()
        exe = os.path.join(tool, "dorvest.exe")
        if not os.path.exists(exe):
            shutil.copy2(OPTIONS.exe, exe)
        saved = dict(s.env)
        s.env.update(extra_env)
        try:
            proc = s.start(exe, "/START852", cwd=data)
        finally:
            s.env = saved
        return s.wait_exit(proc, 300)

    def close(self):
        for s in self._sessions:
            s.close()


class CrashStops(unittest.TestCase):
    def test_every_stop_leaves_old_or_new_and_a_rerun_finishes(self):
        runner = WineRunner()
        self.addCleanup(runner.close)

        def make_tree(data):
            sample = gen_sample.make_sample(data, "852", "main", existing_kgrupa=False)
            return [os.path.relpath(t.path, data) for t in sample.tables]

        sweep = crash_sweep.Sweep(make_tree, runner, "crash")
        self.addCleanup(sweep.cleanup)
        self.assertGreater(sweep.operations, 100, "the file layer counted too few operations")
        wanted = os.environ.get("VENKOR_CRASH_STOPS", "12")
        stops = list(range(1, sweep.operations + 1)) if wanted == "all" else sweep.spread(int(wanted))
        print(f"{sweep.operations} operations in the run; stopping at {stops}", file=sys.stderr)
        with ThreadPoolExecutor(SESSIONS) as pool:
            results = list(pool.map(sweep.stop_at, stops))
        problems = [p for r in results for p in r]
        # The spread sample holds a stop during the backup's copy made ahead.
        problems += sweep.stop_until_held(set(stops))
        problems += sweep.missing_moments()
        self.assertEqual(problems, [], "\n".join(problems[:40]))


if __name__ == "__main__":
    harness.parse_options()
    unittest.main()
