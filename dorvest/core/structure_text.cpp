/*
 * Builds the viewer's text line by line, padding each quoted name to a fixed width so the type
 * columns line up.
 */
#include "dorvest/core/structure_text.h"

namespace dorvest {

namespace {
constexpr const char* kLineEnd = "\r\n";
constexpr std::size_t kNameColumnWidth = 14;  // quoted name plus blanks end at column 29
}  // namespace

std::string structureLine(const plat::FieldDesc& field) {
  std::string line = "AADD(aDbf, { \"";
  line += field.name;
  line += '"';
  // Example: "BROJ" has 4 characters, so 10 blanks follow its closing quote; a name of 14 or more
  // characters gets none.
  if (field.name.size() < kNameColumnWidth) line.append(kNameColumnWidth - field.name.size(), ' ');
  line += ",\"";
  line += field.type;
  line += "\",";
  line += std::to_string(field.len);
  line += ',';
  line += std::to_string(field.dec);
  line += " })";
  return line;
}

std::string structureText(const plat::Layout& fields) {
  std::string text = "aDBF:= {}";
  text += kLineEnd;
  for (const plat::FieldDesc& field : fields) {
    text += structureLine(field);
    text += kLineEnd;
  }
  text += "DBCREATE(\"baza\", aDbf)";
  text += kLineEnd;
  return text;
}

}  // namespace dorvest
