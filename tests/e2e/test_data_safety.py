"""A carried value that its new field cannot take.

AGRUPA.DBF carries its third field by position into STOPA N 6,2; one record
holds 12345.67. The table engine must refuse it: the error box "Program
Error" (answered by the test), a non-zero exit, no completion marker. The
old records must survive twice over: in the backup tree and in the working
copy OLD_AGR.DBF left beside the partly filled new table. The table before
it (STANICA) is migrated, the one after it (RADN) is not touched.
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


class DataSafety(checks.MigrationChecks):
    @classmethod
    def setUpClass(cls):
        cls.session = windriver.Session("e2e-safety", windriver=OPTIONS.windriver)
        cls.addClassCleanup(cls.session.close)
        cls.run_ = run = harness.Run(cls.session, "safety")
        cls.addClassCleanup(run.cleanup)
        cls.stanica = gen_sample.make_table(run.data, "STANICA.DBF", "STANICA", 3, "852", 101)
        records = gen_sample.records_for("AGRUPA_WIDE", 5, "852", 102)
        records[2].values[2] = Decimal("12345.67")
        cls.agrupa = gen_sample.make_table(run.data, "AGRUPA.DBF", "AGRUPA_WIDE", 0, "852", 102,
                                           records=records)
        cls.radn = gen_sample.make_table(run.data, "RADN.DBF", "RADN", 3, "852", 103)
        cls.old_stanica = read_table(cls.stanica.path)
        run.start("/START852")
        cls.box_errors = []
        try:
            cls.error_box = run.answer_titled("Program Error", "OK", 150)
        except AssertionError as e:
            cls.box_errors.append(e)
        run.finish(240)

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
        work = harness.find_ci(run.data, "OLD_AGR.DBF")
        self.assertIsNotNone(work, "the working copy must stay beside the table")
        with open(work, "rb") as f:
            self.assertEqual(f.read(), run.before["AGRUPA.DBF"][0], "working copy holds the old table")
        self.assertEqual(len(read_header(self.agrupa.path).fields), 12, "the new table was begun")

    def test_tables_before_done_after_untouched(self):
        key, want = expect.carry("STANICA", self.old_stanica)
        self.assertNewTable(self.stanica.path, key, want)
        self.assertBackedUp(self.run_, self.stanica.path)
        self.assertUnchanged(self.run_, self.radn.path)
        self.assertFalse(os.path.exists(self.run_.backup_target(self.radn.path)[0]))


if __name__ == "__main__":
    harness.parse_options()
    unittest.main()
