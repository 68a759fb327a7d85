"""The structure viewer (F6) in the real window: the open-file dialog, the
text it shows for a table, the modal window, the table held while it is shown,
and a table that another process holds."""

import os
import random
import shutil
import string

import sidecommon
from sidecommon import log_texts, wait_for, windriver
from sidefix import write_table

DIALOG = "Otvaranje DBF datoteke"
VIEWER = "Pregled strukture"

FIELDS = [("BROJ", "C", 5, 0), ("IZNOS", "N", 12, 2), ("DATUM", "D", 8, 0),
          ("NAPOMENA", "M", 10, 0), ("LG_STANICA", "C", 3, 0)]
EXPECTED = ("aDBF:= {}\r\n"
            'AADD(aDbf, { "BROJ"          ,"C",5,0 })\r\n'
            'AADD(aDbf, { "IZNOS"         ,"N",12,2 })\r\n'
            'AADD(aDbf, { "DATUM"         ,"D",8,0 })\r\n'
            'AADD(aDbf, { "NAPOMENA"      ,"M",10,0 })\r\n'
            'AADD(aDbf, { "LG_STANICA"    ,"C",3,0 })\r\n'
            'DBCREATE("baza", aDbf)\r\n')
EMPTY = 'aDBF:= {}\r\nDBCREATE("baza", aDbf)\r\n'

# Keys for the characters of a path typed into the dialog (US layout). None
# needs Shift: when the dialog cannot be brought to the front, windriver posts
# the keys, and posted keys carry no modifier.
_KEYS = {"\\": "220", ".": "190"}


class StructureViewer(sidecommon.SideTestCase):
    session_name = "side-structure"

    def new_folder(self):
        # Short and of letters and digits only, so that its path is quick to type.
        while True:
            folder = "/tmp/s" + "".join(random.choice(string.ascii_lowercase + string.digits) for _ in range(8))
            try:
                os.mkdir(folder)
                break
            except FileExistsError:
                pass
        self.addCleanup(shutil.rmtree, folder, True)
        return folder

    def type_text(self, window, text):
        # The name box is read back afterwards, so a key command that failed is
        # seen there; its exit code alone is not judged.
        for ch in text:
            # A digit alone would be read as a virtual-key number: give its key code.
            key = _KEYS[ch] if ch in _KEYS else str(ord(ch)) if ch.isdigit() else ch
            self.wine.drive("key", window, key, check=False)

    def open_viewer(self, tool, path):
        self.wine.key(tool.handle, "F6")
        dialog = self.wine.wait_window(DIALOG, 20000)
        # The dialog lists the current folder once it is ready for typing.
        wait_for("the dialog's file list",
                 lambda: [c for c in self.wine.dump(dialog).find(cls="SysListView32") if c["items"] > 0], 20)
        # The path from the root of the current drive: no drive letter, no colon.
        typed = windriver.windows_path(path)[2:]

        def name_box():
            boxes = [c for c in self.wine.dump(dialog).find(cls="Edit") if c["visible"]]
            return boxes[0]["text"] if len(boxes) == 1 else None

        for _ in range(3):
            self.type_text(dialog, typed)
            try:
                wait_for("the path in the dialog's name box", lambda: (name_box() or "").lower() == typed.lower(), 10)
                break
            except AssertionError:
                # A key lost on the way: empty the box and type the path again.
                self.wine.drive("key", dialog, "End", check=False)
                for _ in range(len(name_box() or "")):
                    self.wine.drive("key", dialog, "Backspace", check=False)
        else:
            self.fail("the dialog did not take the path " + typed)
        self.wine.key(dialog, "Return")
        return self.wine.wait_window(VIEWER, 20000)

    def viewer_text(self, viewer):
        return self.wine.dump(viewer).control(cls="Edit")["text"]

    def close_viewer(self, viewer, table):
        self.wine.close_window(viewer)
        self.wine.wait_gone(VIEWER, 10000)
        # The window system may take a moment to take the window down before
        # the viewer goes on to close the table.
        wait_for("the table closed after the window", lambda: self.table_is_free(table))

    def table_is_free(self, path):
        try:
            holder = self.wine.hold(path, 1)
        except AssertionError:
            return False
        holder.kill()
        holder.wait(10)
        return True

    def test_viewer(self):
        folder = self.new_folder()
        write_table(os.path.join(folder, "STANICA.DBF"), [("SIFRA", "C", 3, 0)], [["001"]])
        os.mkdir(os.path.join(folder, "sub"))
        table = os.path.join(folder, "sub", "STRU.DBF")
        write_table(table, FIELDS, [["00001", "12.50", "20240131", " " * 10, "ABC"]])
        with open(table, "rb") as f:
            table_bytes = f.read()
        tool = self.start_tool(folder)

        # Cancel: no window, nothing opened.
        self.wine.key(tool.handle, "F6")
        dialog = self.wine.wait_window(DIALOG, 20000)
        self.wine.key(dialog, "Escape")
        self.wine.wait_gone(DIALOG, 10000)
        self.assertFalse([w for w in self.wine.list_windows() if w["title"] == VIEWER])

        # A table in another folder: C, N, D and M fields and a ten-character name.
        viewer = self.open_viewer(tool, table)
        d = self.wine.dump(viewer)
        self.assertEqual(d.window["title"], VIEWER)
        # Centred on the 1280 x 1024 screen.
        self.assertEqual((d.window["x"], d.window["y"], d.window["w"], d.window["h"]), (250, 282, 780, 460))
        edit = d.control(cls="Edit")
        self.assertEqual((edit["x"], edit["y"], edit["w"], edit["h"]), (10, 10, 700, 400))
        self.assertEqual(edit["text"], EXPECTED)
        # Modal: the main window is disabled while it is shown, and the table is held.
        self.assertEqual(tool.dump().window["enabled"], 0)
        self.assertFalse(self.table_is_free(table))
        # Typing into the box changes nothing on disk; the window goes on close.
        self.wine.key(viewer, "x")
        wait_for("the typed letter", lambda: self.viewer_text(viewer) != EXPECTED, 10)
        self.close_viewer(viewer, table)
        with open(table, "rb") as f:
            self.assertEqual(f.read(), table_bytes)

        # The next F6 shows the structure afresh.
        viewer = self.open_viewer(tool, table)
        self.assertEqual(self.viewer_text(viewer), EXPECTED)
        self.close_viewer(viewer, table)

        # A table that another process holds: only the first and the last line.
        holder = self.wine.hold(table, 120)
        viewer = self.open_viewer(tool, table)
        self.assertEqual(self.viewer_text(viewer), EMPTY)
        self.wine.close_window(viewer)
        self.wine.wait_gone(VIEWER, 10000)
        holder.kill()
        holder.wait(10)

        # The current directory stayed where it was: the check logs there.
        self.run_check(tool)
        self.assertIn("Provjera podataka", log_texts(folder))
        self.assertFalse(os.path.exists(os.path.join(folder, "sub", "Izlaz.log")))


if __name__ == "__main__":
    sidecommon.main()
