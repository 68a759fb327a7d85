"""Self-test of the independent xbase library and the sample generator: the
e2e tests judge the tool's bytes with them, so they must be right on their
own first."""

import contextlib
import datetime
import io
import os
import random
import sys
import tempfile
import unittest
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xbase import (Field, Record, read_table, write_table, read_header, build_ntx,  # noqa: E402
                   check_ntx, write_ntx_for_table, table_keys, EN, HR852,
                   XbaseError, al_index, yu_index, c2c, c2w, upper, hr_encode, hr_decode,
                   compile_key)
from xbase import numfmt  # noqa: E402
from xbase.keyexpr import numeric_key, KeyContext, Num  # noqa: E402
from xbase.ntx import max_items_for  # noqa: E402


def slurp(path):
    with open(path, "rb") as f:
        return f.read()


def spill(path, data):
    with open(path, "wb") as f:
        f.write(data)


class Temp(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.dir = self._tmp.name

    def tearDown(self):
        self._tmp.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)


FIELDS = [Field("SIFRA", "C", 6), Field("IZNOS", "N", 10, 2), Field("DATUM", "D", 8),
          Field("AKTIVAN", "L", 1), Field("OPIS", "M", 10), Field("KOLICINA", "N", 5)]


class DbfRoundTrip(Temp):
    def records(self):
        long_text = hr_encode("Čćžšđ " * 200, "852")  # several DBT blocks
        return [
            Record([b"A1", 12.5, datetime.date(2009, 3, 31), True, b"prvi", 7]),
            Record([b"B2", -3, None, False, b"", -12], deleted=True),
            Record([hr_encode("ŠĐŽ", "852"), None, datetime.date(1999, 12, 1), None, long_text, 0]),
            Record([b"DUGACKA_SIFRA", Decimal("1234567.89"), None, True, b"x" * 510, None]),
        ]

    def test_every_version_and_terminator(self):
        for version, term in [(0x83, b"\r"), (0x83, b"\r\x00"), (0xF5, b"\r\x00"), (0xF5, b"\r")]:
            with self.subTest(version=hex(version), term=term):
                p = self.path(f"T{version:X}{len(term)}.DBF")
                memo = write_table(p, FIELDS, self.records(), version=version, terminator=term,
                                   date=(2024, 12, 31))
                self.assertTrue(memo.endswith(".DBT" if version == 0x83 else ".FPT"))
                raw = slurp(p)
                hl = 32 + 32 * len(FIELDS) + len(term)
                rl = 1 + 6 + 10 + 8 + 1 + 10 + 5
                self.assertEqual(raw[0], version)
                self.assertEqual(raw[1:4], bytes([124, 12, 31]))
                self.assertEqual(int.from_bytes(raw[4:8], "little"), 4)
                self.assertEqual(int.from_bytes(raw[8:10], "little"), hl)
                self.assertEqual(int.from_bytes(raw[10:12], "little"), rl)
                self.assertEqual(len(raw), hl + 4 * rl + 1)
                self.assertEqual(raw[-1], 0x1A)
                t = read_table(p)
                self.assertEqual([f.name for f in t.fields], [f.name for f in FIELDS])
                r = t.records
                self.assertEqual(r[0].values, [b"A1    ", Decimal("12.50"), datetime.date(2009, 3, 31),
                                               True, b"prvi", Decimal(7)])
                self.assertTrue(r[1].deleted)
                self.assertEqual(r[1].values[1], Decimal("-3"))
                self.assertEqual(t.raw_field(r[1], "IZNOS"), b"     -3.00")
                self.assertEqual(t.raw_field(r[1], "KOLICINA"), b"  -12")
                self.assertEqual(r[2].values[4], self.records()[2].values[4])
                self.assertEqual(r[2].values[1], 0)
                self.assertIsNone(r[2].values[3])
                self.assertEqual(t.raw_field(r[2], "IZNOS"), b" " * 10)
                self.assertEqual(r[3].values[0], b"DUGACK")
                self.assertEqual(r[3].values[4], b"x" * 510)
                self.assertEqual(t.raw_field(r[3], "OPIS").strip().isdigit(), True)

    def test_plain_table_and_empty_table(self):
        p = self.path("PLAIN.DBF")
        fields = [Field("BROJ", "C", 3), Field("PORT1", "N", 3)]
        self.assertIsNone(write_table(p, fields, []))
        raw = slurp(p)
        self.assertEqual(raw[0], 0x03)
        self.assertEqual(len(raw), 32 + 64 + 1 + 1)
        self.assertEqual(raw[-2:], b"\r\x1a")
        self.assertEqual(read_table(p).records, [])
        self.assertEqual(read_header(p).fields, fields)

    def test_workstation_header_example(self):
        # 17 fields, header 578, record 79: the new workstation layout's numbers.
        fields = [Field(f"F{i}", "C", 1) for i in range(16)] + [Field("LAST", "C", 62)]
        p = self.path("S.DBF")
        write_table(p, fields, [], terminator=b"\r\x00", date=(2024, 12, 31))
        self.assertEqual(slurp(p)[:12], bytes.fromhex("037C0C1F00000000420 24F00".replace(" ", "")))

    def test_damage_is_reported(self):
        p = self.path("D.DBF")
        write_table(p, FIELDS, self.records())
        good = slurp(p)
        cases = {
            "record count past the end": good[:4] + (999).to_bytes(4, "little") + good[8:],
            "record length wrong": good[:10] + (3).to_bytes(2, "little") + good[12:],
            "no terminator": good[:32 + 32 * 6] + b"X" * 40,
            "bad deletion flag": good[:32 + 32 * 6 + 1] + b"?" + good[32 + 32 * 6 + 2:],
            "missing EOF byte": good[:-1],
        }
        for what, data in cases.items():
            with self.subTest(what):
                spill(p, data)
                with self.assertRaises(XbaseError):
                    read_table(p)
        spill(p, good)
        os.remove(self.path("D.DBT"))
        with self.assertRaises(XbaseError):
            read_table(p)

    def test_memo_block_past_end(self):
        p = self.path("M.DBF")
        write_table(p, FIELDS, self.records(), version=0xF5)
        data = bytearray(slurp(p))
        hl = 32 + 32 * 6 + 1
        off = hl + 1 + 6 + 10 + 8 + 1
        data[off:off + 10] = b"    999999"
        spill(p, data)
        with self.assertRaises(XbaseError):
            read_table(p)


class Numbers(unittest.TestCase):
    def test_str(self):
        cases = [((123.45, 13, 2), b"       123.45"), ((123.45, 2, 0), b"**"),
                 ((123.456, 5, 2), b"123.5"), ((-5, 4, 0), b"  -5"), ((0.5, 5, 2), b" 0.50"),
                 ((2.675, 6, 2), b"  2.68"), ((-0.001, 5, 2), b" 0.00"), ((12.5, 8, 2), b"   12.50"),
                 ((2.5, 3, 0), b"  3"), ((-2.5, 3, 0), b" -3")]
        for (v, w, d), want in cases:
            with self.subTest(v=v, w=w, d=d):
                self.assertEqual(numfmt.str_fixed(v, w, d), want)

    def test_field_text_never_shrinks_decimals(self):
        self.assertEqual(numfmt.field_text(0, 5, 2), b" 0.00")
        self.assertEqual(numfmt.field_text(0, 3, 0), b"  0")
        with self.assertRaises(XbaseError):
            numfmt.field_text(123.456, 5, 2)
        with self.assertRaises(XbaseError):
            numfmt.field_text(1000, 3, 0)

    def test_numeric_key_form(self):
        self.assertEqual(numeric_key(12, 5, 0), b"00012")
        self.assertEqual(numeric_key(-5, 5, 0), bytes.fromhex("2C2C2C2C27"))
        self.assertEqual(numeric_key(-10, 5, 0), bytes.fromhex("2C2C2C2B2C"))
        values = [-100, -10.5, -1, -0.25, 0, 0.25, 1, 99.99, 100]
        keys = [numeric_key(v, 7, 2) for v in values]
        self.assertEqual(keys, sorted(keys))


class CodePages(unittest.TestCase):
    def test_al_index(self):
        self.assertEqual(al_index(b""), b"")
        self.assertEqual(al_index(12), b"")
        self.assertEqual(al_index(None), b"")
        self.assertEqual(len(al_index(b"A" * 150)), 150)
        self.assertEqual(al_index(b"A" * 151), b"")
        self.assertEqual(al_index(b"B" * 200), b"\x41" * 49)
        self.assertEqual(al_index(b"Ab"), b"\x40\x41")
        self.assertEqual(al_index(b"aB"), b"\x40\x41")
        self.assertLess(al_index(b"C"), al_index(b"^"))
        self.assertLess(al_index(b"^"), al_index(b"]"))
        self.assertLess(al_index(b"]"), al_index(b"D"))
        self.assertLess(al_index(b"Z"), al_index(b"@"))
        self.assertLess(al_index(b"X"), al_index(b"Z"))
        self.assertLess(al_index(b"Y"), al_index(b"Z"))
        self.assertEqual(al_index(b"ABCD\x00EF"), al_index(b"ABCD"))
        self.assertEqual(al_index(bytes([0x80, 0xFF, 0x5F])), bytes([0x80, 0xFF, 0x5F]))
        self.assertLess(al_index(b"ANA  "), al_index(b"ANAB "))

    def test_yu_index_and_upper(self):
        small = hr_encode("čćđšž abc", "852")
        self.assertEqual(yu_index(small, "852", "HR852"), hr_encode("ČĆĐŠŽ ABC", "852"))
        seven = hr_encode("Čačak", "7bit")
        self.assertEqual(yu_index(seven, "437", "EN"), al_index(seven))
        self.assertEqual(upper("EN", small), hr_encode("čćđšž ABC", "852"))
        self.assertEqual(upper("HR437", b"`{|}~"), b"@[\\]^")

    def test_c2c_c2w(self):
        self.assertEqual(c2c(bytes([0xAC, 0x5E])), b"CC")
        self.assertEqual(c2c(hr_encode("ČĆĐŠŽčćđšž", "852")), b"CCDSZccdsz")
        self.assertEqual(c2c(hr_encode("ČĆĐŠŽčćđšž", "7bit")), b"CCDSZccdsz")
        self.assertEqual(c2w(hr_encode("ČĆĐŠŽčćđšž", "7bit")), hr_encode("ČĆĐŠŽčćđšž", "1250"))
        self.assertEqual(c2w(bytes(range(0x80, 0x100))), bytes(range(0x80, 0x100)))
        self.assertEqual(hr_decode(hr_encode("Žuti đak", "7bit"), "7bit"), "Žuti đak")

    def test_hr852_order(self):
        alphabet = "A B C Č Ć D Đ E F G H I J K L M N O P Q R S Š T U V W Z Ž X Y".split()
        words = [hr_encode(w, "852") for w in alphabet]
        shuffled = words[:]
        random.Random(1).shuffle(shuffled)
        self.assertEqual(sorted(shuffled, key=HR852.sort_key), words)
        self.assertEqual(HR852.compare(b"1 A", b"AA"), -1)
        self.assertEqual(HR852.compare(b"AB", b"AB"), 0)
        self.assertIsNone(HR852.compare(b"Aa", b"AB"))
        self.assertEqual(EN.compare(b"Aa", b"AB"), 1)


class KeyExpressions(unittest.TestCase):
    def ctx(self, **values):
        return KeyContext({k.upper(): v for k, v in values.items()}, 3, "HR852", "852")

    def test_forms(self):
        c = self.ctx(naziv=b"abc  ", broj=Num(Decimal(7), 5, 0), dat=datetime.date(2010, 1, 2),
                     iznos=Num(Decimal("12.5"), 8, 2))
        cases = [("NAZIV", b"abc  "), ("upper(naziv)", b"ABC  "), ("FIELD->NAZIV", b"abc  "),
                 ("KD->naziv", b"abc  "), ("STR(BROJ,3)+DTOS(DAT)", b"  720100102"),
                 ("STR(BROJ)", b"    7"), ("STR(IZNOS)", b"   12.50"), ("DTOS( dat )", b"20100102"),
                 ("SUBSTR(NAZIV,2,2)", b"bc"), ("LEFT(NAZIV,1)+'x'", b"ax"), ("TRIM(NAZIV)", b"abc"),
                 ("NAZIV-[z]", b"abcz  "), ("STRZERO(BROJ,4)", b"0007"), ("STR(RECNO())", b"      3"),
                 ("YU_INDEX(NAZIV)", b"ABC  "), ("PADL(TRIM(NAZIV),5)", b"  abc")]
        for expr, want in cases:
            with self.subTest(expr):
                self.assertEqual(compile_key(expr).evaluate(c), want)

    def test_errors(self):
        for expr in ["NAZIV +", "FOO(NAZIV)", "'open", "NAZIV $ 'x'"]:
            with self.subTest(expr):
                with self.assertRaises(XbaseError):
                    compile_key(expr)
        with self.assertRaises(XbaseError):
            compile_key("NEMA").evaluate(self.ctx(naziv=b"x"))
        with self.assertRaises(XbaseError):
            compile_key("NAZIV+BROJ").evaluate(self.ctx(naziv=b"x", broj=Num(Decimal(1), 3, 0)))


class NtxTrees(Temp):
    def entries(self, n, size=10, seed=0, dup_every=0):
        rnd = random.Random(seed)
        keys = []
        for recno in range(1, n + 1):
            k = (b"%08d" % rnd.randrange(10 ** 8)).ljust(size, b" ")
            if dup_every and recno % dup_every == 0:
                k = b"DUPLICATE ".ljust(size, b" ")[:size]
            keys.append((k, recno))
        keys.sort()
        return keys

    def test_header_example(self):
        p = self.path("E.NTX")
        build_ntx(p, "CODE", 10, [])
        raw = slurp(p)
        want = bytes.fromhex("0600 0100 00040000 00000000 1200 0A00 0000 3200 1900 434F444500".replace(" ", ""))
        self.assertEqual(raw[:len(want)], want)
        self.assertEqual(len(raw), 2048)
        self.assertEqual(raw[1024:1026], b"\x00\x00")
        self.assertEqual(raw[1026:1032], bytes.fromhex("68007A008C00"))
        self.assertTrue(check_ntx(p, EN, recnos=set()).ok)

    def test_sizes_walk_clean(self):
        m = max_items_for(10)
        sizes = [0, 1, m, m + 1, 2 * m + 1, (m + 1) ** 2 - 1, (m + 1) ** 2, (m + 1) ** 2 + 1, 5000]
        for n in sizes:
            with self.subTest(n=n):
                p = self.path(f"S{n}.NTX")
                entries = self.entries(n, dup_every=7)
                build_ntx(p, "SIFRA", 10, entries)
                keys = {r: k for k, r in entries}
                rep = check_ntx(p, EN, keys=keys, expect_expr="SIFRA", expect_key_size=10)
                self.assertTrue(rep.ok, rep.summary())
                self.assertEqual(rep.entries, entries)
                self.assertEqual(rep.depth, 1 if n <= m else (2 if n < (m + 1) ** 2 else 3))

    def test_hundred_thousand_keys_three_levels(self):
        p = self.path("BIG.NTX")
        entries = self.entries(100_000, size=20, seed=5, dup_every=13)
        build_ntx(p, "UPPER(NAZIV)", 20, entries)
        rep = check_ntx(p, EN, keys={r: k for k, r in entries})
        self.assertTrue(rep.ok, rep.summary())
        self.assertEqual(len(rep.entries), 100_000)
        self.assertGreaterEqual(rep.depth, 3)
        self.assertEqual(os.path.getsize(p) % 1024, 0)

    def test_scrambled_slots_and_small_pages(self):
        p = self.path("SCR.NTX")
        entries = self.entries(3000, seed=9)
        build_ntx(p, "X", 10, entries, max_items=4, scramble=random.Random(3))
        rep = check_ntx(p, EN, keys={r: k for k, r in entries})
        self.assertTrue(rep.ok, rep.summary())
        self.assertEqual(rep.entries, entries)
        self.assertGreater(rep.depth, 4)

    def test_faults_are_found(self):
        entries = self.entries(400, seed=2)
        p = self.path("F.NTX")
        build_ntx(p, "X", 10, entries, max_items=6)
        good = bytearray(slurp(p))
        root = int.from_bytes(good[4:8], "little")

        def first_child(data, page):
            slot = int.from_bytes(data[page + 2:page + 4], "little")
            return page + slot

        def variant(mutate):
            d = bytearray(good)
            mutate(d)
            spill(p, d)
            return check_ntx(p, EN, keys={r: k for k, r in entries})

        def swap_first_two_keys(d):
            page = int.from_bytes(d[first_child(d, root):first_child(d, root) + 4], "little")
            while True:  # down to the leftmost leaf
                c = int.from_bytes(d[first_child(d, page):first_child(d, page) + 4], "little")
                if c == 0:
                    break
                page = c
            a, b = (int.from_bytes(d[page + 2 + 2 * i:page + 4 + 2 * i], "little") for i in (0, 1))
            d[page + 2:page + 4], d[page + 4:page + 6] = b.to_bytes(2, "little"), a.to_bytes(2, "little")

        cases = {
            "pointer outside the file": lambda d: d.__setitem__(slice(first_child(d, root), first_child(d, root) + 4),
                                                                (10 ** 7).to_bytes(4, "little")),
            "cycle to the root": lambda d: d.__setitem__(slice(first_child(d, root), first_child(d, root) + 4),
                                                         root.to_bytes(4, "little")),
            "count above max": lambda d: d.__setitem__(slice(root, root + 2), (60).to_bytes(2, "little")),
            "slot outside the page": lambda d: d.__setitem__(slice(root + 2, root + 4), (1020).to_bytes(2, "little")),
            "wrong record number": lambda d: d.__setitem__(slice(first_child(d, root) + 4, first_child(d, root) + 8),
                                                           (777).to_bytes(4, "little")),
            "keys out of order": swap_first_two_keys,
            "bad signature": lambda d: d.__setitem__(slice(0, 2), (9).to_bytes(2, "little")),
            "item size": lambda d: d.__setitem__(slice(12, 14), (17).to_bytes(2, "little")),
        }
        for what, mutate in cases.items():
            with self.subTest(what):
                rep = variant(mutate)
                self.assertFalse(rep.ok, what)

    def test_underfull_page_is_a_balance_fault(self):
        p = self.path("U.NTX")
        entries = self.entries(100, seed=4)
        build_ntx(p, "X", 10, entries, max_items=6)
        d = bytearray(slurp(p))
        # Cut some non-root leaf to half - 1 keys: order stays, balance (and
        # the records of the dropped keys) go. In a leaf every child is 0, so
        # the slot after the new count serves as the extra item.
        root = int.from_bytes(d[4:8], "little")
        for page in range(1024, len(d), 1024):
            slot0 = int.from_bytes(d[page + 2:page + 4], "little")
            leaf = int.from_bytes(d[page + slot0:page + slot0 + 4], "little") == 0
            if leaf and page != root:
                d[page:page + 2] = (2).to_bytes(2, "little")
                break
        spill(p, d)
        rep = check_ntx(p, EN, keys={r: k for k, r in entries})
        self.assertTrue(any("holds" in x for x in rep.problems), rep.problems)
        self.assertTrue(any("missing" in x for x in rep.problems), rep.problems)

    def test_index_of_a_table_under_hr852(self):
        p = self.path("KD.DBF")
        names = ["ŠIBENIK", "ČAKOVEC", "CAVTAT", "ĆIĆI", "ZAGREB", "ŽUPANJA", "DUGA RESA", "ĐAKOVO",
                 "DAKOVO", "XANADU", "YORK", "WIEN", "SPLIT", "zadar"]
        rows = [Record([hr_encode(n, "852"), Decimal(i)], deleted=(i % 5 == 0)) for i, n in enumerate(names)]
        write_table(p, [Field("NAZIV", "C", 12), Field("BROJ", "N", 4)], rows)
        t = read_table(p)
        n = self.path("KD_NAZ.NTX")
        write_ntx_for_table(n, t, "UPPER(NAZIV)", HR852, process_cp="HR852", choice="852")
        keys, size, _ = table_keys(t, "UPPER(NAZIV)", "HR852", "852")
        rep = check_ntx(n, HR852, keys=keys)
        self.assertTrue(rep.ok, rep.summary())
        order = [hr_decode(k, "852").strip() for k, _ in rep.entries]
        self.assertEqual(order, ["CAVTAT", "ČAKOVEC", "ĆIĆI", "DAKOVO", "DUGA RESA", "ĐAKOVO",
                                 "SPLIT", "ŠIBENIK", "WIEN", "ZADAR", "ZAGREB", "ŽUPANJA", "XANADU",
                                 "YORK"])
        # The same keys in byte order are out of Croatian order: the walk says so.
        en = self.path("KD_EN.NTX")
        write_ntx_for_table(en, t, "UPPER(NAZIV)", EN, process_cp="HR852", choice="852")
        self.assertFalse(check_ntx(en, HR852, keys=keys).ok)
        # A numeric key, negatives included.
        nn = self.path("KD_BR.NTX")
        write_ntx_for_table(nn, t, "BROJ", EN)
        k2, size2, _ = table_keys(t, "BROJ")
        self.assertEqual(size2, 4)
        self.assertTrue(check_ntx(nn, EN, keys=k2).ok)


class SampleGenerator(Temp):
    """The generated folders hold what the end-to-end tests rely on."""

    def test_every_kind_and_case(self):
        import gen_sample
        import expect
        for form, variant in (("852", "main"), ("7bit", "alt")):
            with self.subTest(form=form, variant=variant):
                root = self.path(variant)
                s = gen_sample.make_sample(root, form, variant, existing_kgrupa=True)
                seen = set()
                for t in s.tables:
                    table = read_table(t.path)
                    self.assertEqual(len(table.fields), t.field_count, t.path)
                    self.assertEqual(len(table.records), t.total)
                    self.assertEqual(sum(not r.deleted for r in table.records), t.live)
                    seen.add((t.kind, t.field_count))
                    if expect.converts(t.layout):
                        # Every old field fits the new layout by position or name.
                        key, rows = expect.carry(t.layout, table)
                        self.assertEqual(len(rows), t.live)
                    for ix in t.indexes:
                        keys, size, _ = table_keys(table, ix.expr, "HR852" if form == "852" else "EN",
                                                   "852" if form == "852" else "437")
                        rep = check_ntx(os.path.join(os.path.dirname(t.path), ix.name),
                                        gen_sample.generation_order(form), keys=keys,
                                        expect_expr=ix.expr)
                        self.assertTrue(rep.ok, rep.summary())
                letters = hr_encode("ČčĆćĐđŠšŽž", form)
                data = b"".join(slurp(t.path) for t in s.tables)
                self.assertTrue(set(letters) <= set(data), "all ten Croatian letters occur")
                if variant == "main":
                    self.assertTrue({("STANICA", 11), ("PRINTER", 43), ("KD", 52), ("KD", 57),
                                     ("JEDINICA", 8), ("JEDINICA", 13), ("KONTO", 38), ("KONTO", 43),
                                     ("AGRUPA", 5), ("AGRUPA", 3), ("RADN", 117), ("RADN", 122),
                                     ("JEDINICA", 26)} <= seen, seen)
                    self.assertTrue(os.path.exists(os.path.join(root, "podruznica", "kd.dbf")))
                    self.assertTrue(any(t.total and not t.live for t in s.tables), "all records deleted")
                    self.assertTrue(any(t.total == 0 for t in s.tables), "an empty table")
                    kd = read_table(os.path.join(root, "KD.DBF"))
                    self.assertEqual((kd.fields[48].name, kd.fields[48].length), ("TIP_1", 40))
                    self.assertEqual(read_table(os.path.join(root, "KD.DBF")).header.version, 0x83)
                    pr = read_table(os.path.join(root, "PRINTER.DBF"))
                    stampac = {pr.value(r, "STAMPAC") for r in pr.records}
                    names = b" ".join(pr.value(r, "NAZIV").upper() for r in pr.records)
                    self.assertTrue({b"E", b"H", b"e", b"h", b"S"} <= stampac)
                    for word in (b"LASER", b"DESK", b"DOSPRINTER"):
                        self.assertIn(word, names)

    def test_command_line_and_bench_folder(self):
        import gen_sample
        out = self.path("cli")
        with contextlib.redirect_stdout(io.StringIO()) as listing:
            gen_sample.main([out, "--form", "7bit", "--variant", "alt", "--manifest", self.path("m.json")])
        self.assertIn("KONTO1.DBF", listing.getvalue())
        self.assertTrue(os.path.exists(self.path("m.json")))
        b = gen_sample.make_bench(self.path("bench"), 3000)
        t = b.tables[0]
        self.assertEqual((t.total, t.live), (3000, 3000 - len(range(97, 3001, 97))))
        for ix in t.indexes:
            rep = check_ntx(os.path.join(self.path("bench"), ix.name), gen_sample.generation_order("852"),
                            recnos=set(range(1, 3001)))
            self.assertTrue(rep.ok, rep.summary())
            self.assertGreaterEqual(rep.depth, 2)


if __name__ == "__main__":
    unittest.main()
