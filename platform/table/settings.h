// Process-wide runtime settings the tool makes at start-up: hiding records
// marked deleted, and the date format used by DTOC()/CTOD().
#pragma once

#include <string>

#include "platform/base/value.h"

namespace plat {

// SET DELETED: when on, navigation skips records marked deleted.
void setDeletedHidden(bool on);
bool deletedHidden();

// SET DATE FORMAT: a picture of dd, mm, yy/yyyy and separators ("dd.mm.yy").
void setDateFormat(const std::string& picture);
const std::string& dateFormat();

std::string DTOC(Date d);                // blanks in place of digits for the empty date
Date CTOD(const std::string& text);      // empty date on blanks or invalid text

// Today's date and the time of day as "hh:mm:ss", from the system clock.
Date DATE();
std::string TIME();

}  // namespace plat
