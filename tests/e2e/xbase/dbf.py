"""DBF tables: read every byte with checks, write old and new forms.

Header, 32 bytes, little-endian:

  off  size  content
  0    1     version: 0x03 plain, 0x83 with a DBT memo, 0xF5 with an FPT memo
  1    3     last update: year - 1900, month, day
  4    4     number of records
  8    2     header length = offset of the first record
  10   2     record length, the deletion flag included
  12   17    zero
  29   1     code-page mark (0 = none, 0x64 = 852)
  30   2     zero

Field descriptors, 32 bytes each from offset 32, ended by 0x0D (some writers
add 0x00):

  off  size  content
  0    11    name, NUL-padded
  11   1     type letter C N D L M
  12   4     zero (ignored on read)
  16   1     length
  17   1     decimals
  18   14    zero

Records follow at the header length: the deletion flag (blank live, "*"
deleted) and the fields without separators; one 0x1A after the last record.
"""

import datetime
import os
from dataclasses import dataclass, field as dc_field

from .errors import XbaseError, need, u16le, u32le
from .memo import DbtWriter, FptWriter, memo_reader, find_memo_file
from . import numfmt

BLANK = 0x20
DELETED = 0x2A
EOF_BYTE = 0x1A
TYPES = "CNDLM"


@dataclass(frozen=True)
class Field:
    name: str
    type: str
    length: int
    dec: int = 0

    def __post_init__(self):
        need(1 <= len(self.name) <= 10 and self.name.isascii(), f"bad field name {self.name!r}")
        need(self.type in TYPES, f"field {self.name}: type {self.type!r} unknown")
        need(1 <= self.length <= 255, f"field {self.name}: length {self.length}")
        if self.type == "D":
            need(self.length == 8, f"date field {self.name} must be 8 long")
        if self.type == "M":
            need(self.length == 10, f"memo field {self.name} must be 10 long")
        if self.type == "L":
            need(self.length == 1, f"logical field {self.name} must be 1 long")

    def descriptor(self):
        name = self.name.upper().encode("ascii")
        out = bytearray(32)
        out[0:len(name)] = name
        out[11] = ord(self.type)
        out[16] = self.length
        out[17] = self.dec
        return bytes(out)

    def encode(self, value, memo=None):
        """The field's bytes for a value; None gives the blank field."""
        n = self.length
        if value is None:
            return b" " * n
        t = self.type
        if t == "C":
            if isinstance(value, str):
                value = value.encode("ascii")
            need(isinstance(value, (bytes, bytearray)), f"{self.name}: C value must be bytes")
            return bytes(value[:n]).ljust(n, b" ")
        if t == "N":
            return numfmt.field_text(value, n, self.dec)
        if t == "D":
            need(isinstance(value, datetime.date), f"{self.name}: D value must be a date")
            return value.strftime("%Y%m%d").encode("ascii")
        if t == "L":
            return b"T" if value else b"F"
        if t == "M":
            need(memo is not None, f"{self.name}: memo value without a memo file")
            block = memo.add(bytes(value))
            return b" " * n if block == 0 else str(block).rjust(n).encode("ascii")
        raise XbaseError(f"type {t}")

    def decode(self, raw, memo=None, path=None):
        t = self.type
        if t == "C":
            return bytes(raw)
        if t == "N":
            return numfmt.parse_number(raw)
        if t == "D":
            text = bytes(raw)
            if text.strip() == b"" or not text.isdigit() or text == b"00000000":
                return None
            try:
                return datetime.date(int(text[0:4]), int(text[4:6]), int(text[6:8]))
            except ValueError:
                return None
        if t == "L":
            c = chr(raw[0])
            if c in "TtYy":
                return True
            if c in "FfNn":
                return False
            return None
        if t == "M":
            text = bytes(raw).strip()
            if not text:
                return b""
            need(text.isdigit(), f"memo reference {bytes(raw)!r}", path)
            need(memo is not None, f"field {self.name} refers to a memo but there is no memo file", path)
            return memo.text(int(text))
        raise XbaseError(f"type {t}")


@dataclass
class Record:
    values: list
    deleted: bool = False
    raw: bytes = b""

    def __getitem__(self, i):
        return self.values[i]


@dataclass
class Header:
    path: str
    version: int
    date: tuple
    count: int
    header_length: int
    record_length: int
    fields: list
    cp_mark: int
    raw: bytes  # the whole header, header_length bytes

    def descriptor_bytes(self, i):
        return self.raw[32 + 32 * i:64 + 32 * i]


@dataclass
class Table:
    header: Header
    records: list = dc_field(default_factory=list)
    memo_path: str = None

    @property
    def fields(self):
        return self.header.fields

    @property
    def names(self):
        return [f.name for f in self.header.fields]

    def index(self, name):
        up = name.upper()
        for i, f in enumerate(self.header.fields):
            if f.name.upper() == up:
                return i
        raise XbaseError(f"no field {name}", self.header.path)

    def value(self, record, name):
        return record.values[self.index(name)]

    def live(self):
        return [r for r in self.records if not r.deleted]

    def raw_field(self, record, name):
        i = self.index(name)
        off = 1 + sum(f.length for f in self.header.fields[:i])
        return record.raw[off:off + self.header.fields[i].length]

    def as_dicts(self, live_only=True):
        out = []
        for r in self.records:
            if live_only and r.deleted:
                continue
            out.append({f.name: v for f, v in zip(self.header.fields, r.values)})
        return out


def read_header(path, data=None):
    if data is None:
        with open(path, "rb") as f:
            data = f.read()
    need(len(data) >= 33, "file shorter than a DBF header", path, 0)
    version = data[0]
    count = u32le(data, 4, path)
    hl = u16le(data, 8, path)
    rl = u16le(data, 10, path)
    need(33 <= hl <= len(data), f"header length {hl} outside the file", path, 8)
    fields = []
    off = 32
    while True:
        need(off < hl, "no 0x0D ends the field descriptors inside the header", path, off)
        if data[off] == 0x0D:
            break
        need(off + 32 <= hl, "field descriptor runs past the header", path, off)
        d = data[off:off + 32]
        name = d[0:11].split(b"\x00", 1)[0].decode("ascii", "replace")
        t = chr(d[11])
        try:
            fields.append(Field(name, t, d[16], d[17]))
        except XbaseError as e:
            raise XbaseError(str(e), path, off)
        off += 32
    need(fields, "table has no fields", path, 32)
    need(rl == 1 + sum(f.length for f in fields),
         f"record length {rl} is not 1 + the field lengths", path, 10)
    date = (1900 + data[1], data[2], data[3])
    return Header(path, version, date, count, hl, rl, fields, data[29], bytes(data[:hl]))


def read_table(path, strict=True, with_memo=True, only=None):
    """Reads the whole table. strict: the file ends exactly with the records
    and one 0x1A. only: a set of field names to decode (the others read as
    None), for large tables. Success means nothing wrong was detected."""
    with open(path, "rb") as f:
        data = f.read()
    h = read_header(path, data)
    end = h.header_length + h.count * h.record_length
    need(end <= len(data), f"{h.count} records do not fit the file of {len(data)} bytes", path, 4)
    if strict:
        need(len(data) == end + 1 and data[end] == EOF_BYTE,
             f"file should end with one 0x1A at {end}, size is {len(data)}", path, end)
    memo = None
    memo_path = None
    wanted = None if only is None else {n.upper() for n in only}
    has_memo_field = any(f.type == "M" and (wanted is None or f.name.upper() in wanted)
                         for f in h.fields)
    if has_memo_field and with_memo:
        memo_path = find_memo_file(path, h.version)
        need(memo_path is not None, f"memo file of version 0x{h.version:02X} table missing", path, 0)
        memo = memo_reader(memo_path, h.version)
    table = Table(h, [], memo_path)
    offsets = []
    pos = 1
    for fd in h.fields:
        offsets.append((pos, pos + fd.length))
        pos += fd.length
    for i in range(h.count):
        start = h.header_length + i * h.record_length
        raw = data[start:start + h.record_length]
        flag = raw[0]
        need(flag in (BLANK, DELETED), f"record {i + 1}: deletion flag 0x{flag:02X}", path, start)
        values = []
        for fd, (a, b) in zip(h.fields, offsets):
            if wanted is not None and fd.name.upper() not in wanted:
                values.append(None)
            elif fd.type == "M" and not with_memo:
                values.append(bytes(raw[a:b]))
            else:
                values.append(fd.decode(raw[a:b], memo, path))
        table.records.append(Record(values, flag == DELETED, bytes(raw)))
    return table


def _memo_name(dbf_path, ext):
    folder, name = os.path.split(dbf_path)
    base, dot_ext = os.path.splitext(name)
    ext = ext.lower() if dot_ext.islower() else ext.upper()
    return os.path.join(folder, base + "." + ext)


def write_table(path, fields, records, version=None, terminator=b"\r", date=(2009, 6, 30),
                cp_mark=0, memo_path=None, fpt_block=64, fpt_header=512, mtime=None):
    """Writes a table (and its memo file when a field is M).

    records: Record objects, or sequences of values (live records).
    version: 0x03 / 0x83 / 0xF5; by default 0x83 with memo fields, else 0x03.
    terminator: b"\\r" (header 32n + 33) or b"\\r\\x00" (32n + 34).
    Returns the memo file's path or None."""
    fields = list(fields)
    has_memo = any(f.type == "M" for f in fields)
    if version is None:
        version = 0x83 if has_memo else 0x03
    need(version in (0x03, 0x83, 0xF5), f"version 0x{version:02X}")
    need(has_memo == (version != 0x03), "memo fields and version byte disagree")
    memo = None
    if version == 0x83:
        memo = DbtWriter()
        memo_path = memo_path or _memo_name(path, "DBT")
    elif version == 0xF5:
        memo = FptWriter(fpt_block, fpt_header)
        memo_path = memo_path or _memo_name(path, "FPT")
    hl = 32 + 32 * len(fields) + len(terminator)
    rl = 1 + sum(f.length for f in fields)
    need(rl <= 65535, "record too long")
    out = bytearray()
    out.append(version)
    out += bytes([date[0] - 1900, date[1], date[2]])
    out += len(records).to_bytes(4, "little")
    out += hl.to_bytes(2, "little") + rl.to_bytes(2, "little")
    out += bytes(17) + bytes([cp_mark]) + bytes(2)
    for f in fields:
        out += f.descriptor()
    out += terminator
    for r in records:
        if not isinstance(r, Record):
            r = Record(list(r))
        need(len(r.values) == len(fields), f"record has {len(r.values)} values for {len(fields)} fields")
        out.append(DELETED if r.deleted else BLANK)
        for f, v in zip(fields, r.values):
            out += f.encode(v, memo)
    out.append(EOF_BYTE)
    with open(path, "wb") as fh:
        fh.write(out)
    if memo is not None:
        with open(memo_path, "wb") as fh:
            fh.write(memo.image())
    if mtime is not None:
        os.utime(path, (mtime, mtime))
        if memo is not None:
            os.utime(memo_path, (mtime, mtime))
    return memo_path
