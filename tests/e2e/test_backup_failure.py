"""A failed backup: the copy error box, then the question whether to go on.

KD.DBF in its log layout without any memo field has no KD.dbt, so the copy
of the memo file fails. Yes: "Nastavak rada bez backupa" and the migration
goes on (the next table too). No: the program ends at once with exit code 0,
no completion marker, every table as it was, the log ending with the three
physical lines of the copy error.
"""

import os
import unittest

import harness
from harness import OPTIONS, win
import checks
from checks import Line, Fold
import expect
import gen_sample
import windriver
from xbase import read_table


class BackupFailure(checks.MigrationChecks):
    @classmethod
    def setUpClass(cls):
        cls.session = windriver.Session("e2e-backup", windriver=OPTIONS.windriver)
        cls.addClassCleanup(cls.session.close)

    def prepare(self, label):
        run = harness.Run(self.session, label)
        self.addCleanup(run.cleanup)
        kd = gen_sample.make_table(run.data, "KD.DBF", "KD_LOG_NOMEMO", 6, "852", 91, deleted={3},
                                   indexes=[("KD.NTX", "BROJ")])
        jed = gen_sample.make_table(run.data, "JEDINICA.DBF", "JEDINICA", 4, "852", 92)
        self.assertIsNone(kd.memo)
        return run, kd, jed

    def copy_error(self, run, kd, nl="\r\n"):
        memo = win(kd.path[:-3] + "dbt")
        return Line(f"Greška u kopiranju{nl}Ulaz:{memo}{nl}Izlaz:", Fold(win(run.tool)),
                    "\\qoroib.bck" + memo[2:])

    def answer_question(self, run, answer):
        run.start("/START852")
        errors = []
        # Bounded so that both runs of this script stay inside its CTest time
        # limit even when no box ever comes.
        for text, button, wait_s in (("kopiranju", "OK", 90), ("bez backupa", answer, 30)):
            try:
                run.answer(text, button, wait_s)
            except AssertionError as e:
                errors.append(e)
        run.finish(180)
        self.assertFalse(errors)
        box, question = run.boxes
        self.assertEqual(box["text"].replace("\r\n", "\n"), self.copy_error(run, self.kd, "\n"))
        self.assertEqual(box["title"], "")
        self.assertEqual(question["text"], "Želiš li nastaviti bez backupa?")
        self.assertEqual(set(question["buttons"].split(",")), {"Yes", "No"})

    def test_yes_goes_on_without_backup(self):
        run, self.kd, jed = self.prepare("bkyes")
        old = read_table(self.kd.path), read_table(jed.path)
        self.answer_question(run, "Yes")
        self.assertEqual(run.exit_code, 0)
        self.assertGotov(run)
        self.assertLogFrame(run, "852")
        rows = dict(self.rows_of_log(run, [self.kd.path, jed.path]))
        lines, index_lines = self.expected_row(run, self.kd, False, "852")
        want = lines[:3] + [self.copy_error(run, self.kd), "Nastavak rada bez backupa"] + lines[3:]
        self.assertRow(rows[win(self.kd.path)], (want, index_lines))
        self.assertRow(rows[win(jed.path)], self.expected_row(run, jed, False, "852"))
        key, records = expect.carry(self.kd.layout, old[0])
        self.assertNewTable(self.kd.path, key, records)
        key, records = expect.carry(jed.layout, old[1])
        self.assertNewTable(jed.path, key, records)
        self.assertBackedUp(run, self.kd.path)
        self.assertFalse(os.path.exists(run.backup_target(self.kd.path[:-3] + "dbt")[0]),
                         "a missing source leaves no backup file")
        self.assertIndexOfTable(os.path.join(run.data, "KD.NTX"), self.kd.path, "852")

    def test_no_ends_the_program_and_changes_nothing(self):
        run, self.kd, jed = self.prepare("bkno")
        self.answer_question(run, "No")
        self.assertEqual(run.exit_code, 0)
        self.assertIsNone(run.gotov(), "no completion marker after No")
        for rel in run.before:
            with self.subTest(file=rel):
                self.assertUnchanged(run, os.path.join(run.data, rel))
        self.assertEqual(run.texts[-1], self.copy_error(run, self.kd))
        self.assertNotIn("Kraj rada", run.texts)
        tail = ("Izlaz:" + run.backup_target(self.kd.path[:-3] + "dbt")[1] + "\t\r\n").encode("cp1250")
        self.assertEqual(run.log_bytes[-len(tail):].lower(), tail.lower())
        self.assertEqual(run.log_bytes.count(b"\r\n", run.log_bytes.rfind(b" : Gre")), 3,
                         "the copy error spans three physical lines")
        self.assertNoWorkingCopies(run.data)


if __name__ == "__main__":
    harness.parse_options()
    unittest.main()
