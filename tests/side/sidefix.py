"""Small table fixtures for the side-tool tests: DBF tables (with an empty
DBT memo file when they have memo fields) and NTX index files.

An NTX written here holds the keys of the table's records in one leaf page
(so at most max-items records), enough for the engine to open the index,
compile its key expression and evaluate it once.
"""

import datetime
import os
import struct


def dbf_bytes(fields, records=(), version=None):
    """fields: [(name, type, length, decimals)]; records: [[text per field]]."""
    has_memo = any(f[1] == "M" for f in fields)
    if version is None:
        version = 0x83 if has_memo else 0x03
    today = datetime.date.today()
    header_len = 32 + 32 * len(fields) + 1
    record_len = 1 + sum(f[2] for f in fields)
    out = bytearray()
    out += struct.pack("<B3BIHH20x", version, today.year - 1900, today.month, today.day,
                       len(records), header_len, record_len)
    for name, ftype, length, dec in fields:
        out += struct.pack("<11sc4xBB14x", name.encode("ascii"), ftype.encode("ascii"), length, dec)
    out += b"\x0d"
    for rec in records:
        out += b" "
        for (name, ftype, length, dec), value in zip(fields, rec):
            raw = value.encode("cp852") if isinstance(value, str) else value
            if ftype == "N":
                raw = raw.rjust(length)
            out += raw[:length].ljust(length)
    out += b"\x1a"
    return bytes(out)


def dbt_empty():
    block = bytearray(512)
    struct.pack_into("<I", block, 0, 1)
    return bytes(block)


def write_table(path, fields, records=()):
    with open(path, "wb") as f:
        f.write(dbf_bytes(fields, records))
    if any(fld[1] == "M" for fld in fields):
        with open(os.path.splitext(path)[0] + ".DBT", "wb") as f:
            f.write(dbt_empty())


def ntx_bytes(key_expr, key_len, keys=()):
    """keys: [(key bytes, record number)], already in key order."""
    max_items = 1022 // (key_len + 10) - 1
    if len(keys) > max_items:
        raise ValueError("too many keys for one page")
    item_size = key_len + 8
    header = bytearray(1024)
    struct.pack_into("<HHIIHHHHH", header, 0, 6, 1, 1024, 0, item_size, key_len, 0,
                     max_items, max_items // 2)
    expr = key_expr.encode("ascii")
    header[22:22 + len(expr)] = expr
    page = bytearray(1024)
    struct.pack_into("<H", page, 0, len(keys))
    first_slot = 2 + 2 * (max_items + 1)
    for i in range(max_items + 1):
        struct.pack_into("<H", page, 2 + 2 * i, first_slot + i * item_size)
    for i, (key, recno) in enumerate(keys):
        slot = first_slot + i * item_size
        struct.pack_into("<II", page, slot, 0, recno)
        page[slot + 8:slot + 8 + key_len] = key.ljust(key_len)[:key_len]
    return bytes(header + page)


def write_index(path, key_expr, key_len, keys=()):
    with open(path, "wb") as f:
        f.write(ntx_bytes(key_expr, key_len, keys))
