// The structure viewer (F6): asks for a DBF file, opens it exclusively in work
// area "100" and shows its fields as table-creation statements in the modal
// window "Winstru" (edit box "edit1"). The table stays open while the window is
// shown; the area is closed afterwards, also after a cancelled dialog. A file
// that another process holds leaves the area empty: the text then has only its
// first and last line. Nothing is written or logged.
#pragma once

namespace dorvest {

// Acts only while the main window is idle.
void STRUKTURA();

}  // namespace dorvest
