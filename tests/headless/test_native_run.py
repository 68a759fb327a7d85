#!/usr/bin/env python3
"""The tool's whole run natively: dorvest_headless over the same generated
folders, with the same checks, as the end-to-end tests of dorvest.exe under
Wine (tests/e2e/test_migrate_852.py and test_migrate_437.py), so that the
native run is seen to be the real run: the search, the window, the run
started from its init handler, the new tables field by field, the indexes,
the backup tree, the log row by row, GOTOV.TXT, exit code 0.

Nothing waits natively: every box is answered at once and recorded in the
box log (VENKOR_HEADLESS_BOX_LOG, layout in platform/ui/toolkit.h). The tests
here also read that log, to see which boxes would have waited for an
operator, and cover the two other ends of a run: a start without an
argument (the window waits: recorded, closed) and an engine error (the
error report, ErrorLog.htm, exit code 1).

Usage: test_native_run.py --exe PATH_TO_dorvest_headless [--keep] [unittest args]
"""

import argparse
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, "..", "e2e")
sys.path.insert(0, E2E)
sys.path.insert(0, os.path.join(HERE, "..", "lib"))

import harness  # noqa: E402
import gen_sample  # noqa: E402
import test_migrate_437 as wine437  # noqa: E402  (module attributes: unittest does not run them here)
import test_migrate_852 as wine852  # noqa: E402
from xbase import read_table  # noqa: E402


def unescape(field):
    """A box-log field back to its bytes: \\\\ \\t \\r \\n."""
    out = bytearray()
    i = 0
    while i < len(field):
        c = field[i]
        if c == 0x5C and i + 1 < len(field):
            out.append({0x5C: 0x5C, 0x74: 0x09, 0x72: 0x0D, 0x6E: 0x0A}[field[i + 1]])
            i += 2
        else:
            out.append(c)
            i += 1
    return bytes(out)


def read_box_log(path):
    """[{"what", "wait", "answer", "title", "text"}] in the order shown; texts as str (cp1250)."""
    if not os.path.exists(path):
        return []
    boxes = []
    with open(path, "rb") as f:
        for line in f.read().split(b"\n"):
            if not line:
                continue
            what, wait, answer, title, text = line.split(b"\t")
            boxes.append({"what": what.decode(), "wait": wait.decode(), "answer": answer.decode(),
                          "title": unescape(title).decode("cp1250"), "text": unescape(text).decode("cp1250")})
    return boxes


class NativeSession:
    """Starts the native program as windriver.Session starts the exe under
    Wine, for harness.Run; answered boxes are looked up in the box log."""

    def __init__(self):
        self.box_log = None
        self.box_answer = None  # VENKOR_HEADLESS_BOX_ANSWER; None: each box's default button
        self.stderr = b""
        self._procs = []

    def start(self, exe, *args, cwd=None, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE):
        env = dict(os.environ, VENKOR_HEADLESS_BOX_LOG=self.box_log)
        env.pop("VENKOR_PROGRAM_FILE", None)  # the copy's own path is the tool's folder
        env.pop("VENKOR_HEADLESS_BOX_ANSWER", None)
        if self.box_answer:
            env["VENKOR_HEADLESS_BOX_ANSWER"] = self.box_answer
        proc = subprocess.Popen([exe, *args], env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                stdout=stdout, stderr=stderr)
        self._procs.append(proc)
        return proc

    def wait_exit(self, proc, timeout_s):
        try:
            _, self.stderr = proc.communicate(timeout=timeout_s)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            raise AssertionError(f"program did not end within {timeout_s} s")
        return proc.returncode

    def answer_box(self, text, button, timeout_ms, title=None):
        """The box holding text that the run showed, which must have been
        answered with button (natively every box is answered at once)."""
        for box in read_box_log(self.box_log):
            if text in box["text"] and (title is None or box["title"] == title):
                if box["answer"] != button:
                    raise AssertionError(f"box {box['text']!r} answered {box['answer']}, not {button}")
                return box
        raise AssertionError(f"no box with {text!r} in the box log")

    def close(self):
        for p in self._procs:
            if p.poll() is None:
                p.kill()
                p.wait()


class NativeRun:
    """Put in front of an e2e test class: its one run, natively."""

    @classmethod
    def setUpClass(cls):
        cls.session = NativeSession()
        cls.addClassCleanup(cls.session.close)
        cls.run_ = harness.Run(cls.session, "native-" + cls.label)
        cls.addClassCleanup(cls.run_.cleanup)
        cls.session.box_log = os.path.join(cls.run_.root, "boxes.txt")
        cls.sample = gen_sample.make_sample(cls.run_.data, cls.form, cls.variant, cls.existing_kgrupa)
        cls.old = {t.path: read_table(t.path) for t in cls.sample.tables}
        cls.run_.start("/START" + cls.choice)
        cls.run_.finish(300)
        cls.boxes = read_box_log(cls.session.box_log)
        cls.box_errors = []
        try:
            cls.answer_boxes()  # looked up in the box log once the run is over
        except AssertionError as e:
            cls.box_errors.append(e)

    # The boxes that would have waited for the operator in this run.
    waiting_boxes = ()

    def test_boxes_shown(self):
        boxes = self.boxes
        timed = [(b["wait"], b["title"], b["text"].split("\r\n")[0]) for b in boxes if b["what"] == "TIMED"]
        notice = ("5000", "Info", "Program će sada tražiti datoteke što može potrajati...")
        self.assertEqual(timed, [notice, ("5000", "", "Gotovo ...")])
        waiting = [b["text"] for b in boxes if b["wait"] == "operator"]
        self.assertEqual(len(waiting), len(self.waiting_boxes), waiting)
        for text, piece in zip(waiting, self.waiting_boxes):
            self.assertIn(piece, text)
        self.assertFalse([b for b in boxes if b["what"] == "WINDOW"], "the window was left waiting")


class NativeMigrate852(NativeRun, wine852.Migrate852):
    label = "n852"
    waiting_boxes = ("već postoji!",)


class NativeMigrate437(NativeRun, wine437.Migrate437):
    label = "n437"


class NativeEnds(unittest.TestCase):
    """A start without an argument, an operator who will not go on without a
    backup, and a run that meets a damaged table."""

    def setUp(self):
        self.session = NativeSession()
        self.addCleanup(self.session.close)
        self.run_ = harness.Run(self.session, "native-ends")
        self.addCleanup(self.run_.cleanup)
        self.session.box_log = os.path.join(self.run_.root, "boxes.txt")

    def test_without_argument_the_window_waits_and_is_closed(self):
        gen_sample.make_table(self.run_.data, "STANICA.DBF", "STANICA", 3, "852", 11)
        self.assertEqual(self.run_.run(argument=None), 0)
        boxes = read_box_log(self.session.box_log)
        self.assertEqual([(b["what"], b["wait"], b["title"], b["text"]) for b in boxes[1:]],
                         [("WINDOW", "operator", "QOR: Venkor v1.1", "Form")])
        self.assertEqual(self.run_.texts, [], "nothing runs before the operator starts it")
        self.assertIsNone(self.run_.gotov())
        self.assertEqual(len(read_table(os.path.join(self.run_.data, "STANICA.DBF")).fields), 11)

    def test_no_to_going_on_without_backup_ends_before_the_table_is_touched(self):
        info = gen_sample.make_table(self.run_.data, "STANICA.DBF", "STANICA", 3, "852", 11)
        target = self.run_.backup_target(info.path)[0]
        os.makedirs(os.path.dirname(target))
        with open(target, "wb") as f:
            f.write(b"an older backup, read-only")
        os.chmod(target, 0o444)
        self.session.box_answer = "second"
        self.assertEqual(self.run_.run(), 0)
        waiting = [(b["what"], b["answer"], b["text"].split("\r\n")[0]) for b in read_box_log(self.session.box_log)
                   if b["wait"] == "operator"]
        self.assertEqual(waiting, [("MSGBOX", "OK", "Greška u kopiranju"),
                                   ("MSGYESNO", "No", "Želiš li nastaviti bez backupa?")])
        self.assertUnchanged(info.path)
        self.assertIsNone(self.run_.gotov())
        self.assertNotIn("Kraj rada", self.run_.texts)

    def assertUnchanged(self, path):
        data, mtime = self.run_.before[os.path.relpath(path, self.run_.data)]
        with open(path, "rb") as f:
            self.assertEqual(f.read(), data)
        self.assertEqual(os.stat(path).st_mtime, mtime)

    def test_damaged_table_ends_in_the_error_report(self):
        with open(os.path.join(self.run_.data, "KD.DBF"), "wb") as f:
            f.write(b"\x03" + b"\xff" * 40)
        self.assertEqual(self.run_.run(), 1)
        report = [b for b in read_box_log(self.session.box_log) if b["what"] == "MSGSTOP"]
        self.assertEqual(len(report), 1, report)
        self.assertEqual((report[0]["wait"], report[0]["title"]), ("operator", "Program Error"))
        self.assertIn("KD.DBF", report[0]["text"])
        self.assertIn(b"Program Error", self.session.stderr)
        log = harness.find_ci(self.run_.tool, "ErrorLog.htm")
        self.assertIsNotNone(log, "no ErrorLog.htm in the tool's folder")
        with open(log, "rb") as f:
            self.assertIn(b"KD.DBF", f.read())
        self.assertIsNone(self.run_.gotov())


if __name__ == "__main__":
    ap = argparse.ArgumentParser(add_help=False)
    ap.add_argument("--exe", required=True)
    ap.add_argument("--keep", action="store_true")
    known, rest = ap.parse_known_args(sys.argv[1:])
    harness.OPTIONS.exe, harness.OPTIONS.keep = os.path.abspath(known.exe), known.keep
    sys.argv[1:] = rest
    unittest.main()
