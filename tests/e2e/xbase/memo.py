"""Memo files.

DBT, the older form (tables with version byte 0x83), 512-byte blocks:

  off  size  content
  0    4     next available block, u32 LE
  4    12    reserved (0)
  16   1     version 0x03
  17   495   unused (0)

  A memo text starts at a block boundary, is followed by 0x1A 0x1A and takes
  ceil((len + 2) / 512) blocks. Block 0 is never a memo.

FPT, the block-headed form (tables with version byte 0xF5), all integers big-endian:

  off  size  content
  0    4     next free block, u32 BE
  4    2     unused (0)
  6    2     block size, u16 BE (a stored 0 counts as 1)
  8    ...   unused up to the header size (512 here, 1024 in some writers)

  Memo block: type u32 BE (1 = text), length u32 BE, then the data; it takes
  ceil((8 + len) / block size) blocks. Block numbers inside the header are
  never memos.

The DBF holds a memo's first block number as ASCII digits right-aligned in
10 bytes; all blanks is the empty memo.
"""

import os

from .errors import XbaseError, need, u32le, u32be, u16be

DBT_BLOCK = 512


class DbtWriter:
    def __init__(self):
        self.blocks = bytearray(DBT_BLOCK)
        self.next_block = 1

    def add(self, text):
        """Stores a text; returns its block number, or 0 for an empty text."""
        if not text:
            return 0
        need(b"\x1a\x1a" not in text, "a DBT text cannot hold its terminator")
        block = self.next_block
        data = bytes(text) + b"\x1a\x1a"
        count = -(-len(data) // DBT_BLOCK)
        self.blocks += data + b"\x00" * (count * DBT_BLOCK - len(data))
        self.next_block += count
        return block

    def image(self):
        out = bytearray(self.blocks)
        out[0:4] = self.next_block.to_bytes(4, "little")
        out[16] = 0x03
        return bytes(out)


class FptWriter:
    def __init__(self, block_size=64, header_size=512):
        need(header_size % block_size == 0, "FPT header must be whole blocks")
        self.block_size = block_size
        self.header_size = header_size
        self.body = bytearray()
        self.next_block = header_size // block_size

    def add(self, text):
        if not text:
            return 0
        block = self.next_block
        data = (1).to_bytes(4, "big") + len(text).to_bytes(4, "big") + bytes(text)
        count = -(-len(data) // self.block_size)
        self.body += data + b"\x00" * (count * self.block_size - len(data))
        self.next_block += count
        return block

    def image(self):
        head = bytearray(self.header_size)
        head[0:4] = self.next_block.to_bytes(4, "big")
        head[6:8] = self.block_size.to_bytes(2, "big")
        return bytes(head) + bytes(self.body)


class DbtReader:
    def __init__(self, path):
        self.path = path
        with open(path, "rb") as f:
            self.data = f.read()
        need(len(self.data) >= DBT_BLOCK, "DBT shorter than its header", path, 0)
        self.next_block = u32le(self.data, 0, path)

    def text(self, block):
        need(block > 0, "block 0 is not a memo", self.path)
        start = block * DBT_BLOCK
        need(start < len(self.data), f"memo block {block} past the end", self.path, start)
        end = self.data.find(b"\x1a\x1a", start)
        need(end >= 0, f"memo at block {block} has no terminator", self.path, start)
        return self.data[start:end]


class FptReader:
    def __init__(self, path):
        self.path = path
        with open(path, "rb") as f:
            self.data = f.read()
        need(len(self.data) >= 512, "FPT shorter than its header", path, 0)
        self.next_block = u32be(self.data, 0, path)
        self.block_size = u16be(self.data, 6, path) or 1

    def text(self, block):
        start = block * self.block_size
        need(start >= 512, f"memo block {block} lies inside the header", self.path, start)
        need(start + 8 <= len(self.data), f"memo block {block} past the end", self.path, start)
        kind = u32be(self.data, start, self.path)
        length = u32be(self.data, start + 4, self.path)
        need(kind == 1, f"memo block {block} is of type {kind}, not text", self.path, start)
        need(start + 8 + length <= len(self.data), f"memo at block {block} runs past the end",
             self.path, start)
        return self.data[start + 8:start + 8 + length]


def memo_reader(path, version):
    if version == 0x83:
        return DbtReader(path)
    if version == 0xF5:
        return FptReader(path)
    raise XbaseError(f"version byte 0x{version:02X} has no memo file form I know", path, 0)


def find_memo_file(dbf_path, version):
    """The memo file beside a table: its base name with DBT or FPT, in any
    letter case (the tool's file system ignores case)."""
    ext = {0x83: ".dbt", 0xF5: ".fpt"}.get(version)
    if ext is None:
        return None
    folder, name = os.path.split(dbf_path)
    base = os.path.splitext(name)[0].lower()
    for entry in os.listdir(folder or "."):
        if entry.lower() == base + ext:
            return os.path.join(folder, entry)
    return None
