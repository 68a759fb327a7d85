// carry [records] [folder] [keep]
//
// Carries an old partner table (52 fields, version 0x83 with a DBT memo text
// per record; 1 record in 100 marked deleted) into the 68-field partner layout
// three times, through the work-area API as the migrations do it: by position
// as a record image (a new array of FIELDGET values per record, then FIELDPUT
// of each, as RECREAD/RECWRITE do), by position through the engine's record
// carry (appendRecordByPosition, which must leave the same bytes: checked), and
// by name (__DBAPP). Then it marks every tenth record of the new table deleted and
// packs it. Each step is timed and set against a plain sequential copy of the
// old table's and memo file's bytes made in the same run (the faster of a copy
// before, one between and one after the carries: the median; the ratio to the
// fastest of the three is printed too, as copies through the page cache vary
// with the system's write-back). Target: each carry within 3 times the copy.
// Build without sanitizers (Release) for meaningful figures. It works in a
// folder of its own made below `folder` (default: the temporary folder) and
// removes only the files it made there (bench/common/scratch_folder.h); "keep"
// leaves them (to look at the tables with dbfdump).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/scratch_folder.h"
#include "dorvest/core/layouts.h"
#include "platform/base/bytes.h"
#include "platform/base/error.h"
#include "platform/os/file.h"
#include "platform/table/numfmt.h"
#include "platform/table/settings.h"
#include "platform/table/workareas.h"
#include "tests/support/old_table_writer.h"

namespace {

using namespace plat;
using Clock = std::chrono::steady_clock;

// The new plain partner layout, as the migration creates it.
const Layout& kNewLayout = dorvest::partnerLayout(false);

// A plausible old layout: the first 52 new fields, some character fields
// narrower than they became, numbers as they were.
Layout oldLayout() {
  Layout old(kNewLayout.begin(), kNewLayout.begin() + 52);
  for (FieldDesc& f : old) {
    if (f.name == "ADRESA" || f.name == "GRAD" || f.name == "OSOBA1" || f.name == "OSOBA2") f.len = 30;
    if (f.name == "TEL" || f.name == "UGOVOR") f.len = 25;
    if (f.name == "E_MAIL" || f.name == "INTERNET") f.len = 20;
  }
  return old;
}

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Writes the old table (0x83) and its DBT, through the tests' writer of old tables.
void writeOldTable(const std::string& dbfPath, const std::string& dbtPath, std::uint32_t records) {
  const Layout old = oldLayout();
  testing_support::OldTableWriter writer(dbfPath, old, dbtPath);
  std::vector<std::string> values(old.size());
  for (std::uint32_t r = 1; r <= records; ++r) {
    for (std::size_t i = 0; i < old.size(); ++i) {
      const FieldDesc& f = old[i];
      std::string& text = values[i];
      text.clear();
      if (f.type == 'C') {
        text = f.name + " " + std::to_string(r * 7 + i);
      } else if (f.type == 'N') {
        double v = f.dec ? (r % 1000) + (i % 100) / 100.0 : static_cast<double>(r % 9);
        if (f.len < 5) v = r % 10;
        if (f.len == 3) v = r % 999;
        text = *fieldNumberText(v, f.len, f.dec);
      } else if (f.type == 'M') {
        text = "Napomena za partnera " + std::to_string(r) + ": " + std::string(40 + r % 120, 'x');
      }
    }
    writer.add(values, r % 100 == 0);
  }
  writer.close();
}

std::uint64_t copyFile(const std::string& from, const std::string& to) {
  File in = File::open(from, FileAccess::Read, FileShare::DenyWrite);
  File out = File::create(to);
  std::vector<char> buf(1 << 20);
  std::uint64_t at = 0;
  for (;;) {
    std::size_t n = in.readAt(at, buf.data(), buf.size());
    if (n == 0) break;
    out.writeAt(at, buf.data(), n);
    at += n;
  }
  out.close();
  return at;
}

std::string readAll(const std::string& path) {
  File f = File::open(path, FileAccess::Read, FileShare::DenyWrite);
  std::string bytes(static_cast<std::size_t>(f.size()), '\0');
  f.readAt(0, bytes.data(), bytes.size());
  return bytes;
}

struct Figure {
  const char* what;
  double secs;
  std::uint32_t records;
};

}  // namespace

int main(int argc, char** argv) {
  std::uint32_t records = argc > 1 ? static_cast<std::uint32_t>(std::stoul(argv[1])) : 200000;
  try {
    bench::ScratchFolder dir(argc > 2 ? argv[2] : "", "carry-bench");
    if (argc > 3 && std::string(argv[3]) == "keep") dir.keep();
    auto file = [&](const char* name) { return dir.file(name); };
    SET_DELETED(true);
    std::printf("carry: %u records of the 52-field old partner layout into the 68-field layout\n", records);
    auto t0 = Clock::now();
    writeOldTable(file("OLD.DBF"), file("OLD.DBT"), records);
    std::printf("  old table written in %.2f s (%llu + %llu bytes)\n", seconds(t0, Clock::now()),
                static_cast<unsigned long long>(std::filesystem::file_size(file("OLD.DBF"))),
                static_cast<unsigned long long>(std::filesystem::file_size(file("OLD.DBT"))));

    auto plainCopy = [&] {
      auto a = Clock::now();
      std::uint64_t bytes = copyFile(file("OLD.DBF"), file("COPY.DBF")) + copyFile(file("OLD.DBT"), file("COPY.DBT"));
      double s = seconds(a, Clock::now());
      std::filesystem::remove(file("COPY.DBF"));
      std::filesystem::remove(file("COPY.DBT"));
      return std::pair{s, bytes};
    };
    auto [copy1, copied] = plainCopy();

    // By position: the record image of area "1" written into a new record of area "2".
    DBCREATE(file("POS.DBF"), kNewLayout);
    file("POS.FPT");  // made beside it: the layout has a memo field
    auto a = Clock::now();
    DBSELECTAREA("1");
    DBUSEAREA(false, "", file("OLD.DBF"), "", false, false, "");
    DBSELECTAREA("2");
    DBUSEAREA(false, "", file("POS.DBF"), "", false, false, "");
    DBSELECTAREA("1");
    DBGOTOP();
    std::uint32_t carried = 0;
    while (!DBEOF()) {
      DBSELECTAREA("1");
      int n = FCOUNT();
      std::vector<Value> image;
      image.reserve(static_cast<std::size_t>(n));
      for (int i = 1; i <= n; ++i) image.push_back(FIELDGET(i));
      DBSELECTAREA("2");
      DBAPPEND();
      for (int i = 1; i <= n; ++i) FIELDPUT(i, image[static_cast<std::size_t>(i - 1)]);
      ++carried;
      DBSELECTAREA("1");
      DBSKIP();
    }
    DBCLOSEALL();
    double byPosition = seconds(a, Clock::now());

    // By position through the engine's record carry.
    DBCREATE(file("REC.DBF"), kNewLayout);
    file("REC.FPT");
    a = Clock::now();
    DBSELECTAREA("1");
    DBUSEAREA(false, "", file("OLD.DBF"), "", false, false, "");
    DBSELECTAREA("2");
    DBUSEAREA(false, "", file("REC.DBF"), "", false, false, "");
    DBSELECTAREA("1");
    DBGOTOP();
    std::uint32_t carriedRec = 0;
    while (!DBEOF()) {
      DBSELECTAREA("2");
      appendRecordByPosition("1");
      ++carriedRec;
      DBSELECTAREA("1");
      DBSKIP();
    }
    DBCLOSEALL();
    double byRecord = seconds(a, Clock::now());
    bool sameBytes = readAll(file("POS.DBF")) == readAll(file("REC.DBF")) &&
                     readAll(file("POS.FPT")) == readAll(file("REC.FPT"));

    auto [copy2, copied2] = plainCopy();
    (void)copied2;

    // By name: the engine's append-from.
    DBCREATE(file("NAME.DBF"), kNewLayout);
    file("NAME.FPT");
    a = Clock::now();
    DBSELECTAREA("2");
    DBUSEAREA(false, "", file("NAME.DBF"), "", false, false, "");
    __DBAPP(file("OLD.DBF"));
    std::uint32_t appended = RECCOUNT();
    DBCLOSEALL();
    double byName = seconds(a, Clock::now());

    // Pack: every tenth record of the new table marked deleted first (not timed).
    DBUSEAREA(false, "", file("NAME.DBF"), "", false, false, "");
    SET_DELETED(false);
    for (std::uint32_t r = 10; r <= RECCOUNT(); r += 10) {
      DBGOTO(r);
      DBDELETE();
    }
    DBCLOSEAREA();
    a = Clock::now();
    DBUSEAREA(false, "", file("NAME.DBF"), "", false, false, "");
    __DBPACK();
    std::uint32_t packed = RECCOUNT();
    DBCLOSEAREA();
    double pack = seconds(a, Clock::now());

    auto [copy3, copied3] = plainCopy();
    (void)copied3;
    double runs[3] = {copy1, copy2, copy3};
    std::sort(runs, runs + 3);
    double copy = runs[1];

    std::printf("  plain copy of the same bytes: %.3f s (%llu bytes; median of %.3f, %.3f, %.3f s)\n", copy,
                static_cast<unsigned long long>(copied), copy1, copy2, copy3);
    for (Figure f : {Figure{"by position (FIELDGET/FIELDPUT)", byPosition, carried},
                     Figure{"by position (record carry)", byRecord, carriedRec},
                     Figure{"by name (__DBAPP)", byName, appended}, Figure{"pack", pack, appended}}) {
      std::printf("  %-32s %8.3f s  %10.0f records/s  ratio to copy %5.2f (to the fastest copy %5.2f)\n", f.what,
                  f.secs, f.records / f.secs, f.secs / copy, f.secs / runs[0]);
    }
    std::printf("  records carried %u by position, %u by the record carry (%s bytes), %u by name, %u after pack\n",
                carried, carriedRec, sameBytes ? "the same" : "OTHER", appended, packed);
    bool ok = byPosition <= 3 * copy && byRecord <= 3 * copy && byName <= 3 * copy && sameBytes;
    std::printf("  target (each carry within 3 x copy): %s\n", ok ? "met" : "NOT met");
    DBCLOSEALL();
    return 0;
  } catch (const RuntimeError& e) {
    std::fprintf(stderr, "carry: %s\n", e.what());
    return 1;
  }
}
