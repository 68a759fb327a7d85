"""The table check ("Provjeri baze") in the real window: which tables and
index files it opens, the log it writes, the progress it shows, and how it
treats files that another process holds."""

import os

import sidecommon
from sidecommon import CHECK_TITLE, log_texts, wait_for
from sidefix import write_index, write_table

STANICA = [("SIFRA", "C", 3, 0), ("NAZIV", "C", 20, 0)]
KD = [("SIFRA", "C", 6, 0), ("NAZIV", "C", 30, 0), ("POR_BR", "C", 13, 0)]
RADN = [("IME", "C", 20, 0)]
KONTO = [("KONTO", "C", 8, 0)]
KONTO1 = [("KONTO", "C", 8, 0), ("OPIS1", "C", 10, 0)]


def percent(row, rows):
    # The tool's own arithmetic: division first, in floating point, cut to an integer.
    return int(row / rows * 100)


class TableCheck(sidecommon.SideTestCase):
    session_name = "side-check"

    def check_log(self, folder, since=0):
        texts = log_texts(folder)[since:]
        self.assertIn("Provjera podataka", texts)
        return texts[texts.index("Provjera podataka"):]

    def test_index_only_in_row_two_then_held_index_then_held_table(self):
        folder = self.new_folder()
        write_table(os.path.join(folder, "STANICA.DBF"), STANICA, [["001", "Prva"]])
        write_table(os.path.join(folder, "KD.DBF"), KD, [["000001", "Partner", "1234567890123"]])
        write_index(os.path.join(folder, "KD.NTX"), "SIFRA", 6, [(b"000001", 1)])
        write_table(os.path.join(folder, "RADN.DBF"), RADN, [["Ivo"]])
        tool = self.start_tool(folder)
        paths = [r[1] for r in tool.rows()]
        self.assertEqual([os.path.basename(p.replace("\\", "/")).upper() for p in paths],
                         ["STANICA.DBF", "KD.DBF", "RADN.DBF"])
        kd_index = paths[1][:paths[1].rindex("\\") + 1] + "KD.NTX"

        # 1. A clean pass: only row 2 has an index file, so the bar shows 66
        #    from there on, and row 3 only writes its "Baza " line.
        during = self.run_check(tool)
        self.assertEqual(tool.progress(during)["pos"], 66)
        self.assertEqual(tool.label1(during)["text"], paths[1])
        self.assertEqual(tool.label2(during)["text"], "Indeks:" + kd_index)
        # The buttons come back before "Gotovo", the grid only after it.
        self.assertEqual(tool.button("Provjeri baze", during)["enabled"], 1)
        self.assertEqual(tool.grid(during)["visible"], 0)
        self.assertEqual(tool.progress(during)["visible"], 1)
        log = self.check_log(folder)
        self.assertEqual(log[:3], ["Provjera podataka", "Baza " + paths[0], "Baza " + paths[1]])
        self.assertEqual(log[3], "Indeks:" + kd_index)
        self.assertEqual(log[4:], ["Baza " + paths[2]])
        self.assertEqual(tool.title(), CHECK_TITLE)  # never restored
        d = tool.dump()
        self.assertEqual(tool.progress(d)["visible"], 0)
        self.assertEqual(tool.grid(d)["visible"], 1)
        self.assertEqual(tool.rows(d), [[str(i + 1), p, ""] for i, p in enumerate(paths)])

        # 2. An index file that another process holds is passed over without a report.
        lines_before = len(log_texts(folder))
        holder = self.wine.hold(os.path.join(folder, "KD.NTX"), 120)
        self.run_check(tool)
        holder.kill()
        holder.wait(10)
        log = self.check_log(folder, lines_before)
        self.assertEqual(len(log), 5)
        self.assertEqual(log[-1], "Baza " + paths[2])

        # 3. A table that another process holds ends the program with the error
        #    handler's report; the log names the table and the index where it stopped.
        lines_before = len(log_texts(folder))
        holder = self.wine.hold(os.path.join(folder, "KD.DBF"), 120)
        self.wine.click(tool.handle, "Provjeri baze")
        box = self.wine.answer_box("", "OK", 30000)
        self.assertEqual(box["title"], "Program Error")
        self.wine.wait_exit(tool.proc, 30)
        holder.kill()
        holder.wait(10)
        log = self.check_log(folder, lines_before)
        self.assertEqual(log[1:3], ["Baza " + paths[0], "Baza " + paths[1]])
        self.assertEqual(log[3], "Indeks:" + kd_index)
        self.assertEqual(len(log), 4)

    def test_two_index_files_and_another_tables_index(self):
        folder = self.new_folder()
        write_table(os.path.join(folder, "STANICA.DBF"), STANICA, [["001", "Prva"]])
        write_index(os.path.join(folder, "STANICA.NTX"), "SIFRA", 3, [(b"001", 1)])
        # No KD.NTX: the table's index files are KD_*.NTX, here two of them; one
        # key calls a function of the tool by name.
        write_table(os.path.join(folder, "KD.DBF"), KD, [["000001", "Partner", "1234567890123"]])
        write_index(os.path.join(folder, "KD_PB.NTX"), "POR_BR", 13, [(b"1234567890123", 1)])
        write_index(os.path.join(folder, "KD_VB.NTX"), "YU_INDEX(NAZIV)", 30, [(b"PARTNER", 1)])
        # KONTO has no index of its own; KONTO1.NTX belongs to KONTO1 and keys
        # on a field that KONTO lacks, so opening it with KONTO would fail.
        write_table(os.path.join(folder, "KONTO.DBF"), KONTO, [["1000"]])
        write_table(os.path.join(folder, "KONTO1.DBF"), KONTO1, [["1000", "x"]])
        write_index(os.path.join(folder, "KONTO1.NTX"), "OPIS1", 10, [(b"x", 1)])
        tool = self.start_tool(folder)
        paths = [r[1] for r in tool.rows()]
        names = [os.path.basename(p.replace("\\", "/")).upper() for p in paths]
        self.assertEqual(names[:2], ["STANICA.DBF", "KD.DBF"])
        self.assertEqual(sorted(names[2:]), ["KONTO.DBF", "KONTO1.DBF"])

        during = self.run_check(tool)
        row_of_konto1 = names.index("KONTO1.DBF") + 1
        last_with_index = max(2, row_of_konto1)
        self.assertEqual(tool.progress(during)["pos"], percent(last_with_index, 4))

        log = self.check_log(folder)
        by_table = {}
        current = None
        for text in log[1:]:
            if text.startswith("Baza "):
                current = os.path.basename(text[5:].replace("\\", "/")).upper()
                by_table[current] = []
            else:
                self.assertTrue(text.startswith("Indeks:"), text)
                by_table[current].append(os.path.basename(text[7:].replace("\\", "/")).upper())
        self.assertEqual(by_table["STANICA.DBF"], ["STANICA.NTX"])
        self.assertEqual(sorted(by_table["KD.DBF"]), ["KD_PB.NTX", "KD_VB.NTX"])
        self.assertEqual(by_table["KONTO.DBF"], [])
        self.assertEqual(by_table["KONTO1.DBF"], ["KONTO1.NTX"])
        self.assertEqual(list(by_table), names)

    def test_empty_search_logs_both_message_rows(self):
        folder = self.new_folder()
        tool = self.start_tool(folder)
        rows = tool.rows()
        self.assertEqual(rows[0][1], "Ne postoje datoteke za prebacivanje")
        self.run_check(tool)
        log = self.check_log(folder)
        self.assertEqual(log, ["Provjera podataka", "Baza " + rows[0][1], "Baza " + rows[1][1]])
        self.assertEqual(tool.title(), sidecommon.CHECK_TITLE)
        wait_for("the window idle again", lambda: tool.button("Provjeri baze")["enabled"] == 1)


if __name__ == "__main__":
    sidecommon.main()
