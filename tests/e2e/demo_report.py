#!/usr/bin/env python3
"""What a run of the tool changed in a sample folder, for a person to read.

  demo_report.py MANIFEST --tool TOOL_FOLDER [--choice 852|437]

MANIFEST is the JSON that gen_sample.py --manifest wrote before the run. For
every table: old field count -> new field count, records before -> after,
and each index file beside it with the result of the independent integrity
walk (order under the run's code page, every record exactly once, each with
the key its stored expression gives). Then the partner-group tables, the
working copies left, the backup tree and GOTOV.TXT.
"""

import argparse
import datetime
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xbase import read_header, read_table, check_ntx, EN, HR852, XbaseError  # noqa: E402
from xbase.ntx import table_keys  # noqa: E402
import harness  # noqa: E402
import gen_sample  # noqa: E402


def index_lines(table_path, choice):
    proc, coll = ("EN", EN) if choice == "437" else ("HR852", HR852)
    out = []
    try:
        table = read_table(table_path)
    except XbaseError as e:
        return [f"      table unreadable: {e}"]
    folder = os.path.dirname(table_path)
    for name in harness.discover_indexes(table_path):
        p = os.path.join(folder, name)
        rep = check_ntx(p, coll)
        if rep.expr:
            try:
                keys, size, _ = table_keys(table, rep.expr, proc, choice)
                rep = check_ntx(p, coll, keys=keys, expect_key_size=size, tie_by_recno=False)
            except XbaseError as e:
                rep.problems.append(str(e))
        mtime = datetime.datetime.fromtimestamp(os.stat(p).st_mtime).strftime("%Y-%m-%d %H:%M")
        out.append(f"      {name:14} [{mtime}] {rep.summary()}")
    return out or ["      (no index files)"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("manifest")
    ap.add_argument("--tool", required=True, help="the folder of dorvest.exe")
    ap.add_argument("--choice", default="852")
    a = ap.parse_args()
    with open(a.manifest) as f:
        m = json.load(f)
    root = m["root"]
    print(f"Tables under {root}:")
    for t in m["tables"]:
        p = t["path"]
        rel = os.path.relpath(p, root)
        old_fields = json_fields(t)
        try:
            h = read_header(p)
            now = f"{len(h.fields)} fields, version 0x{h.version:02X}, {h.count} records"
        except (XbaseError, OSError) as e:
            now = f"unreadable: {e}"
        print(f"  {rel}  ({t['layout']}{', ' + t['note'] if t['note'] else ''})")
        print(f"      before: {old_fields} fields, {t['live']} live of {t['total']} records")
        print(f"      after:  {now}")
        for line in index_lines(p, a.choice):
            print(line)
    print("\nPartner-group tables:")
    for dirpath, _, files in os.walk(root):
        for f in files:
            if f.upper() in ("KGRUPA.DBF", "KGRUPA.NTX"):
                print(f"  {os.path.relpath(os.path.join(dirpath, f), root)}")
    left = [os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs
            if f.upper().startswith("OLD_")]
    print("\nWorking copies left:", ", ".join(left) if left else "none")
    bck = os.path.join(a.tool, "qoroib.bck")
    print(f"\nBackup tree {bck}:")
    for dirpath, _, files in sorted(os.walk(bck)):
        for f in sorted(files):
            p = os.path.join(dirpath, f)
            st = os.stat(p)
            stamp = datetime.datetime.fromtimestamp(st.st_mtime).strftime("%Y-%m-%d %H:%M:%S")
            print(f"  {os.path.relpath(p, bck):60} {st.st_size:9} bytes  {stamp}")
    g = harness.find_ci(a.tool, "GOTOV.TXT")
    if g:
        with open(g, "rb") as f:
            data = f.read()
        print(f"\nGOTOV.TXT ({len(data)} bytes): {data!r}")
    else:
        print("\nGOTOV.TXT: missing")


def json_fields(t):
    return len(gen_sample.OLD.get(t["layout"]) or gen_sample.NEW[t["layout"]])


if __name__ == "__main__":
    main()
