"""What the side-tool tests share: the command line (--exe, --windriver), one
Wine session per test script, a data folder per tool start, the tool's main
window found and read through windriver, and the run log."""

import argparse
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import windriver  # noqa: E402

EXE = None
WINDRIVER = None

MAIN_TITLE = "QOR: Venkor v1.1"
CHECK_TITLE = "Provjera ispravnosti baza"


def main():
    global EXE, WINDRIVER
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--windriver", required=True)
    args, rest = parser.parse_known_args()
    EXE, WINDRIVER = args.exe, args.windriver
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


def wait_for(what, probe, timeout_s=30):
    """Polls probe() until it gives a true value and returns it; fails with
    `what` after timeout_s. For states the program reaches by itself."""
    deadline = time.monotonic() + timeout_s
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.2)


def log_texts(folder):
    """The texts of the run log's lines (date, time and the TAB stripped)."""
    path = os.path.join(folder, "Izlaz.log")
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        raw = f.read().decode("cp1250")
    texts = []
    for line in raw.split("\r\n"):
        if not line:
            continue
        _, sep, text = line.partition(" : ")
        texts.append(text[:-1] if text.endswith("\t") else text)
    return texts


class MainWindow:
    """A started tool: its process, its data folder and its main window."""

    def __init__(self, wine, proc, folder, handle):
        self.wine, self.proc, self.folder, self.handle = wine, proc, folder, handle

    def dump(self):
        d = self.wine.dump(self.handle)
        if not d.window or not d.find(cls="SysListView32"):
            # Seen once under load: a dump without the grid. Ask again
            # before judging the window.
            d = self.wine.dump(self.handle)
        if not d.window or not d.find(cls="SysListView32"):
            raise AssertionError(f"main window dump without its grid: {d.window} {d.controls}; "
                                 f"process ended: {self.proc.poll()}; windows: {self.wine.list_windows()}")
        return d

    def grid(self, d=None):
        return (d or self.dump()).control(cls="SysListView32")

    def rows(self, d=None):
        return [r["texts"] for r in self.grid(d)["rows"]]

    def progress(self, d=None):
        return (d or self.dump()).control(cls="msctls_progress32")

    def label1(self, d=None):
        return self._static(d, 60, 70)

    def label2(self, d=None):
        return self._static(d, 60, 100)

    def _static(self, d, x, y):
        found = [c for c in (d or self.dump()).find(cls="Static") if c["x"] == x and c["y"] == y]
        if len(found) != 1:
            raise AssertionError(f"{len(found)} labels at {x},{y}")
        return found[0]

    def button(self, text, d=None):
        return (d or self.dump()).control(text=text)

    def title(self):
        return self.dump().window["title"]


class SideTestCase(unittest.TestCase):
    """One Wine session for the class; each tool start gets a fresh folder."""

    session_name = "side"

    @classmethod
    def setUpClass(cls):
        cls.wine = windriver.Session(cls.session_name, windriver=WINDRIVER)

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()

    def new_folder(self):
        folder = tempfile.mkdtemp(prefix="side-")
        self.addCleanup(shutil.rmtree, folder, True)
        return folder

    def start_tool(self, folder, *args, exe=None):
        errors = tempfile.TemporaryFile()
        proc = self.wine.start(exe or EXE, *args, cwd=folder, stderr=errors)
        self.addCleanup(self._end, proc, errors)
        # The search notice closes itself after five seconds; OK ends it sooner.
        self.wine.drive("answer-box", "Program", "OK", 20000, timeout_ms=20000, check=False)
        handle = self.wine.wait_window(MAIN_TITLE, 60000)
        return MainWindow(self.wine, proc, folder, handle)

    @staticmethod
    def _end(proc, errors):
        if proc.poll() is None:
            proc.kill()
            proc.wait(10)
        elif proc.returncode != 0:
            # An end the test did not bring about shows here, with the reason.
            errors.seek(0)
            print(f"\nthe tool ended with exit code {proc.returncode}:", errors.read().decode("cp1250", "replace"))
        errors.close()

    def run_check(self, tool, answer=True):
        """Clicks "Provjeri baze" and waits for the closing "Gotovo"; returns the
        main window's dump taken while "Gotovo" is up. answer: press its OK."""
        self.wine.click(tool.handle, "Provjeri baze")
        box = self.wine.box_text(30000, "Gotovo")
        self.assertEqual((box["title"], box["text"]), ("", "Gotovo"))
        during = tool.dump()
        if answer:
            self.wine.answer_box("Gotovo", "OK", 10000)
        wait_for("the grid to come back after the check", lambda: tool.grid()["visible"] == 1)
        return during
