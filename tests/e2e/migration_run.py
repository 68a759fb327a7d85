"""One unattended run of the tool over a generated sample folder, and the
checks every such run shares: exit and marker, the log row by row, every new
table field by field, every index walked, the partner-group table, the files
that must stay as they were, the backup tree, the working copies.

A test module mixes MigrationRun into a checks.MigrationChecks subclass and
sets the code-page choice, the text form and the sample variant.
"""

import os

import harness
from harness import OPTIONS, win
import expect
import gen_sample
import windriver
from xbase import read_table

KIND_ORDER = ["STANICA", "PRINTER", "KD", "JEDINICA", "KONTO", "AGRUPA", "RADN"]


class MigrationRun:
    """One unattended run shared by the tests of the class it is mixed into."""
    choice = "852"
    form = "852"
    variant = "main"
    existing_kgrupa = True
    label = "m852"

    @classmethod
    def setUpClass(cls):
        # Class cleanups run even when set-up fails half-way: no Wine process,
        # Xvfb or temp folder outlives the test.
        cls.session = windriver.Session("e2e-" + cls.label, windriver=OPTIONS.windriver)
        cls.addClassCleanup(cls.session.close)
        cls.run_ = harness.Run(cls.session, cls.label)
        cls.addClassCleanup(cls.run_.cleanup)
        cls.sample = gen_sample.make_sample(cls.run_.data, cls.form, cls.variant, cls.existing_kgrupa)
        cls.old = {t.path: read_table(t.path) for t in cls.sample.tables}
        cls.run_.start("/START" + cls.choice)
        cls.box_errors = []
        try:
            cls.answer_boxes()
        except AssertionError as e:  # noted; the test of that box reports it
            cls.box_errors.append(e)
        cls.run_.finish(300)

    @classmethod
    def answer_boxes(cls):
        """Answers the boxes that wait for the operator in this run."""

    # ---- helpers

    def converted(self):
        return [t for t in self.sample.tables if expect.converts(t.layout)]

    def kgrupa_existed(self, info):
        folder = os.path.dirname(info.path)
        return any(os.path.normcase(os.path.join(self.run_.data, rel)) ==
                   os.path.normcase(os.path.join(folder, "KGRUPA.DBF"))
                   for rel in self.run_.before)

    def special_row(self, info, got):
        """Rows whose details depend on a choice the tool makes; False when
        the row is an ordinary one."""
        return False

    # ---- the tests

    def test_run_ends_by_itself_with_marker(self):
        self.assertEqual(self.run_.exit_code, 0)
        self.assertGotov(self.run_)
        self.assertIsNone(harness.find_ci(self.run_.tool, "ErrorLog.htm"))
        self.assertIsNone(harness.find_ci(self.run_.data, "dorveststart.log"))

    def test_log_rows(self):
        run = self.run_
        self.assertLogFrame(run, self.choice)
        rows = self.rows_of_log(run, [t.path for t in self.sample.tables])
        by_win = {win(t.path): t for t in self.sample.tables}
        self.assertEqual({w for w, _ in rows}, set(by_win), "every listed table has its row")
        order = [by_win[w] for w, _ in rows]
        kinds = [KIND_ORDER.index(t.kind) for t in order]
        self.assertEqual(kinds, sorted(kinds), "tables in the order of the search passes")
        for i, a in enumerate(order):
            for b in order[i + 1:]:
                if a.kind == b.kind:
                    fa, fb = os.path.dirname(a.path), os.path.dirname(b.path)
                    self.assertFalse(fa.startswith(fb + os.sep), f"{b.path} listed before {a.path}")
        for w, got in rows:
            info = by_win[w]
            with self.subTest(table=os.path.relpath(info.path, run.data)):
                if self.special_row(info, got):
                    continue
                if not expect.converts(info.layout):
                    self.assertEqual(got, [expect.skip_line(info.layout, w)])
                    continue
                self.assertRow(got, self.expected_row(run, info, self.kgrupa_existed(info), self.choice))

    def test_new_tables_field_by_field(self):
        for info in self.converted():
            if info.note.startswith("stale"):
                continue
            with self.subTest(table=os.path.relpath(info.path, self.run_.data)):
                new_key, want = expect.carry(info.layout, self.old[info.path])
                # A later chart of accounts of a folder keeps its memo file.
                self.assertNewTable(info.path, new_key, want, memo_file_may_stay=info.kind == "KONTO")

    def test_rebuilt_and_new_indexes(self):
        for info in self.converted():
            if info.note.startswith("stale"):
                continue
            names = harness.discover_indexes(info.path)
            folder = os.path.dirname(info.path)
            if expect.makes_kgrupa(info.layout):
                for name, size in (("KD_PB.NTX", 13), ("KD_VB.NTX", 20)):
                    p = harness.find_ci(folder, name)
                    self.assertIsNotNone(p, f"{name} missing beside {info.path}")
                    with self.subTest(index=os.path.relpath(p, self.run_.data)):
                        self.assertIndexOfTable(p, info.path, self.choice, expr=name[:-4].replace(
                            "KD_PB", "POR_BR").replace("KD_VB", "VAN_BR"), key_size=size)
            elif info.kind == "KD":
                # The log layout gets no partner indexes (no plain KD shares these folders).
                self.assertIsNone(harness.find_ci(folder, "KD_PB.NTX"))
                self.assertIsNone(harness.find_ci(folder, "KD_VB.NTX"))
            for name in names:
                p = os.path.join(folder, name)
                if p in self.sample.extra_files or harness.index_owner(folder, name) != info.path:
                    continue  # an index of another table of the folder
                with self.subTest(index=os.path.relpath(p, self.run_.data)):
                    self.assertIndexOfTable(p, info.path, self.choice)

    def test_partner_group_table(self):
        for info in self.converted():
            folder = os.path.dirname(info.path)
            with self.subTest(folder=os.path.relpath(folder, self.run_.data)):
                if expect.makes_kgrupa(info.layout) and not self.kgrupa_existed(info):
                    self.assertEmptyKgrupa(folder)
                elif not self.kgrupa_existed(info) and info.kind == "KD":
                    self.assertIsNone(harness.find_ci(folder, "KGRUPA.DBF"))

    def test_files_left_alone(self):
        for p in self.sample.extra_files:
            with self.subTest(file=os.path.relpath(p, self.run_.data)):
                self.assertUnchanged(self.run_, p)
        for info in self.sample.tables:
            if not expect.converts(info.layout):
                with self.subTest(table=os.path.relpath(info.path, self.run_.data)):
                    self.assertUnchanged(self.run_, info.path)

    def test_backup_tree(self):
        run = self.run_
        want = set()
        for info in self.converted():
            with self.subTest(table=os.path.relpath(info.path, run.data)):
                self.assertBackedUp(run, info.path)
                want.add(run.backup_target(info.path)[0])
                if info.kind == "KD":
                    memo = info.path[:-3] + "dbt"
                    self.assertBackedUp(run, memo)
                    want.add(run.backup_target(memo)[0])
        got = set()
        for dirpath, _, files in os.walk(os.path.join(run.tool, "qoroib.bck")):
            got |= {os.path.join(dirpath, f) for f in files}
        self.assertEqual({os.path.normcase(p) for p in got}, {os.path.normcase(p) for p in want},
                         "the backup tree holds exactly the converted tables and the partner memo files")

    def test_working_copies_and_memo_files(self):
        run = self.run_
        texts = run.texts
        allowed = []
        folders = {}
        for info in self.converted():
            folders.setdefault(os.path.dirname(info.path), []).append(info)
        for folder, infos in folders.items():
            kontos = [i for i in infos if i.kind == "KONTO" and i.memo]
            for i in kontos:
                self.assertIn(f"Radim novu {win(i.path)}", texts, "chart of accounts not converted")
            kontos.sort(key=lambda i: texts.index(f"Radim novu {win(i.path)}"))
            with self.subTest(folder=os.path.relpath(folder, run.data)):
                okd = harness.find_ci(folder, "OLD_KON.DBT")
                if kontos:
                    self.assertIsNotNone(okd, "OLD_KON.DBT should keep the first chart's memo file")
                    allowed.append(okd)
                    first = os.path.relpath(kontos[0].memo, run.data)
                    with open(okd, "rb") as f:
                        self.assertEqual(f.read(), run.before[first][0],
                                         f"OLD_KON.DBT is not {first}")
                    self.assertIsNone(harness.find_ci(folder, os.path.basename(kontos[0].memo)))
                    for later in kontos[1:]:
                        self.assertUnchanged(run, later.memo)
                elif okd is not None and os.path.relpath(okd, run.data) in run.before:
                    allowed.append(okd)
                else:
                    self.assertIsNone(okd)
                for info in infos:
                    if info.kind == "KD":
                        self.assertIsNone(harness.find_ci(folder, os.path.basename(info.path)[:-3] + "DBT"),
                                          "the partner table's old memo file must be gone")
        allowed += [p for p in self.sample.extra_files if os.path.basename(p).upper().startswith("OLD_")]
        self.assertNoWorkingCopies(run.data, allowed)
