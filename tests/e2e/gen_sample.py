#!/usr/bin/env python3
"""Makes sample data folders of old-layout tables, the way the business
application's previous release left them.

Every kind of table the tool migrates, in its old layouts:

  kind       old fields     how the tool carries it, and so how the old layout is made
  STANICA    11             by name: old names are new names, plus one old-only field
  PRINTER    43             by name: likewise
  KD         52 / 57        52 by position (old field i fits new field i, some old
                            names differ); 57 by name, field by field; DBT memo
  JEDINICA   8 / 13         8 by position (old names mostly differ); 13 by name
  KONTO*     38 / 43        by name, with a DBT memo field the new layout lacks
  AGRUPA     5 (and 3)      5 by position; the 3-field table is an article-group table
  RADN       117 / 122      by name: 113 new names, 4 old-only fields

with records marked deleted, empty tables, Croatian letters in code page 852
or in the 7-bit form, field 49 of the partner table as TIP_1 C 40 (the
misplaced name field), printers of every correction rule, NTX index files
with stored key expressions named by the discovery rules, lower-case file
names in one folder, and a folder tree.

Use as a module (make_sample, make_table, make_bench) or from the command
line:  gen_sample.py OUT [--form 852|7bit] [--variant main|alt]
                         [--existing-kgrupa] [--bench N] [--manifest FILE]
"""

import argparse
import datetime
import json
import os
import random
import sys
from dataclasses import dataclass, field as dc_field, asdict
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xbase import Field, Record, write_table, read_table, hr_encode  # noqa: E402
from xbase.codepage import Collation, HR852, EN  # noqa: E402
from xbase.ntx import write_ntx_for_table  # noqa: E402
import layouts  # noqa: E402

# Every generated file gets this last-write time, so that the backup's copy of
# the time stamp can be checked to the second.
SAMPLE_MTIME = 1678806566  # 2023-03-14 15:09:26 UTC

TAIL = [Field(*f) for f in layouts.TAIL]


def F(name, t, length, dec=0):
    return Field(name, t, length, dec)


def _new(layout, upto=None):
    return [Field(*f) for f in layout[:upto]]


# ---------------------------------------------------------------- old layouts

STANICA_OLD = [F("BROJ", "C", 3), F("ADRESA", "C", 12), F("NAZIV", "C", 25), F("NIVO", "C", 2),
               F("P_KORISNIK", "C", 1), F("SAT", "C", 1), F("PORT1", "N", 1), F("PORT2", "N", 3),
               F("PORT3", "N", 3), F("PRINTER", "N", 1), F("S_TIP", "C", 4)]

PRINTER_OLD = ([F("BROJ", "N", 3), F("NAZIV", "C", 30), F("TIP_PAPIRA", "C", 1), F("SIRINA", "C", 2),
                F("KVALITET", "C", 1), F("DUZINA", "N", 2), F("CRO_SLOVA", "N", 2),
                F("TIP_SLOVA", "C", 1), F("STAMPAC", "C", 1), F("PORT", "N", 1)]
               + [F(f"KOD{i:02d}", "C", 100 if i == 9 else 60) for i in range(1, 31)]
               + [F("TIP_KOD", "C", 1), F("TIP_1", "C", 1), F("P_OPIS", "C", 20)])


def _kd_plain(tip1_len):
    """52 fields carried by position: each fits the new field at its place;
    a few bear other names, some are narrower or wider than the new ones."""
    f = _new(layouts.KD, 52)
    f[4] = F("ZIRO_RN", "C", 40)         # -> ZIRO
    f[8] = F("RABAT_A", "N", 5, 2)       # narrower number, fits N 6,2
    f[10] = F("OPASKA", "C", 50)         # wider text, cut to 40
    f[20] = F("OZN", "C", 8)             # -> OZNAKA
    f[38] = F("KOMERCIJAL", "C", 30)     # -> KOMERC
    f[48] = F("TIP_1", "C", tip1_len)
    return f


def _kd_log(tip1_len, memo=True):
    """57 fields carried by name, field by field: new names, one old-only
    field in place of ZIRO, the log-field tail at 53 to 57."""
    f = _new(layouts.KD, 52)
    f[4] = F("ZIRO_STARI", "C", 40)      # dropped; the new ZIRO stays blank
    f[11] = F("FAX", "C", 15)
    f[48] = F("TIP_1", "C", tip1_len)
    if not memo:
        f[33] = F("NAPOMENA", "C", 10)   # no memo field, no memo file
    return f + TAIL


def _jedinica_plain():
    return [F("KLIJENT", "C", 6), F("BROJ", "C", 5), F("IME", "C", 40), F("ULICA", "C", 40),
            F("MJESTO", "C", 30), F("TELEFON", "C", 20), F("KONTAKT", "C", 40), F("UDALJ", "N", 8, 2)]


def _jedinica_log():
    return [F("KLIJENT", "C", 5), F("BROJ", "C", 5), F("NAZIV", "C", 40), F("ADRESA", "C", 40),
            F("GRAD", "C", 40), F("TEL", "C", 40), F("OSOBA", "C", 40), F("STARO", "C", 10)] + TAIL


def _konto(memo=True, tail=False):
    f = [F("BROJ", "C", 12), F("NAZIV", "C", 40), F("K_TROSAK", "C", 1), F("K_KLIJENT", "C", 1),
         F("K_PISI", "C", 1), F("BR_VANJSKI", "N", 3), F("KNJIZI", "C", 1), F("T_UNOS", "C", 1),
         F("ZATVORI", "C", 1), F("PROTU_KTO", "C", 1)]
    for i in range(1, 11):
        f += [F(f"PKTO_{i:02d}", "C", 12), F(f"VDOK_{i:02d}", "C", 2)]
    f += [F("TIP_1", "C", 1), F("TIP_2", "C", 1), F("K_VEZA", "C", 1), F("K_UFAIFA", "C", 1),
          F("SK_ZBROJ", "C", 1), F("OPIS", "M", 10) if memo else F("OPIS_C", "C", 10),
          F("STARI_BR", "C", 12), F("T_KLIJENT", "C", 1)]
    return f + (TAIL if tail else [])


AGRUPA_OLD = [F("BROJ", "C", 8), F("NAZIV", "C", 30), F("STOPA", "N", 5, 2), F("TIP", "C", 1),
              F("KONTO", "C", 20)]
AGRUPA_ARTICLES = [F("SIFRA", "C", 5), F("NAZIV", "C", 30), F("MARZA", "N", 6, 2)]
# Asset groups whose rate field is wider than the new STOPA N 6,2: a value
# above 999.99 cannot be carried (the data-safety case).
AGRUPA_WIDE = [F("BROJ", "C", 8), F("NAZIV", "C", 30), F("STOPA", "N", 9, 2), F("TIP", "C", 1),
               F("KONTO", "C", 20)]

RADN_NEW_ONLY = {"POR_BR", "KOR_PP", "KOR_PR", "I_GO", "PREHRANA", "PRIJEVOZ", "DOD_PRIJ",
                 "REGRES", "DJECJI", "OSTALO", "GOTOVINA", "AKONT", "H_AKONT", "P_AKONT",
                 "UL_OO", "ISK_OO", "OSN_UK", "Z_NETTO", "H_NEOP", "PREH_PL"}


def _radn(tail=False):
    f = []
    for desc in layouts.RADN:
        if desc[0] in RADN_NEW_ONLY:
            continue
        f.append(Field(*desc))
        if desc[0] == "IME":
            f.append(F("STARI_OIB", "C", 13))
        if desc[0] == "DAT_POP":
            f.append(F("DAT_IZM", "D", 8))
    f += [F("AKTIVAN", "L", 1), F("NAPOMENA", "C", 20)]
    return f + (TAIL if tail else [])


OLD = {
    "STANICA": STANICA_OLD,
    "PRINTER": PRINTER_OLD,
    "KD": _kd_plain(1),
    "KD_TIP40": _kd_plain(40),
    "KD_LOG": _kd_log(1),
    "KD_LOG_TIP40": _kd_log(40),
    "KD_LOG_NOMEMO": _kd_log(1, memo=False),
    "JEDINICA": _jedinica_plain(),
    "JEDINICA_LOG": _jedinica_log(),
    "KONTO": _konto(),
    "KONTO_NOMEMO": _konto(memo=False),
    "KONTO_LOG": _konto(tail=True),
    "AGRUPA": AGRUPA_OLD,
    "AGRUPA_ARTICLES": AGRUPA_ARTICLES,
    "AGRUPA_WIDE": AGRUPA_WIDE,
    "RADN": _radn(),
    "RADN_LOG": _radn(tail=True),
}

# New layouts written by the generator itself, for tables already migrated
# (keys NEW_STANICA, NEW_KD, ...).
NEW = {"NEW_" + name: [Field(*f) for f in fields] for name, fields in layouts.NEW.items()}

EXPECTED_COUNTS = {"STANICA": 11, "PRINTER": 43, "KD": 52, "KD_TIP40": 52, "KD_LOG": 57,
                   "KD_LOG_TIP40": 57, "KD_LOG_NOMEMO": 57, "JEDINICA": 8, "JEDINICA_LOG": 13,
                   "KONTO": 38, "KONTO_NOMEMO": 38, "KONTO_LOG": 43, "AGRUPA": 5,
                   "AGRUPA_ARTICLES": 3, "AGRUPA_WIDE": 5, "RADN": 117, "RADN_LOG": 122}
for _k, _n in EXPECTED_COUNTS.items():
    assert len(OLD[_k]) == _n, (_k, len(OLD[_k]))


# ---------------------------------------------------------------- values

COMPANIES = ["Čelik d.d.", "Ćosić i sinovi", "Đakovačka pivovara", "Šibenska plovidba",
             "Žitar Vukovar", "Zagrebačka tiskara", "Križevci promet", "Dubrovačke ljekarne",
             "Osječka mljekara", "Varaždinski šećer", "Ličanka", "Karlovačko pivo", "Cvjećarna Ana",
             "Čakovečki mlinovi", "Auto Đurđevac", "Špedicija Žaja", "Brodosplit", "Xylon",
             "Yaskawa", "Wiener osiguranje", "Ćevabdžinica Mujo", "Dalmacijacement"]
PEOPLE = ["Željko Šimić", "Ana Čorić", "Đuro Ćurić", "Ivan Horvat", "Marija Kovačević",
          "Šime Žužul", "Nada Đerđ", "Tomislav Babić"]
TOWNS = ["Đakovo", "Čakovec", "Šibenik", "Požega", "Zagreb", "Split", "Osijek", "Križevci"]
STREETS = ["Ulica Ivana Gorana Kovačića", "Šetalište Vladimira Nazora", "Trg bana Jelačića",
           "Žrtava fašizma", "Ćirila i Metoda"]


class Maker:
    """Field values for one table: realistic, deterministic, and always
    fitting their old field; the text form decides the Croatian letters."""

    def __init__(self, form, seed):
        self.form = form
        self.rnd = random.Random(seed)

    def text(self, s):
        return hr_encode(s, self.form)

    def number(self, fd, negative=True):
        r = self.rnd
        int_len = fd.length - (fd.dec + 1 if fd.dec else 0)
        signed = negative and int_len >= 2 and r.random() < 0.2
        digits = min(int_len - (1 if signed else 0), 5)
        whole = r.randrange(0, 10 ** max(digits, 0)) if digits > 0 else 0
        v = Decimal(whole)
        if fd.dec:
            v += Decimal(r.randrange(10 ** fd.dec)).scaleb(-fd.dec)
        return -v if signed and v else v

    def date(self):
        if self.rnd.random() < 0.15:
            return None
        return datetime.date(1990, 1, 1) + datetime.timedelta(days=self.rnd.randrange(9000))

    def generic(self, fd, i):
        r = self.rnd
        if fd.type == "N":
            return self.number(fd)
        if fd.type == "D":
            return self.date()
        if fd.type == "L":
            return r.random() < 0.5
        if fd.type == "M":
            return self.memo(i)
        if fd.length == 1:
            return r.choice([b"D", b"N", b" ", b"1"])
        if fd.length <= 3:
            return b"%0*d" % (fd.length, r.randrange(10 ** fd.length))
        pool = r.choice([COMPANIES, PEOPLE, TOWNS, STREETS])
        s = self.text(r.choice(pool))
        if r.random() < 0.3:
            s += b" " + b"%d" % r.randrange(1000)
        return s[:fd.length]

    def memo(self, i):
        r = self.rnd.random()
        if r < 0.2:
            return b""
        lines = [f"Bilješka {i}: {self.rnd.choice(PEOPLE)} iz mjesta {self.rnd.choice(TOWNS)}."]
        if r > 0.7:  # a text of several blocks, with line breaks
            lines += [f"Redak {k} - plaćanje čekom, dostava u Đakovo, šifra {k * 7}." for k in range(25)]
        return self.text("\r\n".join(lines))


def _company(m, i):
    return m.text(COMPANIES[i % len(COMPANIES)] + ("" if i < len(COMPANIES) else f" {i}"))


def records_for(layout_key, n, form, seed, deleted=()):
    """n records for an old layout; record numbers (1-based) in `deleted`
    are marked deleted."""
    m = Maker(form, seed)
    fields = OLD[layout_key] if layout_key in OLD else NEW[layout_key]
    layout_key = layout_key.replace("NEW_", "")
    out = []
    for i in range(1, n + 1):
        vals = []
        for fd in fields:
            vals.append(_value(layout_key, fd, m, i))
        out.append(Record(vals, deleted=i in deleted))
    return out


def _value(layout_key, fd, m, i):
    name = fd.name
    kind = layout_key.split("_")[0]
    if kind == "KD":
        if name == "BROJ":
            return b"%05d" % (10000 + i * 7 % 9000)
        if name == "NAZIV":
            return _company(m, i)
        if name == "TIP_1" and fd.length == 40:
            return m.text(f"Drugi naziv {i}: {PEOPLE[i % len(PEOPLE)]} obrt")
        if name == "OPIS":
            return m.memo(i)
        if name in ("D_UPIS", "D_PROM"):
            return b"%02d.%02d" % (1 + i % 28, 1 + i % 12)
        if name == "OPASKA" and fd.length > 40:
            return m.text(f"Napomena broj {i} koja je duža od četrdeset znakova, cijela")[:fd.length]
    if kind == "STANICA":
        if name == "BROJ":
            return b"%03d" % i
        if name == "NAZIV":
            return m.text(f"Blagajna {TOWNS[i % len(TOWNS)]}")
        if name == "ADRESA":
            return b"10.0.0.%d" % i
        if name == "PORT1":
            return Decimal(i % 3 + 1)
    if kind == "JEDINICA":
        if name == "KLIJENT":
            return b"K%04d%s" % (i % 40, b"X" if fd.length > 5 else b"")
        if name == "BROJ":
            return b"%05d" % i
        if name in ("IME", "NAZIV"):
            return m.text(f"Poslovnica {TOWNS[i % len(TOWNS)]} {i}")
    if kind == "KONTO":
        if name == "BROJ":
            return b"%d" % (1000 + i * 13)
        if name == "NAZIV":
            return m.text(["Žiro račun", "Blagajna", "Kupci u zemlji", "Dobavljači", "Čekovi",
                           "Đubrivo zalihe", "Šifra troška"][i % 7] + f" {i}")
        if name == "OPIS":
            return m.memo(i)
    if kind == "AGRUPA":
        if name == "BROJ":
            return b"G%03d" % i
        if name == "NAZIV":
            return m.text(["Građevinski objekti", "Oprema", "Vozila", "Računala",
                           "Namještaj", "Šume"][i % 6])
        if name in ("STOPA", "MARZA"):
            return Decimal(i * 5 % 60) + Decimal("0.25")
        if name == "SIFRA":
            return b"A%04d" % i
    if kind == "RADN":
        if name == "BROJ":
            return b"%06d" % (i * 3)
        if name == "JEDINICA":
            return b"%03d" % (i % 4)
        if name == "IME":
            return m.text(PEOPLE[i % len(PEOPLE)] + f" {i}")
        if name == "DAT_ZAP":
            return datetime.date(2000, 1, 1) + datetime.timedelta(days=i * 37 % 3000)
    return m.generic(fd, i)


def printer_records(form):
    """One printer per correction rule (NAZIV, STAMPAC, TIP_KOD, a mark in
    the codes the rules touch), the last one marked deleted."""
    m = Maker(form, 43)
    cases = [
        ("Epson LQ-570", "E", " "),
        ("HP Laserjet 4", "H", " "),
        ("HP DeskJet 500", "H", " "),
        ("LaserDesk kombinirani", "H", " "),
        ("HP 2000C", "H", " "),
        ("HP 2000C ured", "H", "X"),
        ("hp laserjet mali", "h", " "),
        ("e pisač", "e", " "),
        ("DosPrinter Epson", "E", " "),
        ("Laser DOSPRINTER", "H", " "),
        ("Star NL-10", "S", " "),
        ("Obrisani pisač", "H", " "),
    ]
    out = []
    for i, (name, stampac, tip_kod) in enumerate(cases, 1):
        vals = []
        for fd in PRINTER_OLD:
            if fd.name == "BROJ":
                v = Decimal(i)
            elif fd.name == "NAZIV":
                v = m.text(name)
            elif fd.name == "STAMPAC":
                v = stampac.encode()
            elif fd.name == "TIP_KOD":
                v = tip_kod.encode()
            elif fd.name.startswith("KOD"):
                v = (b"027 %03d %03d" % (i, int(fd.name[3:]))) if (i + int(fd.name[3:])) % 3 else b""
                if fd.name in ("KOD10", "KOD23"):
                    v = b"027 064"
            else:
                v = m.generic(fd, i)
            vals.append(v)
        out.append(Record(vals, deleted=(i == len(cases))))
    return out


# ---------------------------------------------------------------- tables

@dataclass
class IndexInfo:
    name: str
    expr: str


@dataclass
class TableInfo:
    path: str            # full path of the DBF
    kind: str            # STANICA PRINTER KD JEDINICA KONTO AGRUPA RADN (or KGRUPA)
    layout: str          # key of OLD (or of NEW for an already migrated table)
    total: int
    live: int
    form: str
    indexes: list = dc_field(default_factory=list)
    memo: str = None
    note: str = ""

    @property
    def field_count(self):
        return len(OLD.get(self.layout) or NEW[self.layout])


def generation_order(form):
    """Order in which the old program kept its indexes: the keys under its
    code page; bytes whose Croatian place is open sort by their value."""
    base = HR852 if form == "852" else EN
    weights = [w if w is not None else 0x200 + b for b, w in enumerate(base.weights)]
    return Collation(base.name + "-old", weights)


def make_table(folder, name, layout_key, n, form="852", seed=1, deleted=(), indexes=(),
               terminator=b"\r", records=None, memo_name=None, kind=None, note=""):
    """Writes one table (with its DBT memo file when it has memo fields) and
    its NTX files; every file gets SAMPLE_MTIME. Returns a TableInfo."""
    os.makedirs(folder, exist_ok=True)
    fields = OLD.get(layout_key) or NEW[layout_key]
    recs = records if records is not None else records_for(layout_key, n, form, seed, set(deleted))
    path = os.path.join(folder, name)
    version = None
    if layout_key.startswith("NEW_") and any(f.type == "M" for f in fields):
        version = 0xF5  # a table already in a new layout
    memo_path = write_table(path, fields, recs, version=version, terminator=terminator,
                            cp_mark=0x64 if form == "852" and seed % 2 else 0,
                            memo_path=os.path.join(folder, memo_name) if memo_name else None,
                            mtime=SAMPLE_MTIME)
    infos = []
    if indexes:
        table = read_table(path)
        proc = "HR852" if form == "852" else "EN"
        choice = "852" if form == "852" else "437"
        for ntx_name, expr in indexes:
            p = os.path.join(folder, ntx_name)
            write_ntx_for_table(p, table, expr, generation_order(form), proc, choice)
            os.utime(p, (SAMPLE_MTIME, SAMPLE_MTIME))
            infos.append(IndexInfo(ntx_name, expr))
    live = sum(1 for r in recs if not r.deleted)
    return TableInfo(path, kind or layout_key.replace("NEW_", "").split("_")[0], layout_key, len(recs), live, form,
                     infos, memo_path, note)


@dataclass
class Sample:
    root: str
    form: str
    tables: list
    extra_files: list = dc_field(default_factory=list)  # files that must stay untouched

    def by_rel(self, rel):
        want = os.path.normcase(os.path.join(self.root, rel))
        for t in self.tables:
            if os.path.normcase(t.path) == want:
                return t
        raise KeyError(rel)

    def to_json(self):
        return json.dumps({"root": self.root, "form": self.form,
                           "tables": [asdict(t) for t in self.tables],
                           "extra_files": self.extra_files}, indent=1)


def make_sample(root, form="852", variant="main", existing_kgrupa=False):
    """The standard sample folder.

    variant "main": the root holds every kind once (KD with the misplaced
    TIP_1 C 40 name field, two charts of accounts with memo files); FIRMA2 the
    second old layouts (KD with the log-field tail, JEDINICA with all records
    deleted, an empty STANICA, the 3-field article-group AGRUPA); FIRMA2/ARHIVA
    an already migrated JEDINICA and a chart of accounts without memo;
    "podruznica" lower-case file names. existing_kgrupa puts a KGRUPA.DBF
    beside the lower-case partner table, whose "already exists" box then
    waits for the operator.

    variant "alt": the other choices of the same cases (plain KD with TIP_1
    C 1 and the log layout with TIP_1 C 40, JEDINICA with the log-field tail
    carrying records), a STANICA beside a stale working copy OLD_STAN.DBF,
    and a chart of accounts without its own index beside a migrated KONTO1
    whose KONTO1.NTX must stay an index of KONTO1."""
    T = []
    x = []
    j = os.path.join
    if variant == "main":
        T.append(make_table(root, "STANICA.DBF", "STANICA", 6, form, 11, deleted={4},
                            indexes=[("STANICA.NTX", "BROJ")]))
        T.append(make_table(root, "PRINTER.DBF", "PRINTER", 0, form, 43, records=printer_records(form),
                            indexes=[("PRINTER.NTX", "STR(BROJ,3)")], terminator=b"\r\x00"))
        T.append(make_table(root, "KD.DBF", "KD_TIP40", 40, form, 52, deleted={3, 17, 40},
                            indexes=[("KD_NAZ.NTX", "UPPER(NAZIV)"), ("KD_BR.NTX", "BROJ"),
                                     ("KD_YU.NTX", "YU_INDEX(NAZIV)")], note="TIP_1 C 40 repair"))
        T.append(make_table(root, "JEDINICA.DBF", "JEDINICA", 12, form, 8, deleted={1, 12},
                            indexes=[("JEDINICA.NTX", "KLIJENT+BROJ")]))
        T.append(make_table(root, "KONTO.DBF", "KONTO", 15, form, 38, deleted={2},
                            indexes=[("KONTO.NTX", "BROJ")]))
        T.append(make_table(root, "KONTO2.DBF", "KONTO", 9, form, 39, deleted={9},
                            indexes=[("KONTO2.NTX", "UPPER(NAZIV)")]))
        T.append(make_table(root, "AGRUPA.DBF", "AGRUPA", 7, form, 5, deleted={7},
                            indexes=[("AGRUPA_BR.NTX", "BROJ"), ("AGRUPA_ST.NTX", "STOPA")]))
        T.append(make_table(root, "RADN.DBF", "RADN", 10, form, 117, deleted={5},
                            indexes=[("RADN.NTX", "JEDINICA+BROJ")], terminator=b"\r\x00"))
        f2 = j(root, "FIRMA2")
        T.append(make_table(f2, "KD.DBF", "KD_LOG", 14, form, 57, deleted={14},
                            indexes=[("KD.NTX", "BROJ"), ("KD_X.NTX", "UPPER(NAZIV)")]))
        x.append(j(f2, "KD_X.NTX"))
        T.append(make_table(f2, "JEDINICA.DBF", "JEDINICA_LOG", 3, form, 13, deleted={1, 2, 3},
                            note="every record deleted"))
        T.append(make_table(f2, "KONTO.DBF", "KONTO_LOG", 8, form, 43, deleted={1},
                            indexes=[("KONTO.NTX", "BROJ")]))
        T.append(make_table(f2, "RADN.DBF", "RADN_LOG", 6, form, 122,
                            indexes=[("RADN.NTX", "DTOS(DAT_ZAP)+BROJ")]))
        T.append(make_table(f2, "STANICA.DBF", "STANICA", 0, form, 12, note="empty"))
        T.append(make_table(f2, "AGRUPA.DBF", "AGRUPA_ARTICLES", 5, form, 3, deleted={2},
                            indexes=[("AGRUPA.NTX", "SIFRA")], note="article groups"))
        x += [j(f2, "AGRUPA.DBF"), j(f2, "AGRUPA.NTX")]
        arh = j(f2, "ARHIVA")
        T.append(make_table(arh, "JEDINICA.DBF", "NEW_JEDINICA", 4, form, 26, note="already migrated",
                            indexes=[("JEDINICA.NTX", "BROJ")], terminator=b"\r\x00"))
        x += [j(arh, "JEDINICA.DBF"), j(arh, "JEDINICA.NTX")]
        T.append(make_table(arh, "KONTO.DBF", "KONTO_NOMEMO", 5, form, 40, note="no memo file"))
        low = j(root, "podruznica")
        T.append(make_table(low, "kd.dbf", "KD", 11, form, 53, deleted={6},
                            indexes=[("kd_naz.ntx", "UPPER(NAZIV)")]))
        T.append(make_table(low, "radn.dbf", "RADN", 4, form, 118, indexes=[("radn.ntx", "UPPER(IME)")]))
        T.append(make_table(low, "konto.dbf", "KONTO_LOG", 3, form, 44))
        if existing_kgrupa:
            kg = make_table(low, "KGRUPA.DBF", "NEW_KGRUPA", 2, form, 27,
                            indexes=[("KGRUPA.NTX", "BROJ")], note="already there")
            x += [kg.path, kg.memo, j(low, "KGRUPA.NTX")]
    elif variant == "alt":
        T.append(make_table(root, "STANICA.DBF", "STANICA", 3, form, 61, indexes=[("STANICA.NTX", "NAZIV")]))
        T.append(make_table(root, "PRINTER.DBF", "PRINTER", 0, form, 43, records=printer_records(form)))
        T.append(make_table(root, "KD.DBF", "KD", 25, form, 62, deleted={1, 25},
                            indexes=[("KD_YU.NTX", "YU_INDEX(NAZIV)"), ("KD_NAZ.NTX", "UPPER(NAZIV)")],
                            terminator=b"\r\x00"))
        T.append(make_table(root, "JEDINICA.DBF", "JEDINICA_LOG", 9, form, 63, deleted={5},
                            indexes=[("JEDINICA.NTX", "KLIJENT+BROJ")]))
        T.append(make_table(root, "KONTO.DBF", "KONTO_LOG", 6, form, 64, deleted={6},
                            indexes=[("KONTO.NTX", "BROJ")]))
        T.append(make_table(root, "AGRUPA.DBF", "AGRUPA", 4, form, 65,
                            indexes=[("AGRUPA.NTX", "STR(STOPA,6,2)+BROJ")]))
        T.append(make_table(root, "RADN.DBF", "RADN_LOG", 5, form, 66, deleted={2},
                            indexes=[("RADN.NTX", "DTOS(DAT_ZAP)+BROJ"), ("RADN_IME.NTX", "UPPER(IME)")]))
        x.append(j(root, "RADN_IME.NTX"))  # RADN.NTX exists, so this one is not rebuilt
        f2 = j(root, "FIRMA2")
        T.append(make_table(f2, "KD.DBF", "KD_LOG_TIP40", 12, form, 67, deleted={4},
                            indexes=[("KD_YU.NTX", "YU_INDEX(NAZIV)")], note="TIP_1 C 40 repair"))
        T.append(make_table(f2, "JEDINICA.DBF", "JEDINICA", 0, form, 68, note="empty"))
        T.append(make_table(f2, "AGRUPA.DBF", "AGRUPA", 2, form, 69, deleted={1, 2}, note="every record deleted"))
        stale = j(root, "STARO")
        st = make_table(stale, "STANICA.DBF", "STANICA", 4, form, 70, note="stale working copy beside it")
        T.append(st)
        old = make_table(stale, "OLD_STAN.DBF", "STANICA", 2, form, 71)
        x += [st.path, old.path]
        f3 = j(root, "FIRMA3")
        T.append(make_table(f3, "KONTO.DBF", "KONTO", 5, form, 72, note="no index of its own"))
        k1 = make_table(f3, "KONTO1.DBF", "NEW_KONTO", 6, form, 73, indexes=[("KONTO1.NTX", "BROJ")],
                        note="already migrated")
        T.append(k1)
        x.append(k1.path)  # its KONTO1.NTX must stay an index of it (checked by walking it)
    else:
        raise ValueError(f"variant {variant!r}")
    return Sample(root, form, T, x)


def make_bench(root, n=200_000, form="852", seed=200):
    """A data folder whose KD.DBF holds n records with memo texts and three
    NTX indexes (no KD.NTX, so that the rebuild takes KD_*.NTX, the two new
    partner indexes among them)."""
    t = make_table(root, "KD.DBF", "KD", n, form, seed, deleted=set(range(97, n + 1, 97)),
                   indexes=[("KD_NAZ.NTX", "UPPER(NAZIV)"), ("KD_BR.NTX", "BROJ"),
                            ("KD_YU.NTX", "YU_INDEX(NAZIV)")])
    return Sample(root, form, [t])


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("out", help="folder to fill (made when missing)")
    ap.add_argument("--form", choices=["852", "7bit"], default="852")
    ap.add_argument("--variant", choices=["main", "alt"], default="main")
    ap.add_argument("--existing-kgrupa", action="store_true")
    ap.add_argument("--bench", type=int, metavar="N", help="make the benchmark folder of N partners")
    ap.add_argument("--manifest", help="write a JSON description of the tables here")
    a = ap.parse_args(argv)
    os.makedirs(a.out, exist_ok=True)
    if a.bench:
        s = make_bench(a.out, a.bench, a.form)
    else:
        s = make_sample(a.out, a.form, a.variant, a.existing_kgrupa)
    if a.manifest:
        with open(a.manifest, "w") as f:
            f.write(s.to_json())
    for t in s.tables:
        print(f"{os.path.relpath(t.path, a.out):28} {t.layout:16} {t.field_count:3} fields "
              f"{t.live:6}/{t.total:<6} records  {' '.join(i.name for i in t.indexes)}")


if __name__ == "__main__":
    main()
