"""Stored key expressions: a small compiler and evaluator.

Covers what the index keys of these tables use: field references (NAME,
FIELD->NAME, alias->NAME), string and number literals, + and - (string
concatenation, the trailing-blank form of -, arithmetic), * and /,
parentheses, and the functions UPPER LOWER STR STRZERO DTOS SUBSTR LEFT RIGHT
TRIM RTRIM LTRIM ALLTRIM PADR PADL SPACE RECNO and the tool's YU_INDEX
AL_INDEX C2C C2W. Anything else is an error, never a guess.

Values: bytes for text, Num for numbers (keeping a field's width and decimals
for STR's default), datetime.date or None for dates, bool for logicals.
"""

import datetime
from dataclasses import dataclass
from decimal import Decimal

from .errors import XbaseError
from . import codepage, numfmt


@dataclass(frozen=True)
class Num:
    value: Decimal
    width: int = None  # a field's width; None for a computed number
    dec: int = 0


@dataclass
class KeyContext:
    """One record as a key expression sees it."""
    values: dict          # upper-case field name -> value
    recno: int = 0
    process_cp: str = "EN"
    choice: str = "437"


def context_for(table, record, recno, process_cp="EN", choice="437"):
    values = {}
    for f, v in zip(table.fields, record.values):
        if v is None and f.type in "CNM":
            continue  # not decoded (a partial read): a key that needs it fails
        if f.type == "N":
            values[f.name.upper()] = Num(Decimal(v), f.length, f.dec)
        else:
            values[f.name.upper()] = v
    return KeyContext(values, recno, process_cp, choice)


def _tokens(text):
    i, n = 0, len(text)
    out = []
    while i < n:
        c = text[i]
        if c.isspace():
            i += 1
        elif c.isalpha() or c == "_":
            j = i
            while j < n and (text[j].isalnum() or text[j] == "_"):
                j += 1
            out.append(("id", text[i:j].upper()))
            i = j
        elif c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            j = i
            while j < n and (text[j].isdigit() or text[j] == "."):
                j += 1
            out.append(("num", text[i:j]))
            i = j
        elif c in "\"'[":
            close = "]" if c == "[" else c
            j = text.find(close, i + 1)
            if j < 0:
                raise XbaseError(f"unclosed string in key {text!r}")
            out.append(("str", text[i + 1:j].encode("latin-1")))
            i = j + 1
        elif text.startswith("->", i):
            out.append(("op", "->"))
            i += 2
        elif c in "+-*/(),":
            out.append(("op", c))
            i += 1
        elif text[i:i + 3].upper() in (".T.", ".F."):
            out.append(("bool", text[i + 1].upper() == "T"))
            i += 3
        else:
            raise XbaseError(f"key {text!r}: cannot read {text[i:]!r}")
    out.append(("end", None))
    return out


class _Parser:
    def __init__(self, text):
        self.text = text
        self.toks = _tokens(text)
        self.pos = 0
        self.fields = []

    def peek(self):
        return self.toks[self.pos]

    def take(self, kind=None, value=None):
        t = self.toks[self.pos]
        if (kind and t[0] != kind) or (value is not None and t[1] != value):
            raise XbaseError(f"key {self.text!r}: expected {value or kind}, found {t[1]!r}")
        self.pos += 1
        return t

    def parse(self):
        node = self.additive()
        self.take("end")
        return node

    def additive(self):
        node = self.multiplicative()
        while self.peek() in (("op", "+"), ("op", "-")):
            op = self.take()[1]
            node = ("bin", op, node, self.multiplicative())
        return node

    def multiplicative(self):
        node = self.unary()
        while self.peek() in (("op", "*"), ("op", "/")):
            op = self.take()[1]
            node = ("bin", op, node, self.unary())
        return node

    def unary(self):
        if self.peek() == ("op", "-"):
            self.take()
            return ("neg", self.unary())
        if self.peek() == ("op", "+"):
            self.take()
            return self.unary()
        return self.primary()

    def primary(self):
        kind, val = self.take()
        if kind == "num":
            dec = len(val.split(".")[1]) if "." in val else 0
            return ("lit", Num(Decimal(val), None, dec))
        if kind == "str":
            return ("lit", val)
        if kind == "bool":
            return ("lit", val)
        if kind == "op" and val == "(":
            node = self.additive()
            self.take("op", ")")
            return node
        if kind == "id":
            if self.peek() == ("op", "->"):
                self.take()
                name = self.take("id")[1]
                self.fields.append(name)
                return ("field", name)
            if self.peek() == ("op", "("):
                self.take()
                args = []
                if self.peek() != ("op", ")"):
                    args.append(self.additive())
                    while self.peek() == ("op", ","):
                        self.take()
                        args.append(self.additive())
                self.take("op", ")")
                if val not in _FUNCS:
                    raise XbaseError(f"key {self.text!r}: unknown function {val}")
                return ("call", val, args)
            self.fields.append(val)
            return ("field", val)
        raise XbaseError(f"key {self.text!r}: unexpected {val!r}")


def _num(v, what):
    if not isinstance(v, Num):
        raise XbaseError(f"{what} needs a number, got {v!r}")
    return v


def _text(v, what):
    if not isinstance(v, (bytes, bytearray)):
        raise XbaseError(f"{what} needs a text, got {v!r}")
    return bytes(v)


def _int(v, what):
    return int(_num(v, what).value)


def _str(ctx, args):
    n = _num(args[0], "STR")
    if len(args) == 1:
        if n.width is not None:
            return numfmt.str_fixed(n.value, n.width, n.dec)
        text = numfmt.str_fixed(n.value, 10 + (n.dec + 1 if n.dec else 0), n.dec)
        return text
    width = _int(args[1], "STR")
    dec = _int(args[2], "STR") if len(args) > 2 else 0
    return numfmt.str_fixed(n.value, width, dec)


def _strzero(ctx, args):
    t = _str(ctx, args)
    if b"-" in t:
        body = t.replace(b"-", b" ").lstrip(b" ")
        return b"-" + body.rjust(len(t) - 1, b"0")
    return t.replace(b" ", b"0")


def _substr(ctx, args):
    s = _text(args[0], "SUBSTR")
    start = _int(args[1], "SUBSTR")
    if start < 0:
        start = max(len(s) + start + 1, 1)
    start = max(start, 1)
    if start > len(s):
        return b""
    rest = s[start - 1:]
    if len(args) > 2:
        count = _int(args[2], "SUBSTR")
        return rest[:count] if count > 0 else b""
    return rest


def _left(ctx, args):
    n = _int(args[1], "LEFT")
    return _text(args[0], "LEFT")[:n] if n > 0 else b""


def _right(ctx, args):
    n = _int(args[1], "RIGHT")
    s = _text(args[0], "RIGHT")
    return s[-n:] if n > 0 else b""


def _pad(left):
    def pad(ctx, args):
        s = args[0]
        if isinstance(s, Num):
            s = numfmt.str_fixed(s.value, 40, s.dec).lstrip(b" ")
        s = _text(s, "PAD")
        n = _int(args[1], "PAD")
        fill = _text(args[2], "PAD")[:1] if len(args) > 2 else b" "
        s = s[:n]
        return s.rjust(n, fill) if left else s.ljust(n, fill)
    return pad


def _dtos(ctx, args):
    d = args[0]
    if d is None:
        return b" " * 8
    if not isinstance(d, datetime.date):
        raise XbaseError(f"DTOS needs a date, got {d!r}")
    return d.strftime("%Y%m%d").encode("ascii")


_FUNCS = {
    "UPPER": lambda ctx, a: codepage.upper(ctx.process_cp, _text(a[0], "UPPER")),
    "LOWER": lambda ctx, a: bytes(b + 0x20 if 0x41 <= b <= 0x5A else b for b in _text(a[0], "LOWER")),
    "STR": _str,
    "STRZERO": _strzero,
    "DTOS": _dtos,
    "SUBSTR": _substr,
    "LEFT": _left,
    "RIGHT": _right,
    "TRIM": lambda ctx, a: _text(a[0], "TRIM").rstrip(b" "),
    "RTRIM": lambda ctx, a: _text(a[0], "RTRIM").rstrip(b" "),
    "LTRIM": lambda ctx, a: _text(a[0], "LTRIM").lstrip(b" "),
    "ALLTRIM": lambda ctx, a: _text(a[0], "ALLTRIM").strip(b" "),
    "PADR": _pad(False),
    "PADL": _pad(True),
    "SPACE": lambda ctx, a: b" " * max(_int(a[0], "SPACE"), 0),
    "RECNO": lambda ctx, a: Num(Decimal(ctx.recno), 7, 0),
    "YU_INDEX": lambda ctx, a: codepage.yu_index(a[0] if a else b"", ctx.choice, ctx.process_cp),
    "AL_INDEX": lambda ctx, a: codepage.al_index(a[0] if a else b""),
    "C2C": lambda ctx, a: codepage.c2c(_text(a[0], "C2C")),
    "C2W": lambda ctx, a: codepage.c2w(_text(a[0], "C2W")),
}


def _eval(node, ctx):
    kind = node[0]
    if kind == "lit":
        return node[1]
    if kind == "field":
        try:
            return ctx.values[node[1]]
        except KeyError:
            raise XbaseError(f"key names a field the table lacks: {node[1]}")
    if kind == "neg":
        v = _num(_eval(node[1], ctx), "unary -")
        return Num(-v.value, None, v.dec)
    if kind == "call":
        args = [_eval(a, ctx) for a in node[2]]
        return _FUNCS[node[1]](ctx, args)
    if kind == "bin":
        op, a, b = node[1], _eval(node[2], ctx), _eval(node[3], ctx)
        if isinstance(a, bytes) and isinstance(b, bytes):
            if op == "+":
                return a + b
            if op == "-":
                stripped = a.rstrip(b" ")
                return stripped + b + b" " * (len(a) - len(stripped))
            raise XbaseError(f"operator {op} on texts")
        if isinstance(a, Num) and isinstance(b, Num):
            dec = max(a.dec, b.dec)
            if op == "+":
                return Num(a.value + b.value, None, dec)
            if op == "-":
                return Num(a.value - b.value, None, dec)
            if op == "*":
                return Num(a.value * b.value, None, a.dec + b.dec)
            if op == "/":
                return Num(a.value / b.value, None, 2)
        if isinstance(a, datetime.date) and isinstance(b, Num) and op in "+-":
            days = int(b.value)
            return a + datetime.timedelta(days=days if op == "+" else -days)
        raise XbaseError(f"operator {op} on {type(a).__name__} and {type(b).__name__}")
    raise XbaseError(f"node {kind}")


def numeric_key(value, size, dec):
    """Numeric key bytes: STR text, leading blanks as '0'; for a negative
    value the '-' as '0' and then every digit d as the byte 0x2C - d."""
    t = bytearray(numfmt.str_fixed(value, size, dec).replace(b" ", b"0"))
    if Decimal(value) < 0 and b"-" in t:
        t = t.replace(b"-", b"0")
        t = bytearray((0x2C - (b - 0x30)) if 0x30 <= b <= 0x39 else b for b in t)
    return bytes(t)


class KeyExpr:
    def __init__(self, text):
        self.text = text
        p = _Parser(text)
        self.tree = p.parse()
        self.fields = p.fields

    def evaluate(self, ctx):
        return _eval(self.tree, ctx)

    def key_bytes(self, ctx, size, dec=0):
        """The key as stored: text padded or cut to the key size; numbers in
        the numeric key form; dates as DTOS; logicals as T/F."""
        v = self.evaluate(ctx)
        if isinstance(v, (bytes, bytearray)):
            return bytes(v[:size]).ljust(size, b" ")
        if isinstance(v, Num):
            return numeric_key(v.value, size, dec)
        if v is None or isinstance(v, datetime.date):
            return _dtos(ctx, [v])
        if isinstance(v, bool):
            return b"T" if v else b"F"
        raise XbaseError(f"key value {v!r}")

    def shape(self, ctx):
        """(key size, key decimals) the way a writer finds them: by one
        evaluation of the expression."""
        v = self.evaluate(ctx)
        if isinstance(v, (bytes, bytearray)):
            return len(v), 0
        if isinstance(v, Num):
            if v.width is not None:
                return v.width, v.dec
            return 10 + (v.dec + 1 if v.dec else 0), v.dec
        if v is None or isinstance(v, datetime.date):
            return 8, 0
        if isinstance(v, bool):
            return 1, 0
        raise XbaseError(f"key value {v!r}")


def compile_key(text):
    return KeyExpr(text)
