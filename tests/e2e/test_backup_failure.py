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
        return self.copy_error_of(run, kd.path[:-3] + "dbt", nl)

    def copy_error_of(self, run, path, nl="\r\n"):
        source = win(path)
        return Line(f"Greška u kopiranju{nl}Ulaz:{source}{nl}Izlaz:", Fold(win(run.tool)),
                    "\\qoroib.bck" + source[2:])

    def run_answering(self, run, answer):
        """Runs the tool, closes the copy error box and gives `answer` to the question."""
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

    def answer_question(self, run, answer):
        self.run_answering(run, answer)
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

    def test_no_to_the_tables_copy_leaves_the_memo_files_backup_as_it_was(self):
        # The memo file is copied beside the table; a No to the table's
        # failed copy must leave the memo file's backup as the last run left it.
        run = harness.Run(self.session, "bkfirst")
        self.addCleanup(run.cleanup)
        kd = gen_sample.make_table(run.data, "KD.DBF", "KD", 300, "852", 93, deleted={5})
        self.assertIsNotNone(kd.memo)
        table_target, _ = run.backup_target(kd.path)
        memo_target, _ = run.backup_target(kd.path[:-3] + "dbt")
        os.makedirs(os.path.dirname(table_target), exist_ok=True)
        with open(table_target, "wb") as f:
            f.write(b"an earlier backup, read-only")
        os.chmod(table_target, 0o444)
        self.addCleanup(os.chmod, table_target, 0o644)
        with open(memo_target, "wb") as f:
            f.write(b"an earlier memo backup")
        self.run_answering(run, "No")
        self.assertEqual(run.boxes[0]["text"].replace("\r\n", "\n"), self.copy_error_of(run, kd.path, "\n"))
        self.assertEqual(run.exit_code, 0)
        self.assertIsNone(run.gotov(), "no completion marker after No")
        self.assertEqual(run.texts[-1], self.copy_error_of(run, kd.path))
        self.assertFalse(any(t.startswith("Backup ") and t.lower().endswith(".dbt") for t in run.texts),
                         "the memo file's turn never came")
        with open(memo_target, "rb") as f:
            self.assertEqual(f.read(), b"an earlier memo backup")
        folder = os.path.dirname(memo_target)
        self.assertEqual([n for n in os.listdir(folder) if n.upper().startswith("~TMP~")], [],
                         "the memo file's copy left no temporary")
        for rel in run.before:
            with self.subTest(file=rel):
                self.assertUnchanged(run, os.path.join(run.data, rel))


if __name__ == "__main__":
    harness.parse_options()
    unittest.main()
