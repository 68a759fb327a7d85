// reindex_bench [records] [folder]
//
// Works in a folder of its own made below `folder` (default: the temporary
// folder) and removes only the files it made there (bench/common/scratch_folder.h).
// Rebuilds NTX indexes over a table of `records` records (default 1,000,000;
// one in 50 marked deleted, which keeps its key) through the work-area API, as
// the index rebuild does: DBSETINDEX, then ORDLISTREBUILD, timed. Three cases:
//   1. "NAZIV"            a C 20 field, table code page HR852 (Croatian order);
//   2. "YU_INDEX(OPIS)"   a C 40 field, choice "852": UPPER under HR852, Croatian order;
//   3. "YU_INDEX(OPIS)"   a C 40 field, choice "437": AL_INDEX keys, byte order (EN).
// Each is set against the in-memory sort of the same keys, (key, record) pairs
// ordered by compareUnder under the same code page, with std::sort, measured in
// the same run (the keys are made before that clock starts). The breakdown of
// the build (keys evaluated, sorted, file written) is printed too.
// Targets: rebuild within 2 times the sort; the build's memory (keys and sorted
// order) within twice the keys' bytes plus a constant. Build without sanitizers.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/common/scratch_folder.h"
#include "dorvest/core/keyfuncs.h"
#include "dorvest/core/module_state.h"
#include "platform/base/bytes.h"
#include "platform/os/file.h"
#include "platform/table/codepage.h"
#include "platform/table/keyexpr.h"
#include "platform/table/ntx_rebuild.h"
#include "platform/table/settings.h"
#include "platform/table/workareas.h"
#include "tests/support/old_table_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Writes the table's bytes directly (two C fields), through the tests' writer
// of old tables, so that making a million records does not dominate the run.
void writeTable(const std::string& path, std::uint32_t records, bool sevenBit) {
  const plat::Layout layout = {{"NAZIV", 'C', 20, 0}, {"OPIS", 'C', 40, 0}};
  // Letters as names have them: mostly ASCII, some Croatian ones in the page's form.
  static const char kAscii[] = "ABCDEFGHIJKLMNOPRSTUVZabcdefghijklmnoprstuvz    ";
  static const char kCp852[] = "\xAC\x9F\x8F\x86\xD1\xD0\xE6\xE7\xA6\xA7";
  static const char kSeven[] = "^~]}\\|[{@`";
  const char* national = sevenBit ? kSeven : kCp852;
  std::mt19937 rng(12345);
  testing_support::OldTableWriter writer(path, layout);
  std::vector<std::string> values(2);
  for (std::uint32_t r = 0; r < records; ++r) {
    for (std::size_t part = 0; part < 2; ++part) {
      const int width = layout[part].len;
      const int len = 4 + static_cast<int>(rng() % static_cast<unsigned>(width - 4));
      std::string& text = values[part];
      text.clear();
      for (int i = 0; i < len; ++i) {
        unsigned x = rng();
        text += x % 12 == 0 ? national[(x >> 8) % 10] : kAscii[(x >> 8) % (sizeof kAscii - 1)];
      }
    }
    writer.add(values, r % 50 == 7);
  }
  writer.close();
}

struct Case {
  const char* name;
  const char* key;
  const char* choice;
  const char* processPage;
  const char* tablePage;
};

// The in-memory sort of the same keys: evaluated first (not timed), then sorted.
double memorySort(const std::string& key, plat::CodePage page) {
  plat::RecordSource& t = plat::currentTable();
  plat::KeyExpression e = plat::KeyExpression::compile(key, t);
  std::vector<std::pair<std::string, std::uint32_t>> keys;
  keys.reserve(t.recCount());
  std::uint32_t saved = t.recNo();
  for (std::uint32_t r = 1; r <= t.recCount(); ++r) {
    t.goTo(r);
    keys.emplace_back(e.evaluate(t).chr(), r);
  }
  t.goTo(saved);
  auto start = Clock::now();
  std::sort(keys.begin(), keys.end(), [page](const auto& a, const auto& b) {
    int c = plat::compareUnder(page, a.first, b.first);
    return c != 0 ? c < 0 : a.second < b.second;
  });
  auto end = Clock::now();
  volatile std::uint32_t sink = keys.front().second;
  (void)sink;
  return seconds(start, end);
}

}  // namespace

int main(int argc, char** argv) {
  std::uint32_t records = argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1000000;
  try {
    bench::ScratchFolder dir(argc > 2 ? argv[2] : "", "reindex-bench");
    dorvest::registerKeyFunctions();
    plat::setDeletedHidden(true);
    const Case cases[] = {
        {"C 20 field, HR852", "NAZIV", "852", "HR852", "HR852"},
        {"YU_INDEX of C 40, choice 852", "YU_INDEX(OPIS)", "852", "HR852", "HR852"},
        {"YU_INDEX of C 40, choice 437", "YU_INDEX(OPIS)", "437", "EN", ""},
    };
    std::printf("records: %u\n", records);
    bool allWithin = true, memoryWithin = true;
    for (const Case& c : cases) {
      bool sevenBit = std::string(c.choice) == "437";
      std::string table = dir.file(sevenBit ? "T437.DBF" : "T852.DBF");
      std::string index = dir.file("BENCH.NTX");
      if (!std::filesystem::exists(table)) writeTable(table, records, sevenBit);
      dorvest::moduleState().codePageChoice = c.choice;
      plat::SETCODEPAGE(c.processPage);
      plat::DBSELECTAREA("1");
      plat::DBUSEAREA(false, "", table, "", false, false, c.tablePage);
      plat::DBCREATEINDEX(index, c.key);  // the file to rebuild, stored expression included
      plat::ORDLISTCLEAR();
      plat::DBCLOSEAREA();

      plat::DBUSEAREA(false, "", table, "", false, false, c.tablePage);
      auto t0 = Clock::now();
      plat::DBSETINDEX(index);
      plat::ORDLISTREBUILD();
      auto t1 = Clock::now();
      double rebuild = seconds(t0, t1);
      plat::ORDLISTCLEAR();

      // Breakdown of one build: keys and sort, then the file.
      plat::RecordSource& src = plat::currentTable();
      plat::KeyExpression e = plat::KeyExpression::compile(c.key, src);
      plat::NtxKeyFormat format = plat::ntxKeyFormatOf(e.evaluate(src), index, c.key);
      auto b0 = Clock::now();
      plat::NtxBuild build(src, e, format, false);
      auto b1 = Clock::now();
      struct NullSink : plat::ByteSink {
        std::uint64_t n = 0;
        void write(const std::uint8_t*, std::size_t size) override { n += size; }
      } sink;
      build.write(sink, plat::NtxHeader{});
      auto b2 = Clock::now();

      double sort = memorySort(c.key, src.codePage());
      plat::DBCLOSEAREA();
      double ratio = rebuild / sort;
      allWithin = allWithin && ratio <= 2.0;
      std::printf(
          "%-30s rebuild %.3f s (keys+sort %.3f s, pages %.3f s, %llu bytes)  in-memory sort %.3f s  ratio "
          "%.2f\n",
          c.name, rebuild, seconds(b0, b1), seconds(b1, b2), static_cast<unsigned long long>(sink.n), sort,
          ratio);
      double memory = static_cast<double>(build.memoryBytes()), keyBytes = static_cast<double>(build.keyBytes());
      memoryWithin = memoryWithin && memory <= 2 * keyBytes + 16 * 1024 * 1024;
      std::printf("%-30s memory of the build %.1f MB for %.1f MB of keys (%.2f times)\n", "", memory / 1e6,
                  keyBytes / 1e6, memory / keyBytes);
    }
    std::printf("target (rebuild within 2x the sort): %s\n", allWithin ? "met" : "NOT met");
    std::printf("target (build memory within 2x the keys' bytes + 16 MB): %s\n", memoryWithin ? "met" : "NOT met");
    return 0;
  } catch (const plat::RuntimeError& e) {
    std::fprintf(stderr, "reindex_bench: %s\n", e.what());
    return 1;
  }
}
