"""Removing selected rows of the table list with the Delete key, in the real
window: the question, the rows that go and stay, the threshold of 50 rows
with its busy state, and the idle test."""

import os

import sidecommon
from sidecommon import log_texts, wait_for
from sidefix import write_index, write_table

KONTO = [("KONTO", "C", 8, 0)]
QUESTION = "Želite obrisati označene redove?\r\n\r\nOznačeno:"


class RowRemoval(sidecommon.SideTestCase):
    session_name = "side-rows"

    def remove(self, tool, positions, answer="Yes"):
        """Selects the rows at these positions, presses Delete and answers."""
        before = tool.rows()
        self.wine.select_rows(tool.handle, positions)
        self.wine.key(tool.handle, "Delete")
        box = self.wine.answer_box("Označeno:%d" % len(positions), answer, 20000)
        self.assertEqual(box["title"], "")
        self.assertEqual(box["text"], QUESTION + str(len(positions)))
        self.assertEqual(box["buttons"], "Yes,No")
        if answer == "Yes":
            expected = [r for i, r in enumerate(before, 1) if i not in positions]
            wait_for("the rows to go", lambda: tool.rows() == expected)
            wait_for("the grid to be redrawn", lambda: tool.grid()["visible"] == 1)
            return expected
        return before

    def test_removals_below_at_and_above_the_threshold(self):
        folder = self.new_folder()
        for i in range(1, 111):
            write_table(os.path.join(folder, "KONTO%03d.DBF" % i), KONTO, [["%d" % i]])
        tool = self.start_tool(folder)
        rows = tool.rows()
        self.assertEqual(len(rows), 110)
        self.assertEqual([r[0] for r in rows], [str(i) for i in range(1, 111)])

        # No selection: Delete asks nothing. The next question proves it: a box
        # left open by this key would keep the next Delete from acting.
        self.wine.key(tool.handle, "Delete")
        # "No" changes nothing.
        self.assertEqual(self.remove(tool, [1], answer="No"), rows)
        self.assertEqual(tool.rows(), rows)

        # One row: gone, the others keep their numbers; no busy state.
        rows = self.remove(tool, [1])
        self.assertEqual(rows[0][0], "2")
        self.assertEqual(tool.progress()["pos"], 0)

        # A selection with gaps: exactly those rows go, the others keep their order.
        rows = self.remove(tool, [2, 4, 7])
        self.assertEqual([r[0] for r in rows[:6]], ["2", "4", "6", "7", "9", "10"])

        # A check leaves its last table in "Label1", its index in "LABEL2" and
        # its share in the bar; the removal of 50 rows touches none of them.
        indexed = rows[49][1]
        write_index(os.path.join(folder, indexed.rsplit("\\", 1)[1][:-4] + ".NTX"), "KONTO", 8)
        self.run_check(tool)
        label1, label2 = tool.label1()["text"], tool.label2()["text"]
        progress = int(50 / len(rows) * 100)
        self.assertEqual((label1, tool.progress()["pos"]), (indexed, progress))

        rows = self.remove(tool, list(range(1, 51)))
        d = tool.dump()
        self.assertEqual((tool.label1(d)["text"], tool.label2(d)["text"], tool.progress(d)["pos"]),
                         (label1, label2, progress))

        # 51 rows: the busy notice in "Label1", emptied again at the end, and the
        # bar run up to 100; "LABEL2" keeps the check's text.
        self.assertEqual(len(rows), 56)
        rows = self.remove(tool, list(range(3, 54)))
        self.assertEqual(len(rows), 5)
        d = tool.dump()
        self.assertEqual((tool.label1(d)["text"], tool.label2(d)["text"], tool.progress(d)["pos"]),
                         ("", label2, 100))
        for control in ("Provjeri baze", "Start", "Pakiranje", "Reindeksiranje"):
            self.assertEqual(tool.button(control, d)["enabled"], 1, control)
        self.assertEqual((tool.grid(d)["visible"], tool.progress(d)["visible"], tool.label1(d)["visible"]),
                         (1, 0, 0))

        # All rows: the list is empty, and a check afterwards finds no row.
        self.remove(tool, list(range(1, 6)))
        self.assertEqual(tool.rows(), [])
        lines_before = len(log_texts(folder))
        self.run_check(tool)
        self.assertEqual(log_texts(folder)[lines_before:], ["Provjera podataka"])


if __name__ == "__main__":
    sidecommon.main()
