"""The window driver against a small demo program under Wine: what the other
groups' end-to-end tests rely on (reading controls, clicking, keys that must
reach a binding that checks the active window, message boxes, held files)."""

import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import windriver  # noqa: E402

DEMO = os.environ.get("WINDRIVER_DEMO", "")
TITLE = "Demo ČĆĐŠŽ čćđšž"


def wait_for(fn, expected, timeout_s=10):
    """Polls fn() until it returns expected; returns the last value."""
    deadline = time.monotonic() + timeout_s
    value = fn()
    while value != expected and time.monotonic() < deadline:
        time.sleep(0.1)
        value = fn()
    return value


class DemoWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wine = windriver.Session("os-windriver")
        cls.proc = cls.wine.start(DEMO)
        cls.wine.wait_window("Demo", 30000)

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()

    def label(self):
        return self.wine.dump("Demo").control(id=10)["text"]

    def test_dump_reads_every_kind_of_control(self):
        d = self.wine.dump("Demo")
        self.assertEqual(d.window["title"], TITLE)
        self.assertEqual((d.window["x"], d.window["y"], d.window["w"], d.window["h"]), (10, 110, 620, 380))
        start = d.control(text="Start")
        self.assertEqual((start["x"], start["y"], start["w"], start["h"], start["kind"]), (420, 250, 150, 40, "pushbutton"))
        self.assertEqual(d.control(id=16)["kind"], "ownerdraw")
        self.assertEqual(d.control(text="Off")["enabled"], 0)
        grid = d.control(cls="SysListView32")
        self.assertEqual([(c["text"], c["width"]) for c in grid["columns"]],
                         [("Rbr", 40), ("Datoteka", 340), ("Status", 140)])
        self.assertEqual([r["texts"] for r in grid["rows"]],
                         [["1", "C:\\DATA\\KD.DBF", ""], ["2", "ČĆĐŠŽ čćđšž", ""], ["3", "C:\\DATA\\RADN.DBF", ""]])
        self.assertEqual(grid["lvexstyle"] & 0x21, 0x21)  # grid lines, full-row selection
        bar = d.control(cls="msctls_progress32")
        self.assertEqual((bar["pos"], bar["min"], bar["max"]), (42, 0, 100))

    def test_click(self):
        self.wine.click("Demo", "Start")
        self.assertEqual(wait_for(self.label, "clicked 11"), "clicked 11")
        self.wine.click("Demo", "#16")  # owner-drawn, no text
        self.assertEqual(wait_for(self.label, "clicked 16"), "clicked 16")
        before = self.wine.dump("Demo").control(text="Pakiranje")["check"]
        self.wine.click("Demo", "pakiranje")
        check = lambda: self.wine.dump("Demo").control(text="Pakiranje")["check"]
        self.assertEqual(wait_for(check, 1 - before), 1 - before)

    def test_click_on_a_disabled_control_is_refused(self):
        self.wine.click("Demo", "Start")
        wait_for(self.label, "clicked 11")
        self.wine.drive("click", "Demo", "Off", check=False)
        self.assertEqual(self.wine.last_rc, 3)
        time.sleep(0.5)
        self.assertEqual(self.label(), "clicked 11")

    def test_keys_reach_a_binding_that_checks_the_active_window(self):
        for options, vk, key in (((), 46, "Delete"), (("--post",), 117, "F6"), (("--input",), 65, "a")):
            with self.subTest(options=options):
                self.wine.key("Demo", key, *options)
                self.assertEqual(wait_for(self.label, f"key {vk}"), f"key {vk}")

    def test_mouse(self):
        self.wine.mouse("Demo", 600, 330)
        self.assertEqual(wait_for(self.label, "mouse 600,330"), "mouse 600,330")
        self.wine.mouse("Demo", 7, 9, lbutton=True)
        self.assertEqual(wait_for(self.label, "mouse 7,9 lbutton"), "mouse 7,9 lbutton")

    def test_select_rows_replaces_the_selection(self):
        rows = lambda: [r["selected"] for r in self.wine.dump("Demo").control(cls="SysListView32")["rows"]]
        self.wine.select_rows("Demo", [1, 3])
        self.assertEqual(rows(), [1, 0, 1])
        self.wine.select_rows("Demo", [2])
        self.assertEqual(rows(), [0, 1, 0])

    def test_pixel(self):
        self.assertEqual(self.wine.pixel("Demo", 300, 150), (255, 255, 255))  # the list's white background

    def test_wait_window_times_out(self):
        self.wine.drive("wait-window", "no such window", 300, check=False)
        self.assertEqual(self.wine.last_rc, 1)


class BoxesAndFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wine = windriver.Session("os-windriver")

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()

    def test_answer_box_matches_croatian_text_and_presses_the_button(self):
        for button, code in (("Yes", 6), ("No", 7)):
            with self.subTest(button=button):
                proc = self.wine.start(DEMO, "box")
                box = self.wine.answer_box("Greška: ČĆĐŠŽ", button, 20000)
                self.assertEqual(box["title"], "Naslov")
                self.assertEqual(box["text"], "Greška: ČĆĐŠŽ čćđšž\r\ndruga linija")
                self.assertEqual(box["buttons"], "Yes,No")
                self.assertEqual(self.wine.wait_exit(proc, 20), code)

    def test_answer_box_fails_on_a_button_the_box_lacks(self):
        proc = self.wine.start(DEMO, "box")
        self.wine.drive("answer-box", "Greška", "OK", 20000, timeout_ms=20000, check=False)
        self.assertEqual(self.wine.last_rc, 4)
        self.assertEqual(self.wine.box_text(5000)["title"], "Naslov")
        self.wine.drive("box-text", 300, "", "--title", "Other", timeout_ms=300, check=False)
        self.assertEqual(self.wine.last_rc, 1)
        self.wine.answer_box("", "Yes", 5000, title="Naslov")
        self.assertEqual(self.wine.wait_exit(proc, 20), 6)

    def test_hold_makes_an_exclusive_open_fail_with_a_sharing_violation(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "KD.DBF")
            with open(path, "wb") as f:
                f.write(b"x")
            holder = self.wine.hold(path, 3)
            self.assertEqual(self.wine.run(DEMO, "open", windriver.windows_path(path)).returncode, 32)
            holder.wait(30)
            self.assertEqual(self.wine.run(DEMO, "open", windriver.windows_path(path)).returncode, 0)


if __name__ == "__main__":
    unittest.main()
