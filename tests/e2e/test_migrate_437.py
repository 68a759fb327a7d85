"""The whole job, unattended with /START437, then once more over its result.

One run over the "alt" sample with the Croatian letters in the 7-bit form:
the other old layout of each kind that has two (plain partner table with
TIP_1 C 1, the log layout with the misplaced TIP_1 C 40 name field, units
with the log-field tail), an empty table, a table whose records are all
deleted, a STANICA.DBF beside a stale working copy OLD_STAN.DBF (the table
must not be recreated), and a chart of accounts without an index of its own
beside KONTO1.DBF, whose KONTO1.NTX must stay an index of KONTO1. Indexes are
rebuilt under "EN": plain byte order, YU_INDEX keys mapped by AL_INDEX.

The last test starts the tool a second time over the migrated folder: it
must change nothing (it runs last: unittest orders the methods by name).
"""

import os
import unittest

import harness
from harness import win
import checks
from migration_run import MigrationRun
from xbase import read_table, read_header, al_index


class Migrate437(MigrationRun, checks.MigrationChecks):
    choice = "437"
    form = "7bit"
    variant = "alt"
    existing_kgrupa = False
    label = "m437"

    def special_row(self, info, got):
        p = win(info.path)
        if info.note.startswith("stale"):
            # The rename to OLD_STAN.DBF fails: backed up, never recreated;
            # what the tool logs then is its own choice.
            self.assertEqual(got[:2], [f"Radim novu {p}", self.backup_line(self.run_, info.path)])
            self.assertFalse([t for t in got if t.startswith("Kopirano zapisa")], got)
            return True
        if info.note == "no index of its own":
            # Discovery reaches KONTO1.NTX, which belongs to KONTO1.DBF; the
            # tool may pass it over. Everything else is as usual.
            lines, index_lines = self.expected_row(self.run_, info, False, self.choice)
            self.assertEqual(got[:len(lines)], lines)
            self.assertLessEqual(set(got[len(lines):]), index_lines)
            return True
        return False

    def test_stale_working_copy_stops_the_migration(self):
        stale = os.path.join(self.run_.data, "STARO")
        table, old = os.path.join(stale, "STANICA.DBF"), os.path.join(stale, "OLD_STAN.DBF")
        self.assertUnchanged(self.run_, old)
        with open(table, "rb") as f:
            data = f.read()
        before = self.run_.before[os.path.relpath(table, self.run_.data)][0]
        # The table keeps its old layout and every record (the update date may move).
        self.assertEqual(len(read_header(table).fields), 11)
        self.assertEqual(data[:1] + data[4:], before[:1] + before[4:])

    def test_other_tables_index_left_valid(self):
        f3 = os.path.join(self.run_.data, "FIRMA3")
        self.assertIndexOfTable(os.path.join(f3, "KONTO1.NTX"), os.path.join(f3, "KONTO1.DBF"), "437")

    def test_seven_bit_letters_and_al_index_keys(self):
        kd = read_table(os.path.join(self.run_.data, "KD.DBF"))
        names = b"".join(r.values[1] for r in kd.records)
        self.assertTrue(set(names) & set(b"@[\\]^`{|}~"), "7-bit Croatian letters carried")
        rep = self.assertIndexOfTable(harness.find_ci(self.run_.data, "KD_YU.NTX"),
                                      os.path.join(self.run_.data, "KD.DBF"), "437")
        by_rec = {r: k for k, r in rep.entries}
        self.assertEqual(by_rec[1], al_index(kd.records[0].values[1]))

    def test_name_field_repair_in_log_layout(self):
        path = os.path.join(self.run_.data, "FIRMA2", "KD.DBF")
        kd, old = read_table(path), self.old[path]
        self.assertEqual(len(kd.fields), 73)
        for new, was in zip(kd.records, old.live()):
            self.assertEqual(kd.value(new, "NAZIV1"), was.values[48])
            self.assertEqual(kd.value(new, "TIP_1"), b" ")
            self.assertEqual(kd.value(new, "LG_DATUM"), was.values[52])

    def test_zz_second_run_changes_nothing(self):
        run = self.run_
        first_log = run.log_bytes
        after_first = harness.snapshot(run.data)
        run.start("/START437")
        self.assertEqual(run.finish(300), 0)
        self.assertGotov(run)
        after_second = harness.snapshot(run.data)
        for name in ("Izlaz.log", "Izlaz.old"):
            after_first.pop(name, None)
            after_second.pop(name, None)
        def same(p):
            a, b = after_first[p], after_second.get(p)
            if b is None:
                return False
            # The table beside the stale working copy is still old and is
            # tried again: its bytes must stay, its time stamp may move.
            return a[0] == b[0] if p.startswith("STARO" + os.sep) else a == b
        changed = [p for p in after_first if not same(p)]
        self.assertFalse(changed, f"files changed by the second run: {changed}")
        self.assertEqual(set(after_second), set(after_first), "files appeared or vanished")
        with open(os.path.join(run.data, "Izlaz.old"), "rb") as f:
            self.assertEqual(f.read(), first_log, "the first run's log kept as Izlaz.old")
        self.assertLogFrame(run, "437")
        rows = self.rows_of_log(run, [t.path for t in self.sample.tables])
        for w, got in rows:
            info = next(t for t in self.sample.tables if win(t.path) == w)
            if info.note.startswith("stale"):
                continue  # still in its old layout: tried again, left alone again
            with self.subTest(table=w):
                self.assertEqual(len(got), 1, got)
                if info.layout == "AGRUPA_ARTICLES":
                    self.assertTrue(got[0].endswith("a ne osredn (preskoceno)."))
                else:
                    self.assertEqual(got, [f"Baza {w} je vec prebana."])


if __name__ == "__main__":
    harness.parse_options()
    unittest.main()
