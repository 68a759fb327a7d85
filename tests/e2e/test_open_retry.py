"""Another process holds a table: the exclusive open retries until it may.

KD.DBF is held by another process (windriver hold) from before the start
until about ten seconds after the tool's first failed open of it, and the
memo file KD.DBT of a second partner table until a few seconds after its
first failed open: each failed open shows its three-second box (the first
one's stay is measured), logs "Ne mogu otvoriti bazu" with the path on a line
of its own, waits and tries again; then both tables are migrated as usual.
The holds end on what the log shows, not on a clock, so a slow machine only
makes the run longer.
"""

import os
import time
import unittest

import harness
from harness import OPTIONS, win
import checks
import expect
import gen_sample
import windriver
from xbase import read_table


class OpenRetry(checks.MigrationChecks):
    @classmethod
    def setUpClass(cls):
        cls.session = windriver.Session("e2e-retry", windriver=OPTIONS.windriver)
        cls.addClassCleanup(cls.session.close)
        cls.run_ = run = harness.Run(cls.session, "retry")
        cls.addClassCleanup(run.cleanup)
        cls.kd = gen_sample.make_table(run.data, "KD.DBF", "KD", 8, "852", 81, deleted={2},
                                       indexes=[("KD_NAZ.NTX", "UPPER(NAZIV)")])
        cls.kd2 = gen_sample.make_table(os.path.join(run.data, "ISPOSTAVA"), "KD.DBF", "KD", 5,
                                        "852", 82)
        cls.old = {t.path: read_table(t.path) for t in (cls.kd, cls.kd2)}
        holds = [cls.session.hold(cls.kd.path, 600), cls.session.hold(cls.kd2.memo, 600)]
        cls.first_retry_box = cls.session.watch_box("Ne mogu otvoriti bazu", 180000)
        run.start("/START852")
        try:
            for hold, path, extra in ((holds[0], cls.kd.path, 10), (holds[1], cls.kd2.path, 3)):
                cls.wait_for_retry(path, 180)
                time.sleep(extra)
                hold.kill()
                hold.wait()
        finally:
            for hold in holds:
                if hold.poll() is None:
                    hold.kill()
                    hold.wait()
        run.finish(300)

    @classmethod
    def wait_for_retry(cls, path, timeout_s):
        want = f"Ne mogu otvoriti bazu\r\n{win(path)}\t\r\n".encode("cp1250")
        log = os.path.join(cls.run_.data, "Izlaz.log")
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline and cls.run_.proc.poll() is None:
            if os.path.exists(log):
                with open(log, "rb") as f:
                    if want in f.read():
                        return
            time.sleep(0.2)

    def retries(self, path):
        return [t for t in self.run_.texts if t == f"Ne mogu otvoriti bazu\r\n{win(path)}"]

    def test_retries_then_success(self):
        run = self.run_
        self.assertEqual(run.exit_code, 0)
        self.assertGotov(run)
        self.assertLogFrame(run, "852")
        rows = dict(self.rows_of_log(run, [self.kd.path, self.kd2.path]))
        for info in (self.kd, self.kd2):
            with self.subTest(table=os.path.relpath(info.path, run.data)):
                got = rows[win(info.path)]
                tries = self.retries(info.path)
                # Held ten seconds past the first failure: three-second box plus
                # three-second wait per try gives at least two tries.
                self.assertGreaterEqual(len(tries), 2 if info is self.kd else 1, "retries logged")
                self.assertLessEqual(len(tries), 8)
                self.assertEqual(got[:len(tries)], tries, "retries come before the conversion")
                self.assertRow(got[len(tries):], self.expected_row(run, info, False, "852"))

    def test_retry_box_stays_three_seconds(self):
        box, stay = self.first_retry_box.result()
        self.assertEqual((box["title"], box["text"]), ("", f"Ne mogu otvoriti bazu\r\n{win(self.kd.path)}"))
        windriver.assert_box_stayed(stay, 3)

    def test_retry_entry_spans_two_lines(self):
        entry = (b" : Ne mogu otvoriti bazu\r\n" + win(self.kd.path).encode("cp1250") + b"\t\r\n")
        self.assertIn(entry, self.run_.log_bytes)

    def test_tables_migrated_after_the_wait(self):
        for info in (self.kd, self.kd2):
            with self.subTest(table=os.path.relpath(info.path, self.run_.data)):
                key, want = expect.carry(info.layout, self.old[info.path])
                self.assertNewTable(info.path, key, want)
                self.assertBackedUp(self.run_, info.path)
        self.assertIndexOfTable(os.path.join(self.run_.data, "KD_NAZ.NTX"), self.kd.path, "852")


if __name__ == "__main__":
    harness.parse_options()
    unittest.main()
