/*
 * Splits and builds paths with the backslash as the only separator, upper-casing only a..z.
 */
#include "dorvest/core/path_split.h"

namespace dorvest {

std::string upperAsciiLetters(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Only the blank is trimmed, not tabs; an all-blank text gives an empty string.
std::string trimBlanks(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  return std::string(text.substr(b, e - b));
}

std::optional<TablePathParts> splitTablePath(std::string_view path) {
  std::size_t at = path.rfind('\\');
  if (at == std::string_view::npos) return std::nullopt;
  // Each side is trimmed before it is upper-cased; "C:\KD.DBF" splits at index 2 into "KD.DBF" and
  // "C:".
  return TablePathParts{upperAsciiLetters(trimBlanks(path.substr(at + 1))),
                        upperAsciiLetters(trimBlanks(path.substr(0, at)))};
}

std::string inFolder(std::string_view folder, std::string_view name) {
  std::string out(folder);
  out += '\\';
  out += name;
  return out;
}

std::string toolFolderOf(std::string_view exePath) {
  std::size_t at = exePath.rfind('\\');
  // substr clips a shorter path, so "dorvest.exe" gives "DO".
  if (at == std::string_view::npos) return upperAsciiLetters(exePath.substr(0, 2));
  return upperAsciiLetters(exePath.substr(0, at));
}

std::string backupTargetOf(std::string_view toolFolder, std::string_view sourcePath) {
  std::string out(toolFolder);
  out += "\\qoroib.bck";
  // Dropping two characters removes "D:"; a source of two or fewer characters adds nothing.
  if (sourcePath.size() > 2) out += sourcePath.substr(2);
  return out;
}

std::vector<std::string> folderLevelsOf(std::string_view target) {
  std::vector<std::string> levels;
  // Starting at index 3 skips a drive root's backslash; the text after the last backslash, the
  // file name, yields no level.
  for (std::size_t i = 3; i < target.size(); ++i)
    if (target[i] == '\\') levels.emplace_back(target.substr(0, i + 1));
  return levels;
}

}  // namespace dorvest
