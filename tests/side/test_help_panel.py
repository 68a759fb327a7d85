"""The help panel in the real window: where the pointer shows and hides it,
the panel's place, size and lines, the panel closed by the system, and the
idle test (no panel, no Delete, no F6 while a run is busy)."""

import os
import shutil

import sidecommon
from sidecommon import wait_for
from sidefix import write_table

PANEL = "Meni"
LINES = [
    (20, " Može se pokrenuti sa:"),
    (38, " DORVEST /START437 ili /START852"),
    (56, " u tom slučaju kada završi napravit će datoteku "),
    (74, " 'GOTOV.TXT' tako da kroz terminal možete znati "),
    (92, " kad je program završio s radom."),
    (122, " - program radi backup u QOROIB.BCK"),
    (152, " - ako je uključeno 'Pakiranje' baza će nakon"),
    (170, " prebacivanja biti pakirana "),
    (200, " - ako je uključeno reindeksiranje baza će nakon"),
    (218, " prebacivanja biti reindeksirana"),
    (248, " - program piše log u 'izlaz.log', a ako postoji"),
    (264, " preimenuje ga u 'izlazlog.old' tako ako program"),
    (280, " stane zbog neke greške može se vidjeti gdje je "),
    (296, " stao. Onda se u programu označe sve baze do "),
    (312, " zadnje u logu (Shift-Click) te pritisne Delete."),
]


class HelpPanel(sidecommon.SideTestCase):
    session_name = "side-panel"

    def panel_shown(self):
        return any(w["title"] == PANEL for w in self.wine.list_windows())

    def moves(self, tool, *points, lbutton=False):
        for x, y in points:
            self.wine.mouse(tool.handle, x, y, lbutton)

    def settle(self, tool):
        """Returns once the main window has handled every move posted before:
        the check's button click is posted behind them, and "Gotovo" comes
        only when the check has run."""
        self.run_check(tool)

    def show(self, tool):
        self.moves(tool, (600, 320))
        return self.wine.wait_window(PANEL, 20000)

    def start_tool(self, folder, *args, **kw):
        tool = super().start_tool(folder, *args, **kw)
        # The pointer is parked off the window: moves the system makes up when
        # windows come and go then never reach the main window.
        self.wine.mouse(tool.handle, -300, -300, False, "--input")
        return tool

    def test_show_and_hide_at_the_bounds(self):
        folder = self.new_folder()
        write_table(os.path.join(folder, "STANICA.DBF"), [("SIFRA", "C", 3, 0)], [["001"]])
        tool = self.start_tool(folder)

        # The pointer straight on the "?" label: its moves go to the label. F6
        # is typed behind the move, so its dialog shows once the move was handled.
        self.wine.mouse(tool.handle, 605, 339, False, "--input")
        self.wine.key(tool.handle, "F6", "--input")
        dialog = self.wine.wait_window("Otvaranje DBF datoteke", 20000)
        self.assertFalse(self.panel_shown())
        self.wine.key(dialog, "Escape")
        self.wine.wait_gone("Otvaranje DBF datoteke", 20000)
        self.wine.mouse(tool.handle, -300, -300, False, "--input")

        # Hidden: the bounds are strict, and a drag with the left button shows nothing.
        self.moves(tool, (590, 350), (610, 350), (600, 300), (600, 400), (700, 350))
        self.moves(tool, (600, 320), (595, 305), lbutton=True)
        self.settle(tool)
        self.assertFalse(self.panel_shown())

        # Shown beside the main window, with its fifteen lines, the about line and the link.
        panel = self.show(tool)
        form, d = tool.dump().window, self.wine.dump(panel)
        self.assertEqual((d.window["x"], d.window["y"], d.window["w"], d.window["h"]),
                         (form["x"] + 290, form["y"] - 60, 304, 400))
        self.assertEqual(d.window["style"] & 0x00C40000, 0)  # no caption, no sizing border
        labels = sorted((c["y"], c["text"]) for c in d.controls if c["x"] == 20 and c["y"] < 340)
        self.assertEqual(labels, LINES)
        for c in d.controls:
            if c["x"] == 20 and c["y"] < 340:
                self.assertEqual((c["w"], c["h"]), (300, 20), c["text"])
        about = [c for c in d.controls if (c["x"], c["y"]) == (20, 342)]
        link = [c for c in d.controls if (c["x"], c["y"]) == (20, 358)]
        self.assertEqual(len(about), 1)
        self.assertIn("Venkor", about[0]["text"])
        self.assertEqual(len(link), 1)
        self.assertEqual(link[0]["w"], 70)
        # The panel paints in its own time after it is shown.
        wait_for("the panel's back colour", lambda: self.wine.pixel(panel, 150, 10) == (100, 100, 100))

        # The hide rule has no bound on the right, and y = 300 and 400 are on neither side.
        self.moves(tool, (600, 300), (600, 400), (590, 350), (610, 350), (613, 350))
        self.settle(tool)
        self.assertTrue(self.panel_shown())

        for leave in ((589, 350), (600, 299), (600, 401)):
            self.moves(tool, leave)
            self.wine.wait_gone(PANEL, 20000)
            self.show(tool)

        # Closed by the system: the flag follows the window, so the next move
        # into the area shows the panel again.
        self.wine.close_window(PANEL)
        self.wine.wait_gone(PANEL, 20000)
        self.show(tool)
        self.moves(tool, (100, 100))
        self.wine.wait_gone(PANEL, 20000)

        # Near the top of the screen the panel still starts 60 pixels above the
        # main window: its place is not clamped.
        self.wine.drive("setpos", tool.handle, 50, 20)
        wait_for("the main window to move", lambda: tool.dump().window["y"] == 20)
        d = self.wine.dump(self.show(tool))
        self.assertEqual((d.window["x"], d.window["y"]), (340, -40))

    def test_nothing_acts_while_a_run_is_busy(self):
        # A copy of the tool in a folder of its own: the run writes beside the tool.
        tool_folder = self.new_folder()
        exe = os.path.join(tool_folder, "DORVEST.EXE")
        shutil.copy(sidecommon.EXE, exe)
        folder = self.new_folder()
        table = os.path.join(folder, "STANICA.DBF")
        write_table(table, [("SIFRA", "C", 3, 0)], [["001"]])
        tool = self.start_tool(folder, exe=exe)
        d = tool.dump()
        self.assertEqual(tool.button("Start", d)["enabled"], 1, tool.rows(d))
        self.wine.select_rows(tool.handle, [1])

        # While another process holds the table the run retries its open with a
        # timed message; the window stays busy all along.
        holder = self.wine.hold(table, 300)
        self.wine.click(tool.handle, "Start")
        retry = self.wine.box_text(30000, "Ne mogu otvoriti bazu")
        self.assertEqual(tool.button("Provjeri baze")["enabled"], 0)
        self.moves(tool, (600, 320))
        for key in ("Delete", "F6"):
            self.assertIn("via=input", self.wine.key(tool.handle, key, "--input")[-1])
        # Each retry message ends on its timer, whose message comes after all
        # posted and typed input: once the next attempt's message has ended too,
        # the window has handled everything sent above.
        self.wine.wait_gone(retry["hwnd"], 20000)
        retry = self.wine.box_text(30000, "Ne mogu otvoriti bazu")
        self.wine.wait_gone(retry["hwnd"], 20000)
        titles = [w["title"] for w in self.wine.list_windows()]
        self.assertNotIn(PANEL, titles)
        self.assertNotIn("Otvaranje DBF datoteke", titles)
        asked = self.wine.drive("box-text", 500, "Označeno", timeout_ms=500, check=False)
        self.assertFalse([line for line in asked if line.startswith("box ")])
        holder.kill()
        holder.wait(10)
        self.wine.wait_exit(tool.proc, 120)


if __name__ == "__main__":
    sidecommon.main()
