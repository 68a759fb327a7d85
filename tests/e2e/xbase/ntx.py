"""NTX index files: build a balanced B-tree, read it back, walk and check it.

The file is a sequence of 1024-byte pages; every reference is a byte offset
from the start of the file (0 = none). Integers are little-endian.

Header page (page 0):

  off  size  content
  0    2     signature: 6 (3 from older writers)
  2    2     version / update counter (1 in a new file)
  4    4     root page offset
  8    4     first free page offset, 0 = none
  12   2     item size = key size + 8
  14   2     key size
  16   2     key decimals
  18   2     max items per page  m = floor(1022 / (key size + 10)) - 1
  20   2     half page           m // 2
  22   256   key expression, NUL-terminated
  278  1     unique flag
  279  ...   zero

Index page:

  off       size            content
  0         2               n, the number of keys in the page
  2         2 * (m + 1)     offsets (from the page start) of the item slots, in key order
  ...       (m + 1) * item  item slots: left child u32, record number u32, key bytes

Slot n (after the n keys) carries only the rightmost child. Every item of
every page is a real entry: the in-order walk visits each key once.

Invariants a written tree keeps (and check_ntx verifies):
  1. all leaves lie at the same depth;
  2. every non-root page holds between half and max keys;
  3. the root holds 1..max keys, or 0 when the index is empty;
  4. the in-order walk gives keys in the collation's order, equal keys by
     ascending record number.
"""

from dataclasses import dataclass, field as dc_field
from decimal import Decimal

from .errors import XbaseError, need, u16le, u32le
from .keyexpr import compile_key, context_for, KeyContext, Num

PAGE = 1024


def max_items_for(key_size):
    return 1022 // (key_size + 10) - 1


class _PageWriter:
    def __init__(self, key_size, max_items):
        self.key_size = key_size
        self.item_size = key_size + 8
        self.max = max_items
        self.pages = []  # page images; page i lies at (i + 1) * PAGE

    def reserve(self):
        self.pages.append(None)
        return len(self.pages) * PAGE

    def put(self, offset, items, last_child, scramble=None):
        """items: [(child, recno, key)] in key order."""
        m = self.max
        n = len(items)
        need(n <= m, f"page of {n} items, max {m}")
        page = bytearray(PAGE)
        page[0:2] = n.to_bytes(2, "little")
        base = 2 + 2 * (m + 1)
        slots = list(range(m + 1))
        if scramble is not None:
            scramble.shuffle(slots)
        for i in range(m + 1):
            off = base + slots[i] * self.item_size
            page[2 + 2 * i:4 + 2 * i] = off.to_bytes(2, "little")
            if i < n:
                child, recno, key = items[i]
                need(len(key) == self.key_size, "key of the wrong size")
                page[off:off + 4] = child.to_bytes(4, "little")
                page[off + 4:off + 8] = recno.to_bytes(4, "little")
                page[off + 8:off + 8 + self.key_size] = key
            elif i == n:
                page[off:off + 4] = last_child.to_bytes(4, "little")
        self.pages[offset // PAGE - 1] = bytes(page)


def _header(expr, key_size, key_dec, root, max_items, unique):
    h = bytearray(PAGE)
    text = expr.encode("latin-1")
    need(len(text) <= 255, "key expression longer than 255 bytes")
    h[0:2] = (6).to_bytes(2, "little")
    h[2:4] = (1).to_bytes(2, "little")
    h[4:8] = root.to_bytes(4, "little")
    h[8:12] = (0).to_bytes(4, "little")
    h[12:14] = (key_size + 8).to_bytes(2, "little")
    h[14:16] = key_size.to_bytes(2, "little")
    h[16:18] = key_dec.to_bytes(2, "little")
    h[18:20] = max_items.to_bytes(2, "little")
    h[20:22] = (max_items // 2).to_bytes(2, "little")
    h[22:22 + len(text)] = text
    h[278] = 1 if unique else 0
    return bytes(h)


def build_ntx(path, expr, key_size, entries, key_dec=0, unique=False, max_items=None,
              scramble=None):
    """Writes an NTX file from (key, recno) pairs already in index order.
    The tree is built bottom-up to the balance rules; scramble (a
    random.Random) places the item slots in a shuffled order, which readers
    must follow through the offset table."""
    m = max_items or max_items_for(key_size)
    need(m >= 2 and 2 + 2 * (m + 1) + (m + 1) * (key_size + 8) <= PAGE,
         f"max items {m} do not fit a page with key size {key_size}")
    h = m // 2
    w = _PageWriter(key_size, m)
    n = len(entries)

    def build(lo, hi, height, is_root):
        off = w.reserve()
        count = hi - lo
        if height == 1:
            need(is_root or h <= count <= m, f"leaf of {count} keys")
            w.put(off, [(0, entries[i][1], entries[i][0]) for i in range(lo, hi)], 0, scramble)
            return off
        cap = (m + 1) ** (height - 1) - 1
        least = (h + 1) ** (height - 1) - 1
        c = max(2 if is_root else h + 1, -(-(count + 1) // (cap + 1)))
        need(c <= m + 1, "subtree too large for its height")
        base, extra = divmod(count - (c - 1), c)
        need(base >= least, f"children of {base} keys under a minimum of {least}")
        items = []
        pos = lo
        last_child = 0
        for i in range(c):
            size = base + (1 if i < extra else 0)
            child = build(pos, pos + size, height - 1, False)
            pos += size
            if i < c - 1:
                items.append((child, entries[pos][1], entries[pos][0]))
                pos += 1
            else:
                last_child = child
        need(pos == hi, "tree build lost entries")
        w.put(off, items, last_child, scramble)
        return off

    height = 1
    while n > (m + 1) ** height - 1:
        height += 1
    root = build(0, n, height, True)
    with open(path, "wb") as f:
        f.write(_header(expr, key_size, key_dec, root, m, unique))
        for p in w.pages:
            f.write(p)


def blank_context(table, process_cp, choice):
    """The blank record: what a writer evaluates a key on for an empty table."""
    values = {}
    for fd in table.fields:
        name = fd.name.upper()
        if fd.type == "C":
            values[name] = b" " * fd.length
        elif fd.type == "N":
            values[name] = Num(Decimal(0), fd.length, fd.dec)
        elif fd.type == "M":
            values[name] = b""
        else:
            values[name] = None
    return KeyContext(values, 0, process_cp, choice)


def table_keys(table, expr, process_cp="EN", choice="437", size=None, dec=None):
    """{recno: key bytes} for every record of the table (deleted ones too),
    with the key size taken from the first record (the blank record for an
    empty table) unless given."""
    k = compile_key(expr)
    if size is None:
        first = (context_for(table, table.records[0], 1, process_cp, choice) if table.records
                 else blank_context(table, process_cp, choice))
        size, dec0 = k.shape(first)
        dec = dec0 if dec is None else dec
    dec = dec or 0
    out = {}
    for i, r in enumerate(table.records, 1):
        out[i] = k.key_bytes(context_for(table, r, i, process_cp, choice), size, dec)
    return out, size, dec


def write_ntx_for_table(path, table, expr, collation, process_cp="EN", choice="437",
                        max_items=None, unique=False):
    """Indexes every record of a table on a key expression, in the
    collation's order (equal keys by record number)."""
    keys, size, dec = table_keys(table, expr, process_cp, choice)
    entries = sorted(((k, r) for r, k in keys.items()),
                     key=lambda e: (collation.sort_key(e[0]), e[1]))
    if unique:
        seen, kept = set(), []
        for k, r in sorted(entries, key=lambda e: e[1]):
            if k not in seen:
                seen.add(k)
                kept.append((k, r))
        entries = sorted(kept, key=lambda e: (collation.sort_key(e[0]), e[1]))
    build_ntx(path, expr, size, entries, dec, unique, max_items)
    return size


@dataclass
class Ntx:
    path: str
    data: bytes
    signature: int
    version: int
    root: int
    free: int
    item_size: int
    key_size: int
    key_dec: int
    max_items: int
    half: int
    expr: str
    unique: bool
    descending: bool


def read_ntx(path):
    """Reads and checks the header. Success means nothing wrong detected."""
    with open(path, "rb") as f:
        data = f.read()
    need(len(data) >= PAGE, "file shorter than the header page", path, 0)
    sig = u16le(data, 0, path)
    need(sig in (3, 6), f"signature {sig} is not a plain NTX index", path, 0)
    ks = u16le(data, 14, path)
    item = u16le(data, 12, path)
    need(1 <= ks <= 256, f"key size {ks}", path, 14)
    need(item == ks + 8, f"item size {item} is not key size + 8", path, 12)
    m = u16le(data, 18, path)
    half = u16le(data, 20, path)
    need(m >= 2 and 2 + 2 * (m + 1) + (m + 1) * item <= PAGE,
         f"max items {m} do not fit a page of key size {ks}", path, 18)
    need(half <= m, f"half page {half} above max {m}", path, 20)
    raw = data[22:278]
    nul = raw.find(0)
    need(nul > 0, "key expression empty or not NUL-terminated", path, 22)
    root = u32le(data, 4, path)
    need(root >= PAGE and root % PAGE == 0 and root + PAGE <= len(data),
         f"root offset {root} outside the pages", path, 4)
    return Ntx(path, data, sig, u16le(data, 2, path), root, u32le(data, 8, path), item, ks,
               u16le(data, 16, path), m, half, raw[:nul].decode("latin-1"), data[278] == 1,
               data[280] == 1)


@dataclass
class NtxReport:
    path: str
    expr: str = ""
    key_size: int = 0
    entries: list = dc_field(default_factory=list)   # (key, recno) in walk order
    depth: int = 0
    pages: int = 0
    problems: list = dc_field(default_factory=list)
    undecided: int = 0                               # pairs the collation could not order

    @property
    def ok(self):
        return not self.problems

    def summary(self):
        state = "OK" if self.ok else f"{len(self.problems)} problem(s): " + "; ".join(self.problems[:5])
        return (f"{self.expr!r} key {self.key_size}, {len(self.entries)} keys, "
                f"depth {self.depth}, {self.pages} pages: {state}")


def walk(ntx, report):
    """In-order walk with every pointer and count checked. Faults that make
    the rest unreadable raise; balance faults are reported."""
    data, path = ntx.data, ntx.path
    m, item = ntx.max_items, ntx.item_size
    table_end = 2 + 2 * (m + 1)
    seen = set()
    leaf_depths = set()

    def load(off, depth):
        need(off % PAGE == 0 and PAGE <= off and off + PAGE <= len(data),
             f"page pointer {off} outside the pages", path, off)
        need(off not in seen, f"page {off} reached twice (cycle or shared page)", path, off)
        need(depth <= 64, "tree deeper than 64 levels", path, off)
        seen.add(off)
        n = u16le(data, off, path)
        need(n <= m, f"page holds {n} keys, max {m}", path, off)
        slots = []
        for i in range(n + 1):
            so = u16le(data, off + 2 + 2 * i, path)
            need(table_end <= so and so + item <= PAGE,
                 f"slot offset {so} outside the page", path, off + 2 + 2 * i)
            slots.append(off + so)
        need(len(set(slots)) == len(slots), "two entries share one slot", path, off)
        children = [u32le(data, s, path) for s in slots]
        leaf = all(c == 0 for c in children)
        need(leaf or all(c != 0 for c in children), "page mixes empty and real children", path, off)
        if off != ntx.root and not (ntx.half <= n <= m):
            report.problems.append(f"page {off} holds {n} keys (half {ntx.half}, max {m})")
        if leaf:
            leaf_depths.add(depth)
        report.depth = max(report.depth, depth)
        # An explicit work stack, so that deep or hostile files cannot exhaust
        # the interpreter's recursion. Walk order: child 0, entry 0, child 1,
        # entry 1, ..., child n.
        work = []
        for i in range(n + 1):
            if not leaf:
                work.append(("page", children[i], depth + 1))
            if i < n:
                work.append(("entry", slots[i], 0))
        work.reverse()
        return n, leaf, work

    n, leaf, work = load(ntx.root, 1)
    if n == 0 and not leaf:
        report.problems.append("empty root page with a child")
    stack = work
    ks = ntx.key_size
    while stack:
        kind, where, depth = stack.pop()
        if kind == "entry":
            report.entries.append((bytes(data[where + 8:where + 8 + ks]), u32le(data, where + 4, path)))
        else:
            cn, _, cwork = load(where, depth)
            if cn == 0:
                report.problems.append(f"non-root page {where} is empty")
            stack.extend(cwork)
    report.pages = len(seen)
    if len(leaf_depths) > 1:
        report.problems.append(f"leaves at depths {sorted(leaf_depths)}")
    free = ntx.free
    free_seen = set()
    while free:
        if free % PAGE or free < PAGE or free + PAGE > len(data) or free in seen or free in free_seen:
            report.problems.append(f"free list reaches bad page {free}")
            break
        free_seen.add(free)
        free = u32le(data, free, path)


def check_ntx(path, collation, keys=None, recnos=None, expect_expr=None, expect_key_size=None,
              tie_by_recno=True, decide_all=True, descending=False):
    """The integrity walk: header, every page, balance, order under the
    collation, and against the table:
      keys    {recno: expected key bytes} (every record exactly once, each with its key)
      recnos  the set of record numbers expected when no keys are given
    decide_all: a pair of neighbours the collation cannot order is a problem.
    Returns an NtxReport; report.ok means nothing wrong was detected."""
    report = NtxReport(path)
    try:
        ntx = read_ntx(path)
    except XbaseError as e:
        report.problems.append(str(e))
        return report
    report.expr = ntx.expr
    report.key_size = ntx.key_size
    if expect_expr is not None and ntx.expr != expect_expr:
        report.problems.append(f"key expression {ntx.expr!r}, expected {expect_expr!r}")
    if expect_key_size is not None and ntx.key_size != expect_key_size:
        report.problems.append(f"key size {ntx.key_size}, expected {expect_key_size}")
    if len(ntx.data) % PAGE:
        report.problems.append(f"file size {len(ntx.data)} is not whole pages")
    try:
        walk(ntx, report)
    except XbaseError as e:
        report.problems.append(str(e))
        return report
    entries = report.entries
    for (ka, ra), (kb, rb) in zip(entries, entries[1:]):
        c = collation.compare(ka, kb)
        if descending and c is not None:
            c = -c
        if c is None:
            report.undecided += 1
            if decide_all:
                report.problems.append(f"cannot order {ka!r} and {kb!r} under {collation.name}")
        elif c > 0:
            report.problems.append(f"{ka!r} (rec {ra}) before {kb!r} (rec {rb})")
        elif c == 0 and tie_by_recno and ra > rb:
            report.problems.append(f"equal keys {ka!r}: record {ra} before {rb}")
        if len(report.problems) > 50:
            break
    got = [r for _, r in entries]
    expected = set(keys) if keys is not None else (set(recnos) if recnos is not None else None)
    if expected is not None:
        missing = expected - set(got)
        extra = [r for r in got if r not in expected]
        dup = len(got) - len(set(got))
        if missing:
            report.problems.append(f"{len(missing)} record(s) missing, e.g. {sorted(missing)[:5]}")
        if extra:
            report.problems.append(f"{len(extra)} unknown record number(s), e.g. {extra[:5]}")
        if dup:
            report.problems.append(f"{dup} record(s) indexed twice")
    if keys is not None:
        wrong = [(r, k) for k, r in entries if r in keys and keys[r] != k]
        if wrong:
            r, k = wrong[0]
            report.problems.append(f"{len(wrong)} wrong key(s): record {r} has {k!r}, "
                                   f"expected {keys[r]!r}")
    return report
