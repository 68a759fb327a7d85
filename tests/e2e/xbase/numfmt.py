"""Decimal text of numbers: STR() and the text of numeric (N) fields.

Rounding is half away from zero on the decimal value (2.675 -> 2.68), so
values are taken through Decimal from their shortest repr, never from the
binary artefact.
"""

from decimal import Decimal, ROUND_HALF_UP, InvalidOperation

from .errors import XbaseError


def to_decimal(value):
    if isinstance(value, Decimal):
        return value
    if isinstance(value, bool):
        raise XbaseError("a logical is not a number")
    if isinstance(value, int):
        return Decimal(value)
    if isinstance(value, float):
        return Decimal(repr(value))
    if isinstance(value, str):
        return Decimal(value)
    raise XbaseError(f"not a number: {value!r}")


def rounded(value, dec):
    d = to_decimal(value)
    q = Decimal(1).scaleb(-dec)
    return d.quantize(q, rounding=ROUND_HALF_UP)


def _plain(d, dec):
    text = format(d, "f")
    if dec == 0 and "." in text:
        text = text.split(".")[0]
    if text.startswith("-") and Decimal(text) == 0:
        text = text[1:]  # never "-0"
    return text


def str_fixed(value, width, dec=0):
    """STR(value, width, dec): right-aligned; asterisks when the integer part
    does not fit; fewer decimals, rounded again, when only they do not fit."""
    for d in range(dec, -1, -1):
        text = _plain(rounded(value, d), d)
        if len(text) <= width:
            return text.rjust(width).encode("ascii")
        if d == 0:
            break
    return b"*" * width


def field_text(value, width, dec):
    """Bytes of an N field: STR(value, width, dec) that must fit exactly, with
    all the decimals the field has; a value that does not fit is an error
    (a writer fails loudly rather than store a wrong value)."""
    text = _plain(rounded(value, dec), dec)
    if len(text) > width:
        raise XbaseError(f"number {value} does not fit N {width},{dec}")
    return text.rjust(width).encode("ascii")


def parse_number(raw):
    """Value of N field bytes: blanks or an asterisk fill read as 0; anything
    else must be a plain decimal number."""
    text = raw.decode("latin-1").strip()
    if text == "" or set(text) == {"*"}:
        return Decimal(0)
    try:
        return Decimal(text)
    except InvalidOperation:
        raise XbaseError(f"numeric field holds {raw!r}")
