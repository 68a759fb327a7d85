"""Carries that fail half-way.

AGRUPA.DBF carries its third field by position into STOPA N 6,2; one record
holds 12345.67. The table engine must refuse it: the error box "Program
Error" (answered by the test), a non-zero exit, no completion marker. The
old records must survive twice over: in the backup tree and in the table
itself, which stays at its path byte for byte, with no working copy and no
temporary file beside it. The table before it (STANICA) is migrated, the one
after it (RADN) is not touched.

R1\R2\KD.DBF's second record points at a memo block beyond the end of
KD.DBT: the same stop, the report names the memo file, and the partner table
and its memo file stay whole at their path.
"""

import os
import unittest
from decimal import Decimal

import harness
from harness import OPTIONS
import checks
import expect
import gen_sample
import windriver
from xbase import read_table, read_header


class StoppedRun:
    """One unattended run over a data folder that make_data fills, expected
    to stop on "Program Error" (answered)."""
    label = ""

    @classmethod
    def setUpClass(cls):
        cls.session = windriver.Session("e2e-" + cls.label, windriver=OPTIONS.windriver)
        cls.addClassCleanup(cls.session.close)
        cls.run_ = run = harness.Run(cls.session, cls.label)
        cls.addClassCleanup(run.cleanup)
        cls.make_data(run)
        run.start("/START852")
        cls.box_errors = []
        try:
            cls.error_box = run.answer_titled("Program Error", "OK", 150)
        except AssertionError as e:
            cls.box_errors.append(e)
        run.finish(240)


class DataSafety(StoppedRun, checks.MigrationChecks):
    label = "safety"

    @classmethod
    def make_data(cls, run):
        cls.stanica = gen_sample.make_table(run.data, "STANICA.DBF", "STANICA", 3, "852", 101)
        records = gen_sample.records_for("AGRUPA_WIDE", 5, "852", 102)
        records[2].values[2] = Decimal("12345.67")
        cls.agrupa = gen_sample.make_table(run.data, "AGRUPA.DBF", "AGRUPA_WIDE", 0, "852", 102,
                                           records=records)
        cls.radn = gen_sample.make_table(run.data, "RADN.DBF", "RADN", 3, "852", 103)
        cls.old_stanica = read_table(cls.stanica.path)

    def test_error_is_shown_and_the_run_stops(self):
        run = self.run_
        self.assertFalse(self.box_errors)
        self.assertNotEqual(run.exit_code, 0, "an engine error must not end as a success")
        self.assertIsNone(run.gotov())
        self.assertNotIn("Kraj rada", run.texts)
        self.assertIsNotNone(harness.find_ci(run.tool, "ErrorLog.htm"), "the error is recorded")
        agr = harness.win(self.agrupa.path)
        self.assertIn(f"Radim novu {agr}", run.texts)
        self.assertFalse([t for t in run.texts if t.startswith("Kopirano zapisa:")
                          and run.texts.index(t) > run.texts.index(f"Radim novu {agr}")])

    def test_old_records_kept_in_backup_and_working_copy(self):
        run = self.run_
        self.assertBackedUp(run, self.agrupa.path)
        self.assertUnchanged(run, self.agrupa.path)
        self.assertIsNone(harness.find_ci(run.data, "OLD_AGR.DBF"))
        self.assertEqual(len(read_header(self.agrupa.path).fields), 5, "the old table stays at its path")
        self.assertEqual([n for n in os.listdir(run.data) if n.upper().startswith("~TMP~")], [])

    def test_tables_before_done_after_untouched(self):
        key, want = expect.carry("STANICA", self.old_stanica)
        self.assertNewTable(self.stanica.path, key, want)
        self.assertBackedUp(self.run_, self.stanica.path)
        self.assertUnchanged(self.run_, self.radn.path)
        self.assertFalse(os.path.exists(self.run_.backup_target(self.radn.path)[0]))


class DamagedMemo(StoppedRun, checks.MigrationChecks):
    label = "memo"

    @classmethod
    def make_data(cls, run):
        folder = os.path.join(run.data, "R1", "R2")
        cls.kd = gen_sample.make_table(folder, "KD.DBF", "KD", 4, "852", 104)
        cls.point_second_memo_past_the_end(cls.kd.path)

    @staticmethod
    def point_second_memo_past_the_end(path):
        header = read_header(path)
        offset = 1
        for f in header.fields:
            if f.type == "M":
                break
            offset += f.length
        at = header.header_length + header.record_length + offset
        with open(path, "r+b") as f:
            f.seek(at)
            f.write(b"    999999")

    def test_report_names_the_memo_file_and_the_table_stays_whole(self):
        run = self.run_
        self.assertFalse(self.box_errors)
        self.assertIn("KD.DBT", self.error_box["text"].upper())
        self.assertNotEqual(run.exit_code, 0)
        self.assertIsNone(run.gotov())
        for rel in ("R1/R2/KD.DBF", "R1/R2/KD.DBT"):
            self.assertUnchanged(run, os.path.join(run.data, rel))
        folder = os.path.join(run.data, "R1", "R2")
        self.assertEqual(sorted(n.upper() for n in os.listdir(folder)), ["KD.DBF", "KD.DBT"])


if __name__ == "__main__":
    harness.parse_options()
    unittest.main()
