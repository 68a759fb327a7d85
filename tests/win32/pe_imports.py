"""The functions a Windows PE executable imports, read from its import
directory and its delay-load import directory (stdlib only).

    pe_imports.py FILE.exe      prints DLL!function lines, one per import

PE layout used (offsets in bytes, all numbers little-endian):
  0x3C            4  offset of the "PE\\0\\0" signature
  signature + 4  20  COFF header: machine (2), section count (2), ..., optional header size (2) at +16
  signature + 24     optional header: magic 0x10B (PE32) or 0x20B (PE32+); operating system version at
                     +40, subsystem version (major 2, minor 2) at +48; data directories (RVA 4, size 4)
                     from +96 (PE32) or +112 (PE32+): 1 the import table, 13 the delay-load imports
  after it       40  a section header each: virtual size at +8, RVA at +12, raw size at +16, file offset at +20
Import descriptor (20 bytes, ends with one of zeros): name table RVA (0), DLL name RVA (12), address
table RVA (16). Delay-load descriptor (32 bytes): DLL name RVA (4), name table RVA (16). A name table
holds one thunk per import (4 bytes in PE32, 8 in PE32+; 0 ends it): the top bit set means an ordinal,
else the RVA of a 2-byte hint and the function's name.
"""

import struct
import sys
from dataclasses import dataclass, field


@dataclass
class Image:
    machine: int
    pe32_plus: bool
    os_version: tuple
    subsystem_version: tuple
    imports: list = field(default_factory=list)  # (dll, function or "#ordinal", delay-loaded)


class PeError(Exception):
    pass


def read_image(path):
    with open(path, "rb") as f:
        data = f.read()

    def u16(off):
        return struct.unpack_from("<H", data, off)[0]

    def u32(off):
        return struct.unpack_from("<I", data, off)[0]

    if data[:2] != b"MZ":
        raise PeError(f"{path}: not an MZ executable")
    sig = u32(0x3C)
    if data[sig:sig + 4] != b"PE\0\0":
        raise PeError(f"{path}: no PE signature at offset {sig:#x}")
    coff = sig + 4
    machine, sections = u16(coff), u16(coff + 2)
    opt = coff + 20
    magic = u16(opt)
    if magic not in (0x10B, 0x20B):
        raise PeError(f"{path}: unknown optional header magic {magic:#x}")
    plus = magic == 0x20B
    dirs = opt + (112 if plus else 96)
    section_table = opt + u16(coff + 16)
    spans = []
    for i in range(sections):
        s = section_table + 40 * i
        vsize, rva, rawsize, raw = u32(s + 8), u32(s + 12), u32(s + 16), u32(s + 20)
        spans.append((rva, max(vsize, rawsize), raw))

    def offset(rva):
        for start, size, raw in spans:
            if start <= rva < start + size:
                return raw + rva - start
        raise PeError(f"{path}: RVA {rva:#x} lies in no section")

    def cstring(rva):
        o = offset(rva)
        return data[o:data.index(b"\0", o)].decode("ascii")

    image = Image(machine, plus, (u16(opt + 40), u16(opt + 42)), (u16(opt + 48), u16(opt + 50)))
    thunk_size, ordinal_bit = (8, 1 << 63) if plus else (4, 1 << 31)

    def names(dll, table_rva, delayed):
        o = offset(table_rva)
        while True:
            thunk = struct.unpack_from("<Q" if plus else "<I", data, o)[0]
            if thunk == 0:
                return
            if thunk & ordinal_bit:
                image.imports.append((dll, f"#{thunk & 0xFFFF}", delayed))
            else:
                image.imports.append((dll, cstring((thunk & 0x7FFFFFFF) + 2), delayed))
            o += thunk_size

    import_rva = u32(dirs + 8)
    if import_rva:
        d = offset(import_rva)
        while any(data[d:d + 20]):
            name_table, dll_name, address_table = u32(d), u32(d + 12), u32(d + 16)
            names(cstring(dll_name), name_table or address_table, False)
            d += 20
    delay_rva = u32(dirs + 13 * 8)
    if delay_rva:
        d = offset(delay_rva)
        while any(data[d:d + 32]):
            names(cstring(u32(d + 4)), u32(d + 16), True)
            d += 32
    return image


if __name__ == "__main__":
    for dll, fn, delayed in read_image(sys.argv[1]).imports:
        print(f"{dll}!{fn}" + (" (delay-loaded)" if delayed else ""))
