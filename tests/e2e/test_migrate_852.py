"""The whole job, unattended with /START852, over a folder of every kind.

One run over the "main" sample in code page 852: every kind in both old
layouts, deleted records, empty tables, a table whose records are all
deleted, Croatian letters, lower-case file names, two charts of accounts with
memo files in one folder, an already migrated table, a three-field
AGRUPA.DBF, and a KGRUPA.DBF already present, whose box the test answers.
The exe lies in another folder than the data. Then the bytes it left are
checked: new tables field by field, indexes walked by the independent
reader under the Croatian order, the log row by row, the backup tree, the
completion marker, the working copies.
"""

import os
import unittest

import harness
from harness import win
import checks
from migration_run import MigrationRun
from xbase import read_table


class Migrate852(MigrationRun, checks.MigrationChecks):
    @classmethod
    def answer_boxes(cls):
        # The KGRUPA.DBF beside the lower-case partner table: its box waits.
        cls.kgrupa_box = cls.run_.answer("postoji!", "OK", 150)

    def test_existing_partner_group_box(self):
        self.assertFalse(self.box_errors)
        low = os.path.join(self.run_.data, "podruznica")
        box = self.kgrupa_box
        self.assertEqual(box["title"], "")
        want = f"Baza\r\n{harness.upper_ascii(win(low))}\\KGRUPA.DBF\r\nveć postoji!"
        # The folder may be upper-cased (a to z) or kept as given.
        self.assertEqual(box["text"].replace("\r\n", "\n").lower(), want.replace("\r\n", "\n").lower())

    def test_croatian_letters_carried_byte_for_byte(self):
        kd = read_table(os.path.join(self.run_.data, "KD.DBF"))
        names = b"".join(r.values[1] for r in kd.records)
        self.assertTrue(set(names) & {0xAC, 0x9F, 0x8F, 0x86, 0xD1, 0xD0, 0xE6, 0xE7, 0xA6, 0xA7})
        memos = b"".join(r.values[33] for r in kd.records)
        self.assertIn("Đakovo".encode("cp852"), memos)

    def test_name_field_repair(self):
        kd = read_table(os.path.join(self.run_.data, "KD.DBF"))
        old = self.old[os.path.join(self.run_.data, "KD.DBF")]
        for new, was in zip(kd.records, old.live()):
            self.assertEqual(kd.value(new, "NAZIV1"), was.values[48])
            self.assertEqual(kd.value(new, "TIP_1"), b" ")


if __name__ == "__main__":
    harness.parse_options()
    unittest.main()
