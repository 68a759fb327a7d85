"""DEFERROR and FILECOPY in a separate process under Wine: the error box
that waits for the operator, the log it leaves, the tables it closes first,
and a copy that runs out of disk space part-way."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import windriver  # noqa: E402

PROBE = os.environ.get("OS_PROBE", "")


def log_entries(path):
    """The rows of every entry of a well-formed ErrorLog.htm, as dicts."""
    with open(path, "rb") as f:
        root = ET.fromstring(f.read().decode("cp1250"))
    body = root.find("body")
    return [{tr.find("th").text: (tr.find("td").text or "") for tr in div.find("table")}
            for div in body.findall("div")]


class DefaultErrorHandler(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wine = windriver.Session("os-e2e")

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="venkor_deferror_")
        self.exe = os.path.join(self.tmp, "os_probe.exe")
        shutil.copy(PROBE, self.exe)  # the log belongs in the program's own folder
        self.table = os.path.join(self.tmp, "KD.DBF")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def raise_and_answer(self, while_shown=None):
        proc = self.wine.start(self.exe, "raise", windriver.windows_path(self.table))
        box = self.wine.box_text(30000, "Ne mogu")
        if while_shown:
            while_shown(box)
        self.wine.answer_box("Ne mogu", "OK", 5000)
        return box, self.wine.wait_exit(proc, 30)

    def test_error_is_recorded_shown_after_closing_the_tables_and_ends_the_process(self):
        log = os.path.join(self.tmp, "ErrorLog.htm")

        def while_shown(box):
            # Recorded before the box, and every table already closed: another
            # process can open the table exclusively while the operator reads.
            self.assertEqual(len(log_entries(log)), 1)
            self.wine.hold(self.table, 0).wait(30)
            window = next(w for w in self.wine.list_windows() if w["title"] == "Program Error")
            self.assertTrue(window["exstyle"] & 0x8, "the box is topmost")
            # The program's own windows are disabled: no handler runs, the window cannot be closed.
            self.assertEqual(self.wine.dump("Probe window").window["enabled"], 0)

        box, code = self.raise_and_answer(while_shown)
        self.assertEqual(box["title"], "Program Error")
        self.assertEqual(box["buttons"], "OK")
        for part in ('Ne mogu <pisati> & "čitati"', "FWRITE", windriver.windows_path(self.table), "System error: 5"):
            self.assertIn(part, box["text"])
        self.assertEqual(code, 1)

        entry = log_entries(log)[0]
        self.assertEqual(entry["Description"], 'Ne mogu <pisati> & "čitati"')
        self.assertEqual(entry["Operation"], "FWRITE")
        self.assertEqual(entry["File"], windriver.windows_path(self.table))
        self.assertEqual(entry["System error"], "5")
        self.assertRegex(entry["Date"], r"^\d\d\.\d\d\.\d{4}$")
        self.assertRegex(entry["Time"], r"^\d\d:\d\d:\d\d$")
        self.assertTrue(entry["Program"].lower().endswith("os_probe.exe"))

        # A second error adds its entry to the same, still well-formed, log.
        _, code = self.raise_and_answer()
        self.assertEqual(code, 1)
        self.assertEqual(len(log_entries(log)), 2)


class FileCopyOnAFullDisk(unittest.TestCase):
    """A copy whose target's disk fills up part-way is no copy: it returns 0,
    says why, and leaves the old target and no temporary behind."""

    @classmethod
    def setUpClass(cls):
        cls.wine = windriver.Session("os-e2e")

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()

    def test_short_write_keeps_the_old_target(self):
        tmp = tempfile.mkdtemp(prefix="venkor_filecopy_")
        small = os.path.join(tmp, "small")
        os.mkdir(small)
        mounted = os.geteuid() == 0 and subprocess.run(
            ["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", small], capture_output=True).returncode == 0
        try:
            if not mounted:
                self.skipTest("cannot mount a small file system here")
            source = os.path.join(tmp, "KD.DBF")
            data = bytes((i * 31) & 0xFF for i in range(300 * 1024 + 77))
            with open(source, "wb") as f:
                f.write(data)
            target = os.path.join(small, "KD.DBF")
            old = b"the backup of an earlier run " * 300
            with open(target, "wb") as f:
                f.write(old)
            out = self.wine.run(PROBE, "filecopy", windriver.windows_path(source), windriver.windows_path(target))
            self.assertIn("copied=", out.stdout, f"exit {out.returncode}, stderr: {out.stderr}")
            copied = int(out.stdout.split("copied=")[1].split()[0])
            error = int(out.stdout.split("error=")[1].split()[0])
            self.assertEqual(copied, 0)
            self.assertNotEqual(error, 0)
            with open(target, "rb") as f:
                self.assertEqual(f.read(), old)
            self.assertEqual(sorted(os.listdir(small)), ["KD.DBF"])
        finally:
            if mounted:
                subprocess.run(["umount", small])
            shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
