"""Running dorvest.exe over a generated data folder and reading what it left.

A Run owns a temp root with two folders: data/ (the current directory of
the tool, filled by the generator) and tool/ (a copy of dorvest.exe, so that
the backup tree qoroib.bck and GOTOV.TXT land there and never in the build
tree). It snapshots every file before the run, starts the exe under Wine
through tests/lib/windriver.py, answers the boxes a test names, waits for the
end with a bound, and parses Izlaz.log.

Arguments every e2e script takes (CTest passes them): --exe PATH
--windriver PATH; --keep leaves the temp root for inspection.
"""

import argparse
import datetime
import fnmatch
import os
import re
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "lib"))

import windriver  # noqa: E402

OPTIONS = argparse.Namespace(exe=None, windriver=None, keep=False)


def parse_options():
    """Takes --exe/--windriver/--keep out of sys.argv before unittest sees it."""
    ap = argparse.ArgumentParser(add_help=False)
    ap.add_argument("--exe", default=os.environ.get("DORVEST_EXE"))
    ap.add_argument("--windriver", default=os.environ.get("VENKOR_WINDRIVER"))
    ap.add_argument("--keep", action="store_true")
    known, rest = ap.parse_known_args(sys.argv[1:])
    OPTIONS.exe, OPTIONS.windriver, OPTIONS.keep = known.exe, known.windriver, known.keep
    sys.argv[1:] = rest
    if not OPTIONS.exe or not OPTIONS.windriver:
        sys.exit("give --exe PATH_TO_dorvest.exe and --windriver PATH_TO_windriver.exe")


win = windriver.windows_path


def upper_ascii(text):
    return "".join(chr(ord(c) - 32) if "a" <= c <= "z" else c for c in text)


def find_ci(folder, name):
    """The path of name in folder, letter case ignored (the tool's file
    system ignores case); None when absent."""
    try:
        entries = os.listdir(folder)
    except FileNotFoundError:
        return None
    for e in entries:
        if e.lower() == name.lower():
            return os.path.join(folder, e)
    return None


def listing_ci(folder, pattern):
    return [e for e in os.listdir(folder)
            if fnmatch.fnmatchcase(e.lower(), pattern.lower()) and os.path.isfile(os.path.join(folder, e))]


def discover_indexes(table_path):
    """Index-file discovery: base + ".NTX"; else base + "_*.NTX"; else "___"
    in the base made "??_" and base + "*.NTX". Names as on disk."""
    folder, name = os.path.split(table_path)
    base = name[:-4]
    for pat in (base + ".NTX", base + "_*.NTX", base.replace("___", "??_") + "*.NTX"):
        hits = listing_ci(folder, pat)
        if hits:
            return hits
    return []


def index_owner(folder, ntx_name):
    """The table of the folder whose base name is the longest start of the
    index file's name: KONTO1.NTX belongs to KONTO1.DBF, not to KONTO.DBF."""
    base = ntx_name[:-4].upper()
    best = None
    for e in os.listdir(folder):
        if e.upper().endswith(".DBF") and base.startswith(e[:-4].upper()):
            if best is None or len(e) > len(best):
                best = e
    return os.path.join(folder, best) if best else None


def before_rel(run, path):
    """The snapshot's name of a file the tool names in another letter case."""
    rel = os.path.relpath(path, run.data)
    for k in run.before:
        if k.lower() == rel.lower():
            return k
    return None


# ---- the log

LOG_ENTRY = re.compile(rb"(\d\d)\.(\d\d)\.(\d\d) (\d\d):(\d\d):(\d\d) : (.*?)\t\r\n", re.S)


def parse_log(data):
    """[(datetime, text)] of Izlaz.log; the whole file must be entries of the
    form "dd.mm.yy hh:mm:ss : text TAB CR LF" (texts may hold CR LF)."""
    out = []
    pos = 0
    while pos < len(data):
        m = LOG_ENTRY.match(data, pos)
        if not m:
            raise AssertionError(f"Izlaz.log: no log entry at byte {pos}: {data[pos:pos + 80]!r}")
        d, mo, y, h, mi, s = (int(x) for x in m.groups()[:6])
        out.append((datetime.datetime(2000 + y, mo, d, h, mi, s), m.group(7).decode("cp1250")))
        pos = m.end()
    return out


# ---- snapshots

def snapshot(root):
    """{relative path: (bytes, mtime)} of every file below root."""
    snap = {}
    for dirpath, _, files in os.walk(root):
        for f in files:
            p = os.path.join(dirpath, f)
            with open(p, "rb") as fh:
                snap[os.path.relpath(p, root)] = (fh.read(), os.stat(p).st_mtime)
    return snap


class Run:
    """One temp root, one unattended run of the tool."""

    def __init__(self, session, label):
        self.session = session
        self.root = tempfile.mkdtemp(prefix=f"dorvest-e2e-{label}-")
        self.data = os.path.join(self.root, "data")
        self.tool = os.path.join(self.root, "tool")
        os.makedirs(self.data)
        os.makedirs(self.tool)
        self.exe = os.path.join(self.tool, "dorvest.exe")
        shutil.copy2(OPTIONS.exe, self.exe)
        self.before = None
        self.exit_code = None
        self.boxes = []
        self.log = []
        self.log_bytes = b""
        self.seconds = None

    # paths as the tool sees them
    def win(self, path):
        return win(path)

    @property
    def tool_win_upper(self):
        return upper_ascii(win(self.tool))

    def backup_target(self, path):
        """The backup copy of a data file: below tool/qoroib.bck, the path
        without its drive (Linux path of it, and its Windows name)."""
        w = win(path)
        return (os.path.join(self.tool, "qoroib.bck") + path,
                self.tool_win_upper + "\\qoroib.bck" + w[2:])

    def start(self, argument="/START852"):
        self.before = snapshot(self.data)
        self.started = time.monotonic()
        self.proc = self.session.start(self.exe, *([argument] if argument else []), cwd=self.data)
        return self.proc

    def answer(self, text, button, timeout_s=120):
        box = self.session.answer_box(text, button, int(timeout_s * 1000))
        self.boxes.append(box)
        return box

    def answer_titled(self, title, button, timeout_s=120):
        """Waits for a message box with this exact title (other boxes, such
        as the timed notices, come and go meanwhile) and presses button."""
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            try:
                box = self.session.box_text(2000)
            except windriver.WindriverError:
                if self.proc.poll() is not None:
                    break
                continue
            if box["title"] == title:
                # Name the box by an ASCII piece of its text: the command line
                # of windriver is safest in ASCII.
                piece = max(re.findall(r"[ -~]{4,}", box["text"]) or [""], key=len)[:40]
                box = self.answer(piece, button, 10)
                return box
            time.sleep(0.5)
        raise AssertionError(f"no box titled {title!r} within {timeout_s} s")

    def finish(self, timeout_s=240):
        self.exit_code = self.session.wait_exit(self.proc, timeout_s)
        self.seconds = time.monotonic() - self.started
        p = os.path.join(self.data, "Izlaz.log")
        self.log_bytes = b""
        if os.path.exists(p):
            with open(p, "rb") as f:
                self.log_bytes = f.read()
        self.log = parse_log(self.log_bytes)
        return self.exit_code

    def run(self, argument="/START852", answers=(), timeout_s=240):
        self.start(argument)
        for text, button in answers:
            self.answer(text, button)
        return self.finish(timeout_s)

    @property
    def texts(self):
        return [t for _, t in self.log]

    def gotov(self):
        p = os.path.join(self.tool, "GOTOV.TXT")
        if not os.path.exists(p):
            return None
        with open(p, "rb") as f:
            return f.read()

    def cleanup(self):
        if OPTIONS.keep:
            print(f"kept {self.root}", file=sys.stderr)
            return
        shutil.rmtree(self.root, ignore_errors=True)
