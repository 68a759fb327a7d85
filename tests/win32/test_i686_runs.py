"""The 32-bit deliverable as it ships: the i686 dorvest.exe under the 32-bit
Wine of the i386 chroot (scripts/win32-chroot.sh makes it, scripts/wine32-run.sh
runs in it), next to the x86-64 exe under wine64, over the same folders.

- The unattended runs of the e2e tests over their samples, /START437 over
  the "alt" sample in the 7-bit form and /START852 over the "main" sample in
  code page 852 (whose KGRUPA box is answered): both builds run in the same
  folders one after the other, and every file the i686 run leaves, tables,
  indexes, memo files, backup tree, log and marker, must be byte for byte
  what the x86-64 run left, the log's time stamps aside. (The e2e tests check
  the x86-64 run's files themselves.)
- One interactive start over the "main" sample: after the search notice the
  main window shows, with the same controls as the x86-64 exe's and as many
  rows in the grid of found tables; closing it ends the program with exit
  code 0.
  (With --keep a screenshot of the i686 window stays in the scratch folder.)

    python3 test_i686_runs.py --exe WIN32/dorvest.exe --windriver WIN32/windriver.exe
        --x86-64-exe WIN64/dorvest.exe --x86-64-windriver WIN64/windriver.exe [--keep]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "lib"))

import gen_sample  # noqa: E402
import harness  # noqa: E402
import windriver  # noqa: E402

WINE32 = os.path.join(HERE, "..", "..", "scripts", "wine32-run.sh")
TITLE = "QOR: Venkor v1.1"
# The times a run writes: each log entry's stamp, the run's length at the log's end, the marker's time of day.
LOG_TIMES = [(re.compile(rb"(?m)^\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d : "), b"dd.mm.yy hh:mm:ss : "),
             (re.compile(rb"Trajanje:\d\d:\d\d:\d\d\t"), b"Trajanje:hh:mm:ss\t")]
MARKER_TIME = (re.compile(rb"\r\n\d\d:\d\d:\d\d\x1a$"), b"\r\nhh:mm:ss\x1a")
OPTIONS = argparse.Namespace()

# (label, choice, text form, sample variant, KGRUPA.DBF present, boxes to answer), as the e2e tests run them.
RUNS = [
    ("437", "437", "7bit", "alt", False, []),
    ("852", "852", "852", "main", True, [("postoji!", "OK")]),
]


def parse_options():
    ap = argparse.ArgumentParser(add_help=False)
    for name in ("--exe", "--windriver", "--x86-64-exe", "--x86-64-windriver"):
        ap.add_argument(name, required=True)
    ap.add_argument("--keep", action="store_true")
    known, rest = ap.parse_known_args(sys.argv[1:])
    vars(OPTIONS).update(vars(known))
    sys.argv[1:] = rest


def comparable(rel, data):
    """What of a file must match: the log and the marker without their times, any other file whole."""
    name = os.path.basename(rel).lower()
    for pattern, mask in LOG_TIMES if name == "izlaz.log" else [MARKER_TIME] if name == "gotov.txt" else []:
        data = pattern.sub(mask, data)
    return data


def comparable_control(control):
    """A control's dump without what the i686 windriver cannot read under qemu: a list view's column and
    row texts, which come through a block in the program's memory (Wine reads another process's memory
    by host addresses, and qemu's guest addresses are not those). The list's item and selection counts,
    and each row's state, come by plain messages and are compared."""
    c = without_handles(control)
    c.pop("columns", None)
    c["rows"] = [{k: v for k, v in r.items() if k != "texts" and not re.fullmatch(r"text\d+", k)}
                 for r in c.get("rows", [])]
    return c


def without_handles(fields):
    return {k: v for k, v in fields.items()
            if k != "pid" and not (isinstance(v, str) and re.fullmatch(r"0x[0-9a-fA-F]+", v))}


class I686Deliverable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="dorvest-i686-")
        cls.addClassCleanup(cls.remove_scratch)
        # The chroot sees the host's /tmp; the scratch folder is shared by name wherever it lies.
        os.environ["VENKOR_WIN32_SHARE"] = cls.scratch
        bin_dir = os.path.join(cls.scratch, "bin")
        os.makedirs(bin_dir)
        driver = shutil.copy2(OPTIONS.windriver, os.path.join(bin_dir, "windriver.exe"))
        cls.sessions = {}
        cls.sessions["x86-64"] = (windriver.Session("i686-compare", windriver=OPTIONS.x86_64_windriver),
                                  OPTIONS.x86_64_exe)
        cls.addClassCleanup(cls.sessions["x86-64"][0].close)
        cls.sessions["i686"] = (windriver.Session("i686", windriver=driver, wine=[WINE32],
                                                  wineserver=[WINE32, "--server"]), OPTIONS.exe)
        cls.addClassCleanup(cls.sessions["i686"][0].close)
        cls.samples = {}

    @classmethod
    def remove_scratch(cls):
        if OPTIONS.keep:
            print(f"kept {cls.scratch}", file=sys.stderr)
        else:
            shutil.rmtree(cls.scratch, ignore_errors=True)

    def sample(self, form, variant, kgrupa):
        key = (form, variant, kgrupa)
        if key not in self.samples:
            folder = os.path.join(self.scratch, f"sample-{form}-{variant}")
            os.makedirs(folder)
            gen_sample.make_sample(folder, form, variant, kgrupa)
            self.samples[key] = folder
        return self.samples[key]

    def lay_out(self, label, sample, exe):
        """A fresh root/data (a copy of the sample, times and DOS attributes kept) and root/tool with the exe."""
        root = os.path.join(self.scratch, label)
        shutil.rmtree(root, ignore_errors=True)
        data, tool = os.path.join(root, "data"), os.path.join(root, "tool")
        shutil.copytree(sample, data)
        os.makedirs(tool)
        return root, data, shutil.copy2(exe, os.path.join(tool, "dorvest.exe"))

    def run_unattended(self, arch, label, choice, sample, answers):
        session, exe = self.sessions[arch]
        root, data, tool_exe = self.lay_out(label, sample, exe)
        proc = session.start(tool_exe, "/START" + choice, cwd=data)
        for text, button in answers:
            session.answer_box(text, button, 300000)
        code = session.wait_exit(proc, 600)
        files = {rel: comparable(rel, content) for rel, (content, _) in harness.snapshot(root).items()
                 if rel != os.path.join("tool", "dorvest.exe")}
        return code, files

    def test_unattended_runs_leave_the_same_files(self):
        for label, choice, form, variant, kgrupa, answers in RUNS:
            with self.subTest(start="/START" + choice):
                sample = self.sample(form, variant, kgrupa)
                want_code, want = self.run_unattended("x86-64", label, choice, sample, answers)
                self.assertEqual(want_code, 0, "the x86-64 run failed: the comparison means nothing")
                self.assertIn(os.path.join("tool", "GOTOV.TXT"), want)
                code, got = self.run_unattended("i686", label, choice, sample, answers)
                self.assertEqual(code, 0)
                self.assertEqual(sorted(got), sorted(want), "the same files")
                for rel in sorted(want):
                    if got[rel] != want[rel]:
                        at = next((i for i, (a, b) in enumerate(zip(got[rel], want[rel])) if a != b),
                                  min(len(got[rel]), len(want[rel])))
                        self.fail(f"{rel} differs from the x86-64 run's at byte {at}: "
                                  f"{got[rel][at - 40:at + 40]!r} against {want[rel][at - 40:at + 40]!r}")

    def start_window(self, arch):
        """The main window's dump after an interactive start over the main sample."""
        session, exe = self.sessions[arch]
        _, data, tool_exe = self.lay_out("window", self.sample("852", "main", True), exe)
        proc = session.start(tool_exe, cwd=data)
        session.wait_window(TITLE, 300000)  # after the search notice, which closes by itself
        dump = session.dump(TITLE, 60000)
        if arch == "i686" and OPTIONS.keep:
            subprocess.run(["import", "-display", session.env["DISPLAY"], "-window", "root",
                            os.path.join(self.scratch, "i686-main-window.png")], timeout=60)
        session.close_window(TITLE)
        self.assertEqual(session.wait_exit(proc, 300), 0)
        return dump

    def test_interactive_start_shows_the_main_window(self):
        want = self.start_window("x86-64")
        got = self.start_window("i686")
        self.assertEqual(without_handles(got.window), without_handles(want.window))
        self.assertEqual([comparable_control(c) for c in got.controls], [comparable_control(c) for c in want.controls])
        grid = got.control(cls="SysListView32")["rows"]
        self.assertTrue(grid, "the grid lists the tables found")


if __name__ == "__main__":
    parse_options()
    unittest.main(verbosity=2)
