// dbfdump [-h] table.dbf
//   Prints the header fields as stored, then the descriptors and every record
//   as the engine reads them: each field's raw bytes and, for memo fields, the
//   memo text. -h prints the header and descriptors only. A table the engine
//   refuses is reported with the engine's error (exit code 1) after whatever
//   of the header could be printed.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/error.h"
#include "platform/os/file.h"
#include "platform/table/dbf.h"

namespace {

using namespace plat;

std::string shown(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

const char* versionName(unsigned v) {
  switch (v) {
    case 0x03: return "plain table";
    case 0x83: return "with DBT memo (dBASE III form)";
    case 0xF5: return "with FPT memo (FoxPro form)";
    case 0x30: return "later FoxPro form (not supported)";
    case 0x8B: return "dBASE IV form with memo (not supported)";
    default: return "unknown";
  }
}

void printRawHeader(const std::string& path) {
  File f = File::open(path, FileAccess::Read, FileShare::DenyNone);
  std::uint64_t size = f.size();
  std::uint8_t h[32] = {};
  std::size_t got = f.readAt(0, h, sizeof h);
  std::printf("file            %s (%llu bytes)\n", path.c_str(), static_cast<unsigned long long>(size));
  if (got < sizeof h) {
    std::printf("header          only %zu bytes\n", got);
    return;
  }
  Bytes b(h, sizeof h);
  std::printf("version         0x%02X %s\n", h[0], versionName(h[0]));
  std::printf("last update     %04d-%02d-%02d\n", 1900 + h[1], h[2], h[3]);
  std::printf("records         %u\n", getLe32(b, 4));
  std::printf("header length   %u\n", getLe16(b, 8));
  std::printf("record length   %u\n", getLe16(b, 10));
  std::printf("incomplete      %u\n", h[14]);
  std::printf("code-page mark  0x%02X\n", h[29]);
  std::uint64_t expected = getLe16(b, 8) + static_cast<std::uint64_t>(getLe32(b, 4)) * getLe16(b, 10);
  std::printf("records end at  %llu (file %s)\n", static_cast<unsigned long long>(expected),
              expected + 1 == size ? "ends with one byte more" : expected == size ? "ends there" : "size differs");
}

int dump(const std::string& path, bool headerOnly) {
  printRawHeader(path);
  DbfOpenOptions options;
  options.shared = true;
  options.readOnly = true;
  auto t = DbfTable::open(path, options);
  if (!t->memoPath().empty()) std::printf("memo file       %s\n", t->memoPath().c_str());
  std::printf("fields          %zu\n", t->fieldCount());
  std::printf("  #  name        type   len  dec  offset\n");
  for (std::size_t i = 0; i < t->fieldCount(); ++i) {
    const DbfField& f = t->layout().fields[i];
    std::printf("%3zu  %-10s  %c    %5d  %3d  %6u\n", i + 1, shown(f.desc.name).c_str(), f.desc.type, f.desc.len,
                f.desc.dec, f.offset);
  }
  if (headerOnly) return 0;
  for (std::uint32_t r = 1; r <= t->recCount(); ++r) {
    t->goTo(r);
    std::printf("record %u%s\n", r, t->isDeleted() ? " [deleted]" : "");
    const std::uint8_t* rec = t->currentRecord();
    for (std::size_t i = 0; i < t->fieldCount(); ++i) {
      const DbfField& f = t->layout().fields[i];
      std::string raw(reinterpret_cast<const char*>(rec + f.offset), static_cast<std::size_t>(f.desc.len));
      std::printf("  %-10s \"%s\"", shown(f.desc.name).c_str(), shown(raw).c_str());
      if (f.desc.type == 'M') {
        std::string text = t->fieldValue(i).chr();
        std::printf("  memo %zu bytes: \"%s\"", text.size(), shown(text).c_str());
      }
      std::printf("\n");
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool headerOnly = false;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-h") == 0) headerOnly = true;
    else path = argv[i];
  }
  if (path.empty()) {
    std::fprintf(stderr, "usage: dbfdump [-h] table.dbf\n");
    return 2;
  }
  try {
    return dump(path, headerOnly);
  } catch (const RuntimeError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "dbfdump: %s\n", e.what());
    return 1;
  }
}
