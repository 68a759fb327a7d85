#include "dorvest/startup/search.h"

#include <iterator>

#include "dorvest/common/clock_text.h"
#include "dorvest/common/msgt.h"
#include "dorvest/common/phase_times.h"
#include "dorvest/core/cp1250.h"
#include "platform/os/curdir.h"
#include "platform/os/directory.h"
#include "platform/os/file.h"
#include "platform/os/files.h"
#include "platform/os/name_match.h"

namespace dorvest {

const char* const kNothingFoundText = "Ne postoje datoteke za prebacivanje";

namespace {

struct Pass {
  const char* markerLine;
  const char* mask;
};

constexpr Pass kPasses[] = {
    {"Prolaz 1 od 6", "STANICA.DBF"}, {"Prolaz 2 od 6", "PRINTER.DBF"}, {"Prolaz 3 od 6", "KD.DBF"},
    {"Prolaz 4 od 6", "JEDINICA.DBF"}, {"Prolaz 5 od 6", "KONTO*.DBF"}, {"Prolaz 5 od 6", "AGRUPA.DBF"},
    {"Prolaz 6 od 6", "RADN.DBF"},
};

// Folders this deep (the search root is 1) add nothing: nine levels below the
// root are searched, the tenth is not.
constexpr int kDepthLimit = 11;

char upperAsciiChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperAsciiText(std::string s) {
  for (char& c : s) c = upperAsciiChar(c);
  return s;
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '\\') return folder + name;
  return folder + "\\" + name;
}

void searchFolder(const std::string& folder, const std::string& mask, int depth, std::vector<std::string>& hits) {
  // The backup tree, wherever it lies, and anything whose path merely holds its name.
  if (upperAsciiText(folder).find("QOROIB.BCK") != std::string::npos) return;
  if (depth >= kDepthLimit) return;

  // One listing serves both steps: "D" gives the ordinary files and the folders
  // that are neither hidden nor system, in the system's order.
  const std::vector<plat::DirEntry> entries = plat::DIRECTORY(joinPath(folder, "*"), "D");
  for (const plat::DirEntry& e : entries) {
    if (e.isFolder()) continue;
    // On the long name only: the system's search also matches generated short
    // names, so "KONTO*.DBF" would take "KONTO2009.DBF_OLD" (short name
    // KONTO2~1.DBF) and hand a file that is no table to the run.
    if (!plat::fileNameMatches(mask, e.name)) continue;
    if (e.name.find("TMP") != std::string::npos) continue;  // capitals only: "tmp" is a table
    if (e.name.find('.') == std::string::npos) continue;
    hits.push_back(joinPath(folder, e.name));
  }
  for (const plat::DirEntry& e : entries) {
    if (!e.isFolder()) continue;
    if (e.name == "." || e.name == "..") continue;
    searchFolder(joinPath(folder, e.name), mask, depth + 1, hits);
  }
}

// Search root: "D:\DATA\FIRMA", at a drive root "D:\".
std::string searchRoot() { return plat::CURDRIVE() + ":\\" + plat::CURDIR(); }

// Replaces the file; a failure is ignored, like the erase.
void writeMarker(const std::string& path, int pass) {
  const std::string bytes = searchMarkerBytes(pass, clockTextNow());
  try {
    plat::File marker = plat::File::create(path);
    marker.writeAt(0, bytes.data(), bytes.size());
    marker.close();
  } catch (const plat::RuntimeError&) {
    // a read-only folder or a marker held by another program: the search goes on
  }
}

}  // namespace

std::string searchMarkerBytes(int pass, const ClockText& now) {
  const Pass& p = kPasses[pass - 1];
  return std::string(p.markerLine) + "\r\n" + "Trazim " + p.mask + "\r\n" + now.date + "\r\n" + now.time + "\x1A";
}

std::vector<plat::ui::GridRow>& AROWS() {
  static std::vector<plat::ui::GridRow> rows;
  return rows;
}

std::vector<std::string> DIRECTORYRECURSE(const std::string& folder, const std::string& mask,
                                          std::vector<std::string> hits, int depth) {
  searchFolder(folder, mask, depth, hits);
  return hits;
}

void PUNI() {
  const std::string root = searchRoot();
  const std::string marker = joinPath(root, "dorveststart.log");

  MSGT(plat::Value::num(5), plat::Value::chr(cp1250("Program će sada tražiti datoteke što može potrajati...") + "\r\n"),
       plat::Value::chr("Info"));

  phaseMark("search start");
  plat::FERASE(marker);
  int count = 0;
  for (int pass = 1; pass <= static_cast<int>(std::size(kPasses)); ++pass) {
    writeMarker(marker, pass);
    for (const std::string& hit : DIRECTORYRECURSE(root, kPasses[pass - 1].mask)) {
      ++count;
      AROWS().push_back({std::to_string(count), hit, ""});
    }
  }
  plat::FERASE(marker);
  phaseMark("search end");

  if (count == 0) {
    AROWS().push_back({"", kNothingFoundText, ""});
    AROWS().push_back({"", "u direktoriju " + plat::CURDIR(), ""});
  }
}

}  // namespace dorvest
