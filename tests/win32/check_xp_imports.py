#!/usr/bin/env python3
"""Fails unless each given 32-bit executable can be loaded by Windows XP SP3:
an i386 image whose subsystem and operating-system versions are at most 5.1
(XP), and every import of which, delay-loaded ones too, is one of the
functions in xp_imports.txt (exported by XP SP3's system DLLs).

    check_xp_imports.py [--allowed FILE] EXE...
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_imports  # noqa: E402

I386 = 0x14C
XP = (5, 1)


def read_allowed(path):
    allowed = set()
    with open(path, encoding="ascii") as f:
        for n, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            dll, bang, function = line.partition("!")
            if not bang or not function or " " in line:
                sys.exit(f"{path}:{n}: not DLL!function: {line!r}")
            allowed.add((dll.lower(), function))
    return allowed


def faults(exe, allowed):
    image = pe_imports.read_image(exe)
    out = []
    if image.machine != I386:
        out.append(f"machine {image.machine:#x}, not i386")
    if image.pe32_plus:
        out.append("a PE32+ (64-bit) image")
    for what, version in (("subsystem", image.subsystem_version), ("operating system", image.os_version)):
        if version > XP:
            out.append(f"{what} version {version[0]}.{version[1]}: XP's loader takes at most 5.1")
    for dll, function, delayed in image.imports:
        if (dll.lower(), function) not in allowed:
            out.append(f"imports {dll}!{function}{' (delay-loaded)' if delayed else ''}: "
                       "not among the functions known to exist on XP SP3")
    return image, out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--allowed", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "xp_imports.txt"))
    ap.add_argument("exe", nargs="+")
    args = ap.parse_args()
    allowed = read_allowed(args.allowed)
    failed = 0
    for exe in args.exe:
        image, found = faults(exe, allowed)
        for f in found:
            print(f"{exe}: {f}")
        failed += bool(found)
        print(f"{exe}: {len(image.imports)} imports, {'FAILED' if found else 'every one exists on XP SP3'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
