/*
 * Keeps a table's leftover steps in a small text note beside it, so that they outlast a run that
 * stops. writePendingWork turns a PendingWork into key lines and writes them atomically.
 * readPendingWork parses those lines back. finishOldMemo and clearPendingWork then carry the steps
 * out and remove the note.
 */
#include "dorvest/run/pending_work.h"

#include <sstream>

#include "platform/os/atomic_file.h"
#include "platform/os/file.h"
#include "platform/os/files.h"

namespace dorvest {

namespace {

constexpr char kNotePrefix[] = "~PND~";
// A note larger than 64 KiB reads as empty text, which parses to a PendingWork with nothing to do
// rather than to nullopt.
constexpr std::size_t kNoteLimit = 64 * 1024;

std::string readWhole(const std::string& path) {
  plat::File f = plat::File::open(path, plat::FileAccess::Read, plat::FileShare::DenyWrite);
  const std::uint64_t size = f.size();
  if (size > kNoteLimit) return std::string();
  std::string bytes(static_cast<std::size_t>(size), '\0');
  // Trimmed to the byte count readAt reports, in case fewer bytes arrive than size said.
  bytes.resize(f.readAt(0, bytes.data(), bytes.size()));
  return bytes;
}

}  // namespace

std::string pendingNotePathOf(const std::string& tablePath) {
  const std::size_t slash = tablePath.find_last_of('\\');
  // Only a backslash splits the path, so "KD.DBF" alone gives "~PND~KD.DBF.TXT" in the current
  // folder.
  if (slash == std::string::npos) return kNotePrefix + tablePath + ".TXT";
  return tablePath.substr(0, slash + 1) + kNotePrefix + tablePath.substr(slash + 1) + ".TXT";
}

// Empty members write no line; a PendingWork with nothing set still writes an empty note, which
// reads back as an empty PendingWork, not nullopt.
void writePendingWork(const std::string& tablePath, const PendingWork& work) {
  std::string text;
  if (!work.memoToErase.empty()) text += "erase\t" + work.memoToErase + "\r\n";
  if (!work.memoToSetAside.empty()) text += "aside\t" + work.memoToSetAside + "\t" + work.memoAsideName + "\r\n";
  if (work.partnerGroups) text += "kgrupa\r\n";
  plat::writeFileAtomically(pendingNotePathOf(tablePath), text);
}

std::optional<PendingWork> readPendingWork(const std::string& tablePath) {
  const std::string notePath = pendingNotePathOf(tablePath);
  if (!plat::FILE(notePath)) return std::nullopt;
  std::string text;
  try {
    text = readWhole(notePath);
  } catch (const plat::RuntimeError&) {
    return std::nullopt;
  }
  PendingWork work;
  std::istringstream lines(text);
  std::string line;
  // A missing key leaves its default, an unknown key is ignored, and a repeated key keeps its last
  // line's value.
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t tab = line.find('\t');
    const std::string key = line.substr(0, tab);
    const std::string rest = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    if (key == "erase") {
      work.memoToErase = rest;
    } else if (key == "aside") {
      const std::size_t second = rest.find('\t');
      // An aside line without its second tab is dropped whole, leaving both aside members as they
      // were.
      if (second == std::string::npos) continue;
      work.memoToSetAside = rest.substr(0, second);
      work.memoAsideName = rest.substr(second + 1);
    } else if (key == "kgrupa") {
      work.partnerGroups = true;
    }
  }
  return work;
}

void clearPendingWork(const std::string& tablePath) { plat::FERASE(pendingNotePathOf(tablePath)); }

void finishOldMemo(const PendingWork& work) {
  if (!work.memoToErase.empty()) plat::FERASE(work.memoToErase);
  // A rename never replaces: a name taken by an earlier table keeps its file,
  // and this table's memo file keeps its own name.
  if (!work.memoToSetAside.empty()) plat::FRENAME(work.memoToSetAside, work.memoAsideName);
}

}  // namespace dorvest
