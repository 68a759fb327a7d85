"""Checks shared by the end-to-end tests: the bytes of a new table, of its
memo file and indexes, the backup tree, the log rows, the completion marker.
Each fails with a message that names the file and what differs."""

import datetime
import os
import re
import unittest

from xbase import Field, read_table, check_ntx, EN, HR852
from xbase.ntx import table_keys
import expect
import harness
import layouts

FPT_HEADER_TAIL = (bytes.fromhex("00000040") + b"Tessmar\x00" + bytes(496)
                   + b"FlexFile3\x03\x00" + bytes(501))  # bytes 4..1023


class Line:
    """An expected log text made of pieces: plain pieces must match exactly,
    Fold pieces without regard to letter case. The tool's own folder and a
    table's folder may be upper-cased (a to z) or kept as given; the rest of
    a line is exact."""

    def __init__(self, *pieces):
        self.pieces = pieces
        self.text = "".join(str(p) for p in pieces)

    def matches(self, got):
        pos = 0
        for p in self.pieces:
            part = got[pos:pos + len(p)]
            if (part.lower() != p.lower()) if isinstance(p, Fold) else (part != p):
                return False
            pos += len(p)
        return pos == len(got)

    def __eq__(self, other):
        return self.matches(other) if isinstance(other, str) else NotImplemented

    def __repr__(self):
        return repr(self.text)


class Fold(str):
    pass


class MigrationChecks(unittest.TestCase):
    maxDiff = 4000

    # ---- new tables

    def assertNewTable(self, path, new_key, expected, today=None, memo_file_may_stay=False):
        """Header, descriptors, every record field by field, the end byte,
        and the FPT memo file for a layout with a memo field."""
        self.assertIsNotNone(path, f"new {new_key} table missing")
        layout = [Field(*f) for f in layouts.NEW[new_key]]
        memo = layouts.has_memo(layouts.NEW[new_key])
        rl, hl = layouts.LENGTHS[new_key]
        with open(path, "rb") as f:
            data = f.read()
        where = f"{path} ({new_key})"
        self.assertGreaterEqual(len(data), 32, where)
        self.assertEqual(data[0], 0xF5 if memo else 0x03, f"{where}: version byte")
        stamp = datetime.date(1900 + data[1], data[2], data[3])
        today = today or datetime.date.today()
        self.assertLessEqual(abs((stamp - today).days), 1, f"{where}: update date {stamp}")
        self.assertEqual(int.from_bytes(data[4:8], "little"), len(expected), f"{where}: record count")
        self.assertEqual(int.from_bytes(data[8:10], "little"), hl, f"{where}: header length")
        self.assertEqual(int.from_bytes(data[10:12], "little"), rl, f"{where}: record length")
        self.assertEqual(data[12:32], bytes(20), f"{where}: header bytes 12..31")
        for i, fd in enumerate(layout):
            got = data[32 + 32 * i:64 + 32 * i]
            self.assertEqual(got, fd.descriptor(), f"{where}: descriptor {i + 1} ({fd.name})")
        end = 32 + 32 * len(layout)
        self.assertEqual(data[end:end + 2], b"\r\x00", f"{where}: descriptor terminator")
        self.assertEqual(len(data), hl + rl * len(expected) + 1, f"{where}: file size")
        self.assertEqual(data[-1], 0x1A, f"{where}: end-of-file byte")
        table = read_table(path)
        if memo:
            self.assertFptHeader(table.memo_path)
        elif not memo_file_may_stay:
            for ext in (".DBT", ".FPT"):
                self.assertIsNone(harness.find_ci(os.path.dirname(path),
                                                  os.path.basename(path)[:-4] + ext),
                                  f"{where}: a memo file beside a table without memo field")
        problems = []
        for n, (rec, want) in enumerate(zip(table.records, expected), 1):
            if rec.deleted:
                problems.append(f"record {n} marked deleted")
            for fd, value in zip(layout, rec.values):
                raw = table.raw_field(rec, fd.name)
                if fd.type == "M":
                    ok = value == want[fd.name] and (raw.strip() == b"") == (want[fd.name] == b"")
                    if ok and raw.strip():
                        ok = raw == raw.strip().rjust(10) and raw.strip().isdigit()
                    got = (raw, value[:40])
                else:
                    ok = raw == want[fd.name]
                    got = raw
                if not ok:
                    problems.append(f"record {n} {fd.name}: {got!r}, expected {want[fd.name][:60]!r}")
        if problems:
            self.fail(f"{where}: {len(problems)} difference(s):\n  " + "\n  ".join(problems[:15]))
        return table

    def assertFptHeader(self, memo_path):
        self.assertIsNotNone(memo_path, "FPT memo file missing")
        self.assertTrue(memo_path.lower().endswith(".fpt"), memo_path)
        with open(memo_path, "rb") as f:
            head = f.read()
        self.assertGreaterEqual(len(head), 1024, f"{memo_path}: header")
        self.assertEqual(head[4:1024], FPT_HEADER_TAIL, f"{memo_path}: header bytes 4..1023")
        next_free = int.from_bytes(head[0:4], "big")
        self.assertGreaterEqual(next_free, 16, f"{memo_path}: next free block")
        self.assertGreaterEqual(next_free * 64, len(head) - 63, f"{memo_path}: next free block "
                                f"{next_free} below the memo data")

    def assertEmptyKgrupa(self, folder):
        p = harness.find_ci(folder, "KGRUPA.DBF")
        self.assertIsNotNone(p, f"no KGRUPA.DBF in {folder}")
        self.assertNewTable(p, "KGRUPA", [])
        fpt = harness.find_ci(folder, "KGRUPA.FPT")
        with open(fpt, "rb") as f:
            self.assertEqual(int.from_bytes(f.read(4), "big"), 16, f"{fpt}: next free block")
        ntx = harness.find_ci(folder, "KGRUPA.NTX")
        self.assertIsNotNone(ntx, f"no KGRUPA.NTX in {folder}")
        rep = check_ntx(ntx, EN, recnos=set(), expect_expr="BROJ", expect_key_size=10)
        self.assertTrue(rep.ok, rep.summary())

    # ---- indexes

    def assertIndexOfTable(self, ntx_path, table_path, choice, expr=None, key_size=None):
        """The index holds every record of the table once, with the key its
        stored expression gives under the run's code page, in that code
        page's order (byte order for "437", Croatian order for "852")."""
        proc, coll = ("EN", EN) if choice == "437" else ("HR852", HR852)
        table = read_table(table_path)
        rep0 = check_ntx(ntx_path, coll)
        self.assertTrue(rep0.expr, rep0.summary())
        keys, size, _ = table_keys(table, rep0.expr, proc, choice)
        rep = check_ntx(ntx_path, coll, keys=keys, expect_expr=expr,
                        expect_key_size=key_size if key_size is not None else size,
                        tie_by_recno=False)
        self.assertTrue(rep.ok, f"{ntx_path}: {rep.summary()}")
        return rep

    # ---- files left unchanged, backups

    def assertUnchanged(self, run, path):
        rel = os.path.relpath(path, run.data)
        data, mtime = run.before[rel]
        with open(path, "rb") as f:
            self.assertEqual(f.read(), data, f"{rel} changed")
        self.assertEqual(os.stat(path).st_mtime, mtime, f"{rel}: time stamp changed")

    def assertBackedUp(self, run, path):
        """The copy below qoroib.bck is identical to the file before the run
        and carries its time stamp. path: the source as the tool names it
        (KD.dbt for the memo file of KD.DBF, whatever its case on disk)."""
        target, _ = run.backup_target(path)
        rel = harness.before_rel(run, path)
        self.assertIsNotNone(rel, f"{path} did not exist before the run")
        self.assertTrue(os.path.isfile(target), f"no backup of {rel} at {target}")
        data, mtime = run.before[rel]
        with open(target, "rb") as f:
            self.assertEqual(f.read(), data, f"backup of {rel} differs from the original")
        self.assertLess(abs(os.stat(target).st_mtime - mtime), 1e-3,
                        f"backup of {rel}: time stamp {os.stat(target).st_mtime}, source {mtime}")

    def assertGotov(self, run):
        g = run.gotov()
        self.assertIsNotNone(g, "no GOTOV.TXT in the tool's folder")
        self.assertEqual(len(g), 19, repr(g))
        self.assertRegex(g, rb"\A\d\d\.\d\d\.\d\d\r\n\d\d:\d\d:\d\d\x1a\Z")
        datetime.datetime.strptime(g[:8].decode(), "%d.%m.%y")
        datetime.datetime.strptime(g[10:18].decode(), "%H:%M:%S")

    def assertNoWorkingCopies(self, root, allowed=()):
        """No OLD_* file anywhere below root but the given ones, and no
        temporary (~TMP~*: a staged file, or an old file still held)."""
        left = []
        allowed = {os.path.normcase(a) for a in allowed}
        for dirpath, _, files in os.walk(root):
            for f in files:
                p = os.path.join(dirpath, f)
                if f.upper().startswith(("OLD_", "~TMP~")) and os.path.normcase(p) not in allowed:
                    left.append(os.path.relpath(p, root))
        self.assertFalse(left, f"working copies left: {left}")

    # ---- the log

    def assertLogFrame(self, run, choice):
        """First two and last two lines of a completed run, dates sane."""
        texts = run.texts
        self.assertGreaterEqual(len(texts), 4, texts)
        self.assertEqual(texts[:2], ["Pocetak rada.", "Kodna stranica " + choice])
        self.assertEqual(texts[-2], "Kraj rada")
        self.assertRegex(texts[-1], r"\ATrajanje:\d\d:\d\d:\d\d\Z")
        first, last = run.log[0][0], run.log[-1][0]
        self.assertLessEqual(first, last)
        self.assertLess(abs((datetime.datetime.now() - last).total_seconds()), 3600)

    def rows_of_log(self, run, table_paths):
        """Splits the log between the frame lines into one row per table:
        {windows path: [texts]}, in log order, starting at the table's
        "Radim novu" or "Baza" line (or its first open retry)."""
        wins = {harness.win(p): p for p in table_paths}
        rows = []
        for text in run.texts[2:-2]:
            m = re.match(r"(?:Radim novu |Baza |Ne mogu otvoriti bazu\r\n)(.*?)(?: je .*)?\Z", text, re.S)
            if m and m.group(1) in wins and not (rows and rows[-1][0] == m.group(1)):
                rows.append((m.group(1), []))
            self.assertTrue(rows, f"log line before any table: {text!r}")
            rows[-1][1].append(text)
        seen = [w for w, _ in rows]
        self.assertEqual(len(seen), len(set(seen)), f"a table handled twice: {seen}")
        return rows

    def expected_row(self, run, info, kgrupa_exists=False, choice="852"):
        """(fixed lines, set of index lines) of a converted table's row."""
        p = harness.win(info.path)
        folder = Fold(p.rsplit("\\", 1)[0])
        lines = [f"Radim novu {p}", self.backup_line(run, info.path)]
        if info.kind == "KD":
            lines.append(self.backup_line(run, info.path[:-3] + "dbt"))
        lines.append(expect.count_line(info.kind, info.live))
        if expect.makes_kgrupa(info.layout) and not kgrupa_exists:
            lines += [Line("Radim novu ", folder, "\\KGRUPA.DBF"), Line("Radim index ", folder, "\\KGRUPA.NTX")]
        lines += [f"Pakiram {p}", f"Reindeksiram {p}"]
        folder = p.rsplit("\\", 1)[0] + "\\"
        index_lines = {f"Indeks ({choice}):{folder}{n}" for n in harness.discover_indexes(info.path)}
        return lines, index_lines

    def backup_line(self, run, path):
        """"Backup " source "->" target, the tool's folder in either case."""
        w = harness.win(path)
        return Line(f"Backup {w}->", Fold(harness.win(run.tool)), "\\qoroib.bck" + w[2:])

    def assertRow(self, got, want):
        lines, index_lines = want
        self.assertEqual(got[:len(lines)], lines)
        self.assertEqual(set(got[len(lines):]), index_lines, f"index lines of {lines[0]}")
        self.assertEqual(len(got), len(lines) + len(index_lines), got)
