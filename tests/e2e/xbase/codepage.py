"""Code pages as the tool's key functions and index order see them.

The ten Croatian letters in their three encodings (hex):

  letter  7-bit  cp852  cp1250        letter  7-bit  cp852  cp1250
  C-caron  5E     AC     C8           c-caron  7E     9F     E8
  C-acute  5D     8F     C6           c-acute  7D     86     E6
  D-stroke 5C     D1     D0           d-stroke 7C     D0     F0
  S-caron  5B     E6     8A           s-caron  7B     E7     9A
  Z-caron  40     A6     8E           z-caron  60     A7     9E

Upper-casing: "EN" raises a..z only; "HR852" also the five cp852 pairs;
"HR437" also the five 7-bit pairs.

Collations. "EN" is plain byte order. "HR852" orders the capitals
A B C Č Ć D Đ E F G H I J K L M N O P Q R S Š T U V W Z Ž X Y, with every byte
below 0x41 (blank, digits, punctuation) before all letters in byte order.
Where the place of a byte is not fixed by that rule (small letters, the other
cp852 bytes, the punctuation between Z and a) the collation does not guess:
compare() answers None and the integrity walk counts the pair as undecided.
"""

from .errors import XbaseError

LETTERS = "ČčĆćĐđŠšŽž"
SEVEN_BIT = bytes([0x5E, 0x7E, 0x5D, 0x7D, 0x5C, 0x7C, 0x5B, 0x7B, 0x40, 0x60])
CP852 = bytes([0xAC, 0x9F, 0x8F, 0x86, 0xD1, 0xD0, 0xE6, 0xE7, 0xA6, 0xA7])
CP1250 = bytes([0xC8, 0xE8, 0xC6, 0xE6, 0xD0, 0xF0, 0x8A, 0x9A, 0x8E, 0x9E])

AL_TABLE = bytes.fromhex(
    "5E 40 41 42 45 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 57 58 59 5A 5B 5C 5D 56 46 44 43")
# The same table follows from the alphabet A B C Č Ć D Đ E F G H I J K L M N O P
# Q R S Š T U V W X Y Z Ž: entry k belongs to the input byte 0x40 + k and
# 0x60 + k; the key of a letter is 0x40 + its place in that alphabet.
_AL_ALPHABET = ["A", "B", "C", "Č", "Ć", "D", "Đ", "E", "F", "G", "H", "I", "J", "K",
                "L", "M", "N", "O", "P", "Q", "R", "S", "Š", "T", "U", "V", "W", "X",
                "Y", "Z", "Ž"]


def _build_al_table():
    seven = {"Č": 0x5E, "Ć": 0x5D, "Đ": 0x5C, "Š": 0x5B, "Ž": 0x40}
    table = bytearray(31)
    for place, letter in enumerate(_AL_ALPHABET):
        code = seven.get(letter, ord(letter) if letter.isascii() else None)
        table[code - 0x40] = 0x40 + place
    return bytes(table)


assert _build_al_table() == AL_TABLE, "AL_TABLE disagrees with its alphabet"

_UP852 = {0x9F: 0xAC, 0x86: 0x8F, 0xD0: 0xD1, 0xE7: 0xE6, 0xA7: 0xA6}
_UP437 = {0x60: 0x40, 0x7B: 0x5B, 0x7C: 0x5C, 0x7D: 0x5D, 0x7E: 0x5E}


def _upper_table(extra):
    t = bytearray(range(256))
    for b in range(0x61, 0x7B):
        t[b] = b - 0x20
    for lo, up in extra.items():
        t[lo] = up
    return bytes(t)


_UPPER = {"EN": _upper_table({}), "HR852": _upper_table(_UP852), "HR437": _upper_table(_UP437)}


def upper(code_page, data):
    try:
        return bytes(data).translate(_UPPER[code_page])
    except KeyError:
        raise XbaseError(f"unknown code page {code_page!r}")


def al_index(data):
    """AL_INDEX: length modulo 151, bytes 0x40..0x5E and 0x60..0x7E through
    AL_TABLE, everything else unchanged, cut before the first zero byte."""
    if not isinstance(data, (bytes, bytearray)):
        return b""
    n = len(data) % 151
    out = bytearray()
    for b in data[:n]:
        if 0x40 <= b <= 0x5E:
            out.append(AL_TABLE[b - 0x40])
        elif 0x60 <= b <= 0x7E:
            out.append(AL_TABLE[b - 0x60])
        else:
            out.append(b)
    zero = out.find(0)
    return bytes(out if zero < 0 else out[:zero])


def yu_index(data, choice, process_code_page):
    """YU_INDEX: AL_INDEX for the choice "437", then upper-cased under the
    process code page in force."""
    if choice == "437":
        data = al_index(data)
    return upper(process_code_page, data)


_C2C = bytes.maketrans(
    bytes([0x9F, 0xAC, 0xA6, 0xA7, 0x8F, 0x86, 0xE6, 0xE7, 0xD1, 0xD0,
           0x7E, 0x5E, 0x40, 0x60, 0x5D, 0x7D, 0x5B, 0x7B, 0x5C, 0x7C]),
    b"cCZzCcSsDd" b"cCZzCcSsDd")
_C2W = bytes.maketrans(bytes([0x7E, 0x5E, 0x40, 0x60, 0x5D, 0x7D, 0x5B, 0x7B, 0x5C, 0x7C]),
                       bytes([0xE8, 0xC8, 0x8E, 0x9E, 0xC6, 0xE6, 0x8A, 0x9A, 0xD0, 0xF0]))


def c2c(data):
    return bytes(data).translate(_C2C)


def c2w(data):
    return bytes(data).translate(_C2W)


def hr_encode(text, form):
    """Text to bytes in one of the forms the data may use: "852" (code page
    852), "7bit" (the Croatian letters on the ASCII punctuation places, the
    rest ASCII) or "1250" (the tool's own screen and log texts)."""
    if form == "852":
        return text.encode("cp852")
    if form == "1250":
        return text.encode("cp1250")
    if form == "7bit":
        out = bytearray()
        for ch in text:
            i = LETTERS.find(ch)
            if i >= 0:
                out.append(SEVEN_BIT[i])
            elif ch in "@[\\]^`{|}~":
                raise XbaseError(f"{ch!r} has no place in the 7-bit form")
            else:
                out += ch.encode("ascii")
        return bytes(out)
    raise XbaseError(f"unknown text form {form!r}")


def hr_decode(data, form):
    if form == "852":
        return bytes(data).decode("cp852")
    if form == "1250":
        return bytes(data).decode("cp1250")
    if form == "7bit":
        return "".join(LETTERS[SEVEN_BIT.index(b)] if b in SEVEN_BIT else chr(b) for b in data)
    raise XbaseError(f"unknown text form {form!r}")


class Collation:
    """A one-level weight per byte; None where the order is not known."""

    def __init__(self, name, weights):
        self.name = name
        self.weights = weights

    def compare(self, a, b):
        """-1, 0 or 1; None when the first differing bytes have no known
        place relative to each other."""
        w = self.weights
        for x, y in zip(a, b):
            if x == y:
                continue
            wx, wy = w[x], w[y]
            if wx is None or wy is None:
                return None
            if wx != wy:
                return -1 if wx < wy else 1
        if len(a) == len(b):
            return 0
        return -1 if len(a) < len(b) else 1

    def sort_key(self, data):
        """Key for sorted(); only for data whose every byte has a place."""
        out = []
        for b in data:
            wb = self.weights[b]
            if wb is None:
                raise XbaseError(f"byte 0x{b:02X} has no known place in {self.name}")
            out.append(wb)
        return tuple(out)

    def __repr__(self):
        return f"Collation({self.name})"


def _hr852_weights():
    w = [None] * 256
    for b in range(0x00, 0x41):
        w[b] = b
    alphabet = "A B C Č Ć D Đ E F G H I J K L M N O P Q R S Š T U V W Z Ž X Y".split()
    for place, letter in enumerate(alphabet):
        w[letter.encode("cp852")[0]] = 0x100 + place
    return w


EN = Collation("EN", list(range(256)))
HR852 = Collation("HR852", _hr852_weights())
