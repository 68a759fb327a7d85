"""Files the run replaces keep what they were marked as.

Wine keeps a file's hidden and system attributes in the extended attribute
user.DOSATTRIB (a hex number: 0x2 hidden, 0x4 system) and shows a file
without write rights as read-only; the tests mark the files that way.

A hidden index file (RADN_1.NTX) is rebuilt and stays hidden, with the keys
of the new table; its ordinary sibling RADN_2.NTX stays ordinary. A hidden
backup copy an earlier run left is replaced by the new copy and stays
hidden.

A read-only index file cannot be opened for its rebuild: the run stops with
the error report naming the file, the file stays byte for byte and
read-only, the old table is in the backup tree, and no temporary is left.
"""

import os
import stat
import unittest

import harness
from harness import OPTIONS
import checks
import expect
import gen_sample
import windriver
from test_data_safety import StoppedRun
from xbase import read_table

DOS = "user.DOSATTRIB"
HIDDEN = 0x2


def dos_attributes(path):
    """The DOS attributes Wine keeps for the file (0 when none)."""
    try:
        return int(os.getxattr(path, DOS).split(b"\0")[0], 16)
    except OSError:
        return 0


def hide(path):
    os.setxattr(path, DOS, b"0x2")


class HiddenFiles(checks.MigrationChecks):
    @classmethod
    def setUpClass(cls):
        cls.session = windriver.Session("e2e-hidden", windriver=OPTIONS.windriver)
        cls.addClassCleanup(cls.session.close)
        cls.run_ = run = harness.Run(cls.session, "hidden")
        cls.addClassCleanup(run.cleanup)
        cls.radn = gen_sample.make_table(run.data, "RADN.DBF", "RADN", 9, "852", 131, deleted={4},
                                         indexes=[("RADN_1.NTX", "JEDINICA+BROJ"), ("RADN_2.NTX", "BROJ")])
        cls.hidden_index = os.path.join(run.data, "RADN_1.NTX")
        cls.plain_index = os.path.join(run.data, "RADN_2.NTX")
        hide(cls.hidden_index)
        cls.backup, _ = run.backup_target(cls.radn.path)
        os.makedirs(os.path.dirname(cls.backup))
        with open(cls.backup, "wb") as f:
            f.write(b"an earlier backup")
        hide(cls.backup)
        cls.old = read_table(cls.radn.path)
        run.run("/START852", timeout_s=300)

    def test_run_completes(self):
        self.assertEqual(self.run_.exit_code, 0)
        self.assertGotov(self.run_)
        key, want = expect.carry(self.radn.layout, self.old)
        self.assertNewTable(self.radn.path, key, want)
        self.assertNoWorkingCopies(self.run_.data)

    def test_hidden_index_is_rebuilt_and_stays_hidden(self):
        self.assertIndexOfTable(self.hidden_index, self.radn.path, "852")
        self.assertTrue(dos_attributes(self.hidden_index) & HIDDEN, "RADN_1.NTX is no longer hidden")
        self.assertIndexOfTable(self.plain_index, self.radn.path, "852")
        self.assertEqual(dos_attributes(self.plain_index), 0, "RADN_2.NTX was ordinary")

    def test_hidden_backup_copy_is_replaced_and_stays_hidden(self):
        self.assertBackedUp(self.run_, self.radn.path)
        self.assertTrue(dos_attributes(self.backup) & HIDDEN, "the backup copy is no longer hidden")


class ReadOnlyIndex(StoppedRun, checks.MigrationChecks):
    label = "readonly"

    @classmethod
    def make_data(cls, run):
        cls.radn = gen_sample.make_table(run.data, "RADN.DBF", "RADN", 9, "852", 132, deleted={4},
                                         indexes=[("RADN_1.NTX", "JEDINICA+BROJ")])
        cls.index = os.path.join(run.data, "RADN_1.NTX")
        os.chmod(cls.index, 0o444)
        cls.addClassCleanup(os.chmod, cls.index, 0o644)
        cls.old = read_table(cls.radn.path)

    def test_error_names_the_index_and_the_run_stops(self):
        run = self.run_
        self.assertFalse(self.box_errors)
        self.assertIn("RADN_1.NTX", self.error_box["text"].upper())
        self.assertNotEqual(run.exit_code, 0)
        self.assertIsNone(run.gotov())
        self.assertNotIn("Kraj rada", run.texts)
        self.assertTrue(run.texts[-1].upper().endswith("RADN_1.NTX"), run.texts[-1])

    def test_nothing_is_lost(self):
        run = self.run_
        self.assertUnchanged(run, self.index)
        self.assertFalse(os.stat(self.index).st_mode & stat.S_IWUSR, "RADN_1.NTX is still read-only")
        self.assertBackedUp(run, self.radn.path)
        key, want = expect.carry(self.radn.layout, self.old)
        self.assertNewTable(self.radn.path, key, want)
        self.assertNoWorkingCopies(run.data)


if __name__ == "__main__":
    harness.parse_options()
    unittest.main()
