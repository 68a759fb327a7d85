#include "dorvest/startup/startup_rules.h"

#include "dorvest/core/cp1250.h"

namespace dorvest {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Skips the program name: up to the closing quote when it begins with one
// (no escapes there, as the system's own parser does), else up to a blank.
std::size_t skipProgramName(const std::string& s) {
  std::size_t i = 0;
  if (i < s.size() && s[i] == '"') {
    ++i;
    while (i < s.size() && s[i] != '"') ++i;
    if (i < s.size()) ++i;
  }
  while (i < s.size() && !isBlank(s[i])) {
    ++i;
  }
  return i;
}

}  // namespace

std::string firstCommandLineWord(const std::string& s) {
  std::size_t i = skipProgramName(s);
  while (i < s.size() && isBlank(s[i])) ++i;
  std::string word;
  bool quoted = false;
  while (i < s.size()) {
    char c = s[i];
    if (!quoted && isBlank(c)) break;
    if (c == '\\') {
      std::size_t run = 0;
      while (i < s.size() && s[i] == '\\') {
        ++run;
        ++i;
      }
      if (i < s.size() && s[i] == '"') {
        word.append(run / 2, '\\');
        if (run % 2 == 1) {
          word += '"';
          ++i;
        }
        // an even run leaves the quote for the next turn, where it groups
      } else {
        word.append(run, '\\');
      }
      continue;
    }
    if (c == '"') {
      if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
        word += '"';
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    word += c;
    ++i;
  }
  return word;
}

bool isUncFolder(const std::string& folder) { return folder.size() >= 2 && folder[0] == '\\' && folder[1] == '\\'; }

std::string uncRefusalText(const std::string& folder) {
  return cp1250("Program se mora pokrenuti isključivo preko mapiranog slova.") + "\r\n\r\n" +
         cp1250("Pokretanje sa mrežnog patha (") + folder + ") nije dozvoljeno.";
}

}  // namespace dorvest
