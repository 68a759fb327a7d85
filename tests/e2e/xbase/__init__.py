"""An independent reader and writer for the business application's file forms.

DBF tables (version bytes 0x03, 0x83 with a DBT memo file, 0xF5 with an FPT
memo file; field types C, N, D, L, M), DBT and FPT memo files, and NTX index
files (writer with a stored key expression and a balanced multi-level B-tree;
reader with a full integrity walk). Written from the public format notes only:
it shares no code with the tool, so that it can judge the bytes the tool
leaves behind.

Modules:
  errors     the one error type, naming the file and the offset
  numfmt     STR() and numeric field text
  codepage   upper-casing, Croatian letters in their three encodings,
             AL_INDEX / YU_INDEX / C2C / C2W, and collations
  keyexpr    a small compiler and evaluator for stored key expressions
  memo       DBT (512-byte blocks) and FPT (block-headed) memo files
  dbf        DBF tables
  ntx        NTX index files: build, read, walk, check
"""

from .errors import XbaseError
from .dbf import Field, Record, Table, read_table, write_table, read_header
from .ntx import (Ntx, build_ntx, write_ntx_for_table, read_ntx, check_ntx,
                  NtxReport, table_keys)
from .codepage import (EN, HR852, Collation, upper, al_index, yu_index, c2c, c2w,
                       hr_encode, hr_decode)
from .keyexpr import compile_key, KeyExpr

__all__ = [
    "XbaseError", "Field", "Record", "Table", "read_table", "write_table",
    "read_header", "Ntx", "build_ntx", "write_ntx_for_table", "read_ntx",
    "check_ntx", "NtxReport", "table_keys", "EN", "HR852", "Collation", "upper",
    "al_index", "yu_index", "c2c", "c2w", "hr_encode", "hr_decode",
    "compile_key", "KeyExpr",
]
