"""What the migration must leave behind, computed from the old tables alone.

For every kind: which new layout, how records are carried (by position, by
name through append-from, field by field by name), the corrections (ports,
printer codes) and the partner name-field repair. The result is, per live
old record in old order, the expected bytes of every field of the new record
(memo fields: the expected memo text).
"""

from decimal import Decimal

from xbase import Field, XbaseError
import layouts

CARRY = {
    "STANICA": ("STANICA", "name"), "PRINTER": ("PRINTER", "name"),
    "KD": ("KD", "position"), "KD_TIP40": ("KD", "position"),
    "KD_LOG": ("KD_LOG", "per_field"), "KD_LOG_TIP40": ("KD_LOG", "per_field"),
    "KD_LOG_NOMEMO": ("KD_LOG", "per_field"),
    "JEDINICA": ("JEDINICA", "position"), "JEDINICA_LOG": ("JEDINICA_LOG", "name"),
    "KONTO": ("KONTO", "name"), "KONTO_NOMEMO": ("KONTO", "name"), "KONTO_LOG": ("KONTO_LOG", "name"),
    "AGRUPA": ("AGRUPA", "position"), "AGRUPA_WIDE": ("AGRUPA", "position"),
    "RADN": ("RADN", "name"), "RADN_LOG": ("RADN_LOG", "name"),
}

COUNT_TEXT = {"STANICA": "Kopirano zapisa ", "PRINTER": "Kopirano zapisa "}

LANDSCAPE = b"027 038 108 049 079"
PORTRAIT = b"027 038 108 048 079"


def new_layout_of(old_layout):
    return CARRY[old_layout][0]


def _store(new_field, old_field, value):
    """What the engine's field write stores for a carried value; a value that
    its field cannot take raises (the tool must stop with an error then)."""
    t = new_field.type
    if old_field.type != t:
        raise XbaseError(f"{old_field.name} {old_field.type} into {new_field.name} {t}")
    if t == "M":
        return bytes(value)
    return new_field.encode(value)


def _blank(new_field):
    return b"" if new_field.type == "M" else b" " * new_field.length


def carry(old_layout, old_table):
    """[{new field name: expected bytes}] for the live old records."""
    new_key, method = CARRY[old_layout]
    new_fields = [Field(*f) for f in layouts.NEW[new_key]]
    by_name = {f.name.upper(): f for f in new_fields}
    old_fields = old_table.fields
    repair = (len(old_fields) >= 49 and old_fields[48].name == "TIP_1" and old_fields[48].length == 40
              and old_layout.startswith("KD"))
    out = []
    for rec in old_table.live():
        new = {f.name: _blank(f) for f in new_fields}
        if method == "position":
            for of, nf, v in zip(old_fields, new_fields, rec.values):
                new[nf.name] = _store(nf, of, v)
            if repair:
                new["NAZIV1"] = by_name["NAZIV1"].encode(rec.values[48])
                new["TIP_1"] = b" "
        elif method == "name":
            for of, v in zip(old_fields, rec.values):
                nf = by_name.get(of.name.upper())
                if nf is not None:
                    new[nf.name] = _store(nf, of, v)
        else:  # per field, in old field order; the 49th pair may go to NAZIV1
            for i, (of, v) in enumerate(zip(old_fields, rec.values)):
                if repair and i == 48:
                    new["NAZIV1"] = by_name["NAZIV1"].encode(v)
                    continue
                nf = by_name.get(of.name.upper())
                if nf is not None:
                    new[nf.name] = _store(nf, of, v)
        if new_key == "STANICA":
            for p in range(4, 10):
                new[f"PORT{p}"] = b"  1"
        if new_key == "PRINTER":
            _printer_correction(new)
        out.append(new)
    return new_key, out


def _printer_correction(r):
    def put(name, text):
        r[name] = text.ljust(60 if name != "KOD09" else 100, b" ") if name.startswith("KOD") else text

    r["VRSTA"] = b"L"
    stampac = r["STAMPAC"]
    name = r["NAZIV"].upper()  # the words are ASCII: a..z raising is all that matters
    if stampac == b"E":
        r["TIP_KOD"] = b"9"
    if stampac == b"H":
        put("KOD38", LANDSCAPE)
        put("KOD39", PORTRAIT)
        if b"LASER" in name:
            r["TIP_KOD"] = b"L"
        if b"DESK" in name:
            r["TIP_KOD"] = b"D"
        if r["TIP_KOD"] == b" ":
            r["TIP_KOD"] = b"L"
    if b"DOSPRINTER" in name:
        r["TIP_KOD"] = b"P"
        for k in ("KOD10", "KOD11", "KOD15", "KOD23", "KOD24", "KOD25", "KOD26"):
            put(k, b"")
        put("KOD38", b"027 111 076")
        put("KOD39", b"027 111 080")


def count_line(kind, live):
    return COUNT_TEXT.get(kind, "Kopirano zapisa:") + str(live)


def makes_kgrupa(old_layout):
    return old_layout in ("KD", "KD_TIP40")


def converts(old_layout):
    return old_layout in CARRY


def skip_line(info_layout, path):
    if info_layout == "AGRUPA_ARTICLES":
        return f"Baza {path} je baza grupa artikala, a ne osredn (preskoceno)."
    return f"Baza {path} je vec prebana."


def overflow_value(old_field, new_field, value):
    try:
        new_field.encode(Decimal(value))
        return False
    except XbaseError:
        return True
