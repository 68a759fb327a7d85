// Timed message boxes: a message box that closes itself after a number of
// seconds, so that an unattended run is never held up by it.
//
// MSGT(first, second, third, fourth), two forms told apart by `first`:
//   timed    (seconds, text = "", title = "", kind = "MSGBOX"): a system-modal box
//            without owner, closed by a thread timer. Kinds with buttons return
//            the button's number (IDOK 1, IDCANCEL 2, IDRETRY 4, IDYES 6, IDNO 7)
//            or 0 after the time-out; the plain kinds return nil.
//   untimed  (text, title = "", kind = ""): the toolkit's standard box of that
//            kind, owned by the active window, waiting for the operator. Kinds
//            with buttons return a logical; INFO, STOP, EXCLAMATION nil; the
//            plain box the number 0. A fourth argument is ignored.
// The kind is matched after upper-casing, exactly (no trimming, no prefix), in
// the order RETRYCANCEL, OKCANCEL, YESNO, YESNO_ID, INFO, STOP, EXCLAMATION;
// anything else is the plain box. A text that is empty or only blanks, TABs,
// CRs and LFs gets "Empty string!" appended.
//
// Timed kinds and their message-box styles:
//   RETRYCANCEL 0x1025  OKCANCEL 0x1021  YESNO 0x1024  YESNO_ID 0x1124 (No default)
//   INFO 0x1040  STOP 0x1010  EXCLAMATION 0x1030  plain 0x1000
//
// A timed box is the toolkit's timed message box (platform/ui/toolkit.h),
// which ends on the quit request its timer posts and takes that request out of
// the queue again, so it never reaches a window's message loop.
#pragma once

#include <string>

#include "platform/base/value.h"

namespace dorvest {

plat::Value MSGT(const plat::Value& first, const plat::Value& second = {}, const plat::Value& third = {},
                 const plat::Value& fourth = {});

// Front ends of C_T_TIMEDBOX: (text, title, milliseconds). A text or title that
// is not a text shows as empty; milliseconds are taken as a whole number.
// The kinds with buttons return the number C_T_TIMEDBOX gives; the others nil.
plat::Value C_T_MSGRETRYCANCEL(const plat::Value& text, const plat::Value& title, const plat::Value& ms);
plat::Value C_T_MSGOKCANCEL(const plat::Value& text, const plat::Value& title, const plat::Value& ms);
plat::Value C_T_MSGYESNO(const plat::Value& text, const plat::Value& title, const plat::Value& ms);
plat::Value C_T_MSGYESNO_ID(const plat::Value& text, const plat::Value& title, const plat::Value& ms);
plat::Value C_T_MSGBOX(const plat::Value& text, const plat::Value& title, const plat::Value& ms);
plat::Value C_T_MSGINFO(const plat::Value& text, const plat::Value& title, const plat::Value& ms);
plat::Value C_T_MSGSTOP(const plat::Value& text, const plat::Value& title, const plat::Value& ms);
plat::Value C_T_MSGEXCLAMATION(const plat::Value& text, const plat::Value& title, const plat::Value& ms);

// Shows the message box (owner: a window handle as the toolkit's nativeHandle
// gives it, null for none; style: the message-box style word) for `ms`
// milliseconds; returns the button that closed the box, or 0 when the time ran
// out. Text and title are handed over unchanged (Windows-1250 bytes).
int C_T_TIMEDBOX(void* owner, const std::string& text, const std::string& title, unsigned style, unsigned ms);

}  // namespace dorvest
