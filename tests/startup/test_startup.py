"""Start-up of the real exe under Wine: the search notice, the table search as
the grid shows it, the control window "Form" read back through Win32, the
command-line argument, the log rename, the empty search, the keys and the end
of the process.

Each test copies the exe into a scratch "tool" folder (the completion marker
lands beside the exe) and starts it with a scratch "data" folder as its
current directory.

    python3 test_startup.py --exe dorvest.exe --windriver windriver.exe --unc-start unc_start.exe
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import windriver  # noqa: E402

EXE = ""
UNC_START = ""
TITLE = "QOR: Venkor v1.1"
NOTICE = "Program će sada tražiti datoteke što može potrajati...\r\n"
NOTHING = "Ne postoje datoteke za prebacivanje"
GREY, WHITE = (222, 222, 222), (255, 255, 255)
HIDDEN, SYSTEM = 0x2, 0x4
STAMP = rb"\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d : "


def wait_for(fn, expected, timeout_s=10):
    deadline = time.monotonic() + timeout_s
    value = fn()
    while value != expected and time.monotonic() < deadline:
        time.sleep(0.2)
        value = fn()
    return value


def make(root, relative, attributes=0, content=b""):
    """A file (or a folder, for a name ending in "/") below root, with DOS
    attributes set the way Wine keeps them (an extended attribute)."""
    path = os.path.join(root, relative)
    folder = relative.endswith("/")
    os.makedirs(path if folder else os.path.dirname(path), exist_ok=True)
    if not folder:
        with open(path, "wb") as f:
            f.write(content)
    if attributes:
        os.setxattr(path.rstrip("/"), "user.DOSATTRIB", b"0x%x" % attributes)
    return path


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Tool:
    """One scratch tool folder and data folder, and the exe started there."""

    def __init__(self, wine, test):
        self.wine = wine
        self.test = test
        self.tmp = tempfile.mkdtemp(prefix="startup-")
        self.tool = os.path.join(self.tmp, "tool")
        self.data = os.path.join(self.tmp, "data")
        os.makedirs(self.tool)
        os.makedirs(self.data)
        self.exe = os.path.join(self.tool, "dorvest.exe")
        shutil.copy(EXE, self.exe)
        self.proc = None

    def start(self, *args, answer_notice=True):
        """Starts the tool and presses OK on the search notice (or lets it close by itself)."""
        self.proc = self.wine.start(self.exe, *args, cwd=self.data)
        if answer_notice:
            box = self.wine.answer_box("tražiti datoteke", "OK", 30000)
            self.test.assertEqual((box["title"], box["text"]), ("Info", NOTICE))

    def wait_form(self):
        self.wine.wait_window(TITLE, 30000)
        return self.wine.dump(TITLE)

    def dump(self):
        return self.wine.dump(TITLE)

    def rows(self):
        return [r["texts"] for r in self.dump().control(cls="SysListView32")["rows"]]

    def exit_code(self, timeout_s=30):
        return self.wine.wait_exit(self.proc, timeout_s)

    def end_of_run(self):
        """Presses OK on the run's closing message; returns the exit code."""
        box = self.wine.answer_box("Gotovo ...", "OK", 30000)
        self.test.assertEqual(box["title"], "")
        self.test.assertRegex(box["text"], r"^Gotovo \.\.\.\r\n\r\nVrijeme : \d\d:\d\d:\d\d$")
        return self.exit_code()

    def marker(self):
        return os.path.join(self.tool, "GOTOV.TXT")

    def log(self):
        return read(os.path.join(self.data, "Izlaz.log"))

    def close(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)


class Screen:
    """The X screen of the session, for colours the controls do not report."""

    def __init__(self, wine):
        ppm = subprocess.run(["import", "-display", wine.env["DISPLAY"], "-window", "root", "-depth", "8", "ppm:-"],
                             capture_output=True, timeout=60, check=True).stdout
        m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        self.width = int(m.group(1))
        self.pixels = ppm[m.end():]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])


def client_origin(dump):
    """Screen position of the window's client area."""
    w = dump.window
    border = (w["w"] - w["client_w"]) // 2
    return w["x"] + border, w["y"] + w["h"] - w["client_h"] - border


class StartUpBase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wine = windriver.Session("startup")

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()

    def setUp(self):
        self.t = Tool(self.wine, self)

    def tearDown(self):
        self.t.close()

    def close_and_expect_exit_0(self):
        self.wine.close_window(TITLE)
        self.assertEqual(self.t.exit_code(), 0)


class TableSearch(StartUpBase):
    def test_rows_of_a_generated_tree(self):
        d = self.t.data
        for name in ("STANICA.DBF", "PRINTER.DBF", "KD.DBF", "JEDINICA.DBF", "KONTO.DBF", "KONTO09.DBF",
                     "AGRUPA.DBF", "RADN.DBF"):
            make(d, name)
        nine = "/".join(f"d{i}" for i in range(1, 10))
        for rel, attributes in [
            # listed
            ("a/KD.DBF", 0), ("a/b/KD.DBF", 0),          # the root's KD.DBF first, then depth first
            (nine + "/STANICA.DBF", 0),                  # nine levels below the root
            ("t2/kontotmp.dbf", 0),                      # "TMP" counts in capitals only
            ("m/KD.DBF/RADN.DBF", 0),                    # a folder named like a table is searched
            # not listed
            (nine + "/d10/STANICA.DBF", 0),              # ten levels below
            ("h/", HIDDEN), ("h/PRINTER.DBF", 0), ("h/x/PRINTER.DBF", 0),
            ("s/", SYSTEM), ("s/JEDINICA.DBF", 0),
            ("f/JEDINICA.DBF", HIDDEN), ("g/AGRUPA.DBF", SYSTEM),
            ("t1/KONTOTMP.DBF", 0),
            ("qoroib.bck/DATA/KD.DBF", 0), ("QoRoIb.BcK/RADN.DBF", 0),   # the backup tree, any case
            ("xqoroib.bcky/STANICA.DBF", 0),             # any folder whose path holds the name
        ]:
            make(d, rel, attributes)

        self.t.start()
        self.t.wait_form()
        w = lambda rel: windriver.windows_path(os.path.join(d, rel))
        expected = [
            w("STANICA.DBF"), w(nine + "/STANICA.DBF"),
            w("PRINTER.DBF"),
            w("KD.DBF"), w("a/KD.DBF"), w("a/b/KD.DBF"),
            w("JEDINICA.DBF"),
            w("KONTO.DBF"), w("KONTO09.DBF"), w("t2/kontotmp.dbf"),
            w("AGRUPA.DBF"),
            w("RADN.DBF"), w("m/KD.DBF/RADN.DBF"),
        ]
        rows = self.t.rows()
        paths = [r[1] for r in rows]
        # The two KONTO tables of one folder follow each other in the system's listing order.
        if paths[7:9] == [expected[8], expected[7]]:
            expected[7], expected[8] = expected[8], expected[7]
        self.assertEqual(paths, expected)
        self.assertEqual([r[0] for r in rows], [str(n) for n in range(1, len(expected) + 1)])
        self.assertEqual({r[2] for r in rows}, {""})
        self.assertFalse(os.path.exists(os.path.join(d, "dorveststart.log")))
        self.assertEqual(self.t.dump().control(text="Start")["enabled"], 1)
        self.close_and_expect_exit_0()

    def test_marker_left_by_an_earlier_search_is_erased(self):
        make(self.t.data, "dorveststart.log", content=b"Prolaz 3 od 6\r\n")
        make(self.t.data, "RADN.DBF")
        self.t.start()
        self.t.wait_form()
        self.assertFalse(os.path.exists(os.path.join(self.t.data, "dorveststart.log")))
        self.close_and_expect_exit_0()

    def test_search_from_a_drive_root(self):
        # A drive letter of the prefix mapped onto the data folder: Wine then
        # gives the process Y:\ as its current directory.
        drive = os.path.join(self.wine.prefix, "dosdevices", "y:")
        os.symlink(self.t.data, drive)
        self.addCleanup(os.remove, drive)
        make(self.t.data, "KD.DBF")
        make(self.t.data, "sub/RADN.DBF")
        self.t.start()
        self.t.wait_form()
        self.assertEqual(self.t.rows(), [["1", "Y:\\KD.DBF", ""], ["2", "Y:\\sub\\RADN.DBF", ""]])
        self.assertFalse(os.path.exists(os.path.join(self.t.data, "dorveststart.log")))
        self.close_and_expect_exit_0()

        for f in ("KD.DBF", "sub/RADN.DBF"):
            os.remove(os.path.join(self.t.data, f))
        self.t.start()
        self.t.wait_form()
        self.assertEqual(self.t.rows(), [["", NOTHING, ""], ["", "u direktoriju ", ""]])
        self.close_and_expect_exit_0()

    def test_empty_search_lists_two_message_rows_and_disables_start(self):
        make(self.t.data, "sub/KD.TXT")
        watch = self.wine.watch_box("tražiti datoteke", 60000)
        self.t.start(answer_notice=False)  # the notice closes by itself after five seconds
        box, stay = watch.result()
        self.assertEqual((box["title"], box["text"]), ("Info", NOTICE))
        windriver.assert_box_stayed(stay, 5)
        d = self.t.wait_form()
        path_on_drive = windriver.windows_path(self.t.data)[3:]
        self.assertEqual(self.t.rows(), [["", NOTHING, ""], ["", "u direktoriju " + path_on_drive, ""]])
        self.assertEqual(d.control(text="Start")["enabled"], 0)
        self.assertEqual(d.control(text="Provjeri baze")["enabled"], 1)
        self.close_and_expect_exit_0()
        self.assertFalse(os.path.exists(os.path.join(self.t.data, "Izlaz.log")))


class Arguments(StartUpBase):
    """The data folder holds no table: the run only goes through its frame."""

    def test_switches_start_the_run_at_once(self):
        for args, choice in ((["/start852"], "852"), (["/START437", "/START852"], "437"), (["/START852"], "852")):
            with self.subTest(args=args):
                self.t.close()
                self.t = Tool(self.wine, self)
                self.t.start(*args)
                box = self.wine.box_text(30000, "Gotovo")
                d = self.t.dump()
                self.assertEqual(d.control(text="852")["check"], 1 if choice == "852" else 0)
                self.assertEqual(d.control(text="437")["check"], 1 if choice == "437" else 0)
                self.assertEqual(box["title"], "")
                self.assertEqual(self.t.end_of_run(), 0)
                self.assertIn(b"Kodna stranica " + choice.encode() + b"\t\r\n", self.t.log())
                self.assertRegex(read(self.t.marker()), rb"^\d\d\.\d\d\.\d\d\r\n\d\d:\d\d:\d\d\x1a$")

    def start_listed_then_missing(self):
        """Clicks "Start" over one listed table whose file is gone by then: the
        run skips the row, so only its frame runs."""
        table = make(self.t.data, "k/KD.DBF")
        d = self.t.wait_form()
        self.assertEqual(d.control(text="Start")["enabled"], 1)
        os.remove(table)
        self.wine.click(TITLE, "Start")
        return self.t.end_of_run()

    def test_other_words_wait_for_the_operator(self):
        for args, marker in ((["/START852X"], True), (["/x", "/START437"], True), (["   "], False), ([], False)):
            with self.subTest(args=args):
                self.t.close()
                self.t = Tool(self.wine, self)
                make(self.t.data, "k/KD.DBF")
                self.t.start(*args)
                d = self.t.wait_form()
                self.assertEqual(d.control(text="437")["check"], 1)
                # Nothing was started: the window is idle.
                self.assertEqual(d.control(text="Provjeri baze")["enabled"], 1)
                self.assertEqual(d.control(cls="SysListView32")["visible"], 1)
                self.assertFalse(os.path.exists(os.path.join(self.t.data, "Izlaz.log")))
                self.assertEqual(self.start_listed_then_missing(), 0)
                self.assertEqual(os.path.exists(self.t.marker()), marker)

    def test_marker_of_an_earlier_run_is_erased(self):
        make(self.t.tool, "GOTOV.TXT", content=b"old")
        make(self.t.data, "k/KD.DBF")
        self.t.start()
        self.assertEqual(self.start_listed_then_missing(), 0)
        self.assertFalse(os.path.exists(self.t.marker()))


class LogRename(StartUpBase):
    def test_previous_log_becomes_izlaz_old(self):
        make(self.t.data, "Izlaz.log", content=b"earlier run\r\n")
        self.t.start("/START437")
        self.assertEqual(self.t.end_of_run(), 0)
        self.assertEqual(read(os.path.join(self.t.data, "Izlaz.old")), b"earlier run\r\n")
        self.assertRegex(self.t.log(), b"^" + STAMP + rb"Pocetak rada\.\t\r\n")

    def test_izlaz_old_present_keeps_both_and_appends(self):
        make(self.t.data, "Izlaz.log", content=b"earlier run\r\n")
        make(self.t.data, "Izlaz.old", content=b"older run\r\n")
        self.t.start("/START437")
        self.assertEqual(self.t.end_of_run(), 0)
        self.assertEqual(read(os.path.join(self.t.data, "Izlaz.old")), b"older run\r\n")
        self.assertRegex(self.t.log(), b"^earlier run\r\n" + STAMP + rb"Pocetak rada\.\t\r\n")


class CloseMidRun(StartUpBase):
    def test_close_box_while_the_run_waits_for_a_held_table(self):
        table = make(self.t.data, "KD.DBF")
        self.t.start("/X")
        form = self.wine.wait_window(TITLE, 30000)
        holder = self.wine.hold(table, 120)
        self.wine.click(form, "Start")
        self.wine.box_text(30000, "Ne mogu otvoriti bazu")  # the run retries while the table is held
        self.wine.close_window(form)
        self.assertEqual(self.t.exit_code(), 0)
        holder.kill()
        self.assertNotIn(b"Kraj rada", self.t.log())  # ended there, in the middle of the run
        self.assertFalse(os.path.exists(self.t.marker()))
        self.assertEqual(read(table), b"")


class UncRefusal(StartUpBase):
    def test_network_folder_refused_with_nothing_done(self):
        make(self.t.data, "Izlaz.log", content=b"keep")
        make(self.t.data, "KD.DBF")
        watch = self.wine.watch_box("mapiranog", 60000)
        proc = self.wine.start(UNC_START, "\\\\srv\\share\\Qor\\dorvest.exe", cwd=self.t.data,
                               stdout=subprocess.PIPE)
        box, stay = watch.result()
        self.assertEqual(box["title"], "")
        self.assertEqual(box["text"], "Program se mora pokrenuti isključivo preko mapiranog slova.\r\n\r\n"
                                      "Pokretanje sa mrežnog patha (\\\\SRV\\SHARE\\QOR) nije dozvoljeno.")
        # The box closes by itself after ten seconds.
        windriver.assert_box_stayed(stay, 10)
        out, _ = proc.communicate(timeout=60)
        self.assertEqual(proc.returncode, 0)
        state = dict(f.split("=") for f in out.decode().split()[1:])
        self.assertEqual((state["deleted"], state["form"], state["rows"]), ("0", "0", "0"))
        self.assertNotEqual(state["codepage"], "HR852")
        self.assertEqual(sorted(os.listdir(self.t.data)), ["Izlaz.log", "KD.DBF"])
        self.assertEqual(read(os.path.join(self.t.data, "Izlaz.log")), b"keep")

    def own_folder(self, exe):
        """(folder, refused) as unc_start --own-folder prints them."""
        r = self.wine.run(exe, "--own-folder", cwd=self.t.data)
        self.assertEqual(r.returncode, 0, r.stderr)
        m = re.fullmatch(r"own-folder refused=([01]) folder=(.*)", r.stdout.strip())
        self.assertTrue(m, r.stdout)
        return m.group(2), m.group(1) == "1"

    def test_own_folder_from_the_real_lookup(self):
        # The program's own file as the system reports it, on a drive letter:
        # its real folder, upper-cased, and no refusal.
        exe = os.path.join(self.t.tool, "unc_start.exe")
        shutil.copy(UNC_START, exe)
        folder = re.sub(r"[a-z]+", lambda m: m.group().upper(), windriver.windows_path(self.t.tool))  # a..z only
        self.assertEqual(self.own_folder(exe), (folder, False))

        # Started from \\SRV\SHARE, a share Wine maps onto the scratch folder.
        unc = os.path.join(self.wine.prefix, "dosdevices", "unc", "srv")
        os.makedirs(unc, exist_ok=True)
        if os.path.lexists(os.path.join(unc, "share")):  # left by a run that was cut short
            os.remove(os.path.join(unc, "share"))
        os.symlink(self.t.tmp, os.path.join(unc, "share"))
        self.addCleanup(os.remove, os.path.join(unc, "share"))
        folder, refused = self.own_folder("\\\\srv\\share\\tool\\unc_start.exe")
        if folder.startswith("\\\\"):
            self.assertEqual((folder, refused), ("\\\\SRV\\SHARE\\TOOL", True))
        else:
            # Wine (8.0) reports such a program's file as UNC\srv\share\...,
            # without the two leading backslashes, so the rule cannot be shown
            # on a real network start here: the folder is still the share's.
            self.assertEqual((folder, refused), ("UNC\\SRV\\SHARE\\TOOL", False))


class ControlWindow(StartUpBase):
    def setUp(self):
        super().setUp()
        for i in range(6):
            make(self.t.data, f"k{i}/KD.DBF")

    def test_window_and_controls_as_defined(self):
        self.t.start()
        d = self.t.wait_form()
        win = d.window
        self.assertEqual(win["title"], TITLE)
        self.assertEqual((win["w"], win["h"]), (620, 380))
        self.assertEqual((win["x"], win["y"]), ((1280 - 620) // 2, (1024 - 380) // 2))  # centred
        WS_THICKFRAME, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX = 0x40000, 0x80000, 0x20000, 0x10000
        self.assertEqual(win["style"] & WS_THICKFRAME, 0)
        self.assertEqual(win["style"] & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
                         WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

        # In the order of definition (control ids ascend with it).
        expected = [
            # (class, text, x, y, w, h, visible, kind, check)
            ("Static", "-", 60, 100, 520, 20, 0, None, None),
            ("Button", "437", 40, 220, 120, 20, 1, "autoradiobutton", 1),
            ("Button", "852", 40, 245, 120, 20, 1, "autoradiobutton", 0),
            ("Button", "Pakiranje", 40, 270, 120, 20, 1, "autocheckbox", 1),
            ("Button", "Reindeksiranje", 40, 290, 120, 20, 1, "autocheckbox", 1),
            ("Button", "Provjeri baze", 40, 310, 100, 20, 1, "pushbutton", 0),
            ("Button", "Start", 420, 250, 150, 40, 1, "ownerdraw", 0),
            ("SysListView32", "", 40, 20, 530, 200, 1, None, None),
            ("Static", "", 60, 70, 400, 26, 0, None, None),
            ("msctls_progress32", "", 40, 140, 520, 20, 0, None, None),
            ("Static", "?", 600, 330, 10, 18, 1, None, None),
        ]
        controls = sorted((c for c in d.controls if c["class"] != "SysHeader32"), key=lambda c: c["id"])
        got = [(c["class"], c["text"], c["x"], c["y"], c["w"], c["h"], c["visible"], c.get("kind"), c.get("check"))
               for c in controls]
        self.assertEqual(got, expected)
        self.assertTrue(all(c["enabled"] == 1 for c in controls))

        bar = d.control(cls="msctls_progress32")
        self.assertEqual((bar["min"], bar["max"], bar["style"] & 0x1), (0, 100, 0x1))  # PBS_SMOOTH
        grid = d.control(cls="SysListView32")
        self.assertEqual(grid["selcount"], 0)
        self.assertEqual([(c["text"], c["width"]) for c in grid["columns"]],
                         [("Rbr", 40), ("Datoteka", 340), ("Status", 140)])
        LVS_EX_GRIDLINES, LVS_EX_FULLROWSELECT, LVS_SINGLESEL, LVS_NOCOLUMNHEADER = 0x1, 0x20, 0x4, 0x4000
        self.assertEqual(grid["lvexstyle"] & 0x21, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT)
        self.assertEqual(grid["style"] & (LVS_SINGLESEL | LVS_NOCOLUMNHEADER), 0)
        self.close_and_expect_exit_0()

    def grey_rows(self):
        """Rows of the grid whose background is the light grey, sampled in the
        empty "Status" column (rows and bands counted from the pixels)."""
        d = self.t.dump()
        grid = d.control(cls="SysListView32")
        header = d.control(cls="SysHeader32")
        ox, oy = client_origin(d)
        screen = Screen(self.wine)
        x = ox + grid["x"] + 2 + 40 + 340 + 70
        top = oy + header["y"] + header["h"]
        colours = [screen.pixel(x, y) for y in range(top, oy + grid["y"] + grid["h"] - 2)]
        # Bands of one background colour between the grid lines; the empty
        # area below the last row is white.
        runs = []
        for c in colours:
            if runs and runs[-1][0] == c:
                runs[-1][1] += 1
            else:
                runs.append([c, 1])
        rows = [c for c, n in runs if c in (GREY, WHITE) and n >= 5][:len(grid["rows"])]
        return [i + 1 for i, c in enumerate(rows) if c == GREY]

    def test_rows_striped_and_restriped_after_a_removal(self):
        self.t.start()
        self.t.wait_form()
        # The grid paints in its own time: read until it shows the stripes.
        self.assertEqual(wait_for(self.grey_rows, [2, 4, 6], 30), [2, 4, 6])
        self.wine.select_rows(TITLE, [2])
        self.wine.key(TITLE, "Delete")
        box = self.wine.answer_box("obrisati", "Yes", 10000)
        self.assertTrue(box["text"].endswith("Označeno:1"), box["text"])
        self.assertEqual(wait_for(lambda: len(self.t.rows()), 5), 5)
        self.assertEqual([r[0] for r in self.t.rows()], ["1", "3", "4", "5", "6"])
        self.assertEqual(wait_for(self.grey_rows, [2, 4], 30), [2, 4])
        self.close_and_expect_exit_0()

    def no_box_appears(self, seconds=3):
        self.wine.drive("box-text", seconds * 1000, "obrisati", timeout_ms=seconds * 1000, check=False)
        return self.wine.last_rc == 1

    def test_keys_act_only_while_form_is_the_active_window(self):
        self.t.start()
        self.t.wait_form()
        self.wine.select_rows(TITLE, [1])
        other = self.wine.start("notepad")
        self.wine.wait_window("Notepad", 30000)
        self.wine.key("Notepad", "a")  # Notepad is now the active window
        self.wine.key(TITLE, "Delete", "--post")
        self.assertTrue(self.no_box_appears())
        self.wine.key(TITLE, "Delete")  # Form made active first
        self.wine.answer_box("obrisati", "No", 10000)
        self.assertEqual(len(self.t.rows()), 6)
        other.kill()
        self.close_and_expect_exit_0()

    def remove_tables(self):
        # A run or check started now skips the rows: the files are gone.
        for i in range(6):
            os.remove(os.path.join(self.t.data, f"k{i}", "KD.DBF"))

    def typed(self, key):
        """Types key into Form as real input: a key the driver could only post
        never reaches a window that is not active, so it would prove nothing."""
        out = self.wine.key(TITLE, key, "--input")
        self.assertIn("via=input", out[-1])

    def test_keys_do_nothing_while_a_run_is_busy(self):
        self.t.start("/X")
        self.t.wait_form()
        self.remove_tables()
        self.wine.select_rows(TITLE, [1])
        # Idle, the same keys typed the same way act: F6 opens the table dialog,
        # Delete asks about the selected row.
        self.typed("F6")
        dialog = self.wine.wait_window("Otvaranje DBF datoteke", 20000)
        self.wine.key(dialog, "Escape")
        self.wine.wait_gone("Otvaranje DBF datoteke", 20000)
        self.typed("Delete")
        self.wine.answer_box("obrisati", "No", 10000)

        self.wine.click(TITLE, "Start")
        self.wine.box_text(30000, "Gotovo")  # the run's end message, still in the busy state
        d = self.t.dump()
        self.assertEqual(d.control(text="Provjeri baze")["enabled"], 0)
        self.typed("Delete")
        self.typed("F6")
        time.sleep(1)
        titles = [w["title"] for w in self.wine.list_windows()]
        self.assertEqual(sorted(titles), sorted([TITLE, ""]), titles)  # Form and the end message only
        self.assertEqual(self.t.exit_code(), 0)  # the message closes by itself, the run ends the process
        self.assertTrue(os.path.exists(self.t.marker()))

    def test_close_box_in_the_middle_of_a_check_ends_with_exit_code_0(self):
        self.t.start()
        form = self.wine.wait_window(TITLE, 30000)
        self.remove_tables()
        self.wine.click(form, "Provjeri baze")
        self.wine.box_text(30000, "Gotovo")  # the check's closing message
        self.wine.close_window(form)  # the check would return to the window; closing ends the process
        self.assertEqual(self.t.exit_code(), 0)
        self.assertIn(b"Provjera podataka\t\r\n", self.t.log())

    def test_close_box_while_idle_ends_with_exit_code_0(self):
        self.t.start()
        self.t.wait_form()
        self.close_and_expect_exit_0()
        self.assertFalse(os.path.exists(self.t.marker()))


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--windriver", required=True)
    parser.add_argument("--unc-start", required=True)
    args, rest = parser.parse_known_args()
    EXE, UNC_START = args.exe, args.unc_start
    os.environ["VENKOR_WINDRIVER"] = args.windriver
    unittest.main(argv=[sys.argv[0]] + rest)
