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

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Writes the table's bytes directly (header, two C fields, records, 0x1A), so
// that making a million records does not dominate the run.
void writeTable(const std::string& path, std::uint32_t records, bool sevenBit) {
  const std::uint16_t headerLen = 32 + 2 * 32 + 1, recordLen = 1 + 20 + 40;
  std::vector<std::uint8_t> head(headerLen, 0);
  plat::MutableBytes h(head);
  head[0] = 0x03;
  head[1] = 124;
  head[2] = 1;
  head[3] = 1;
  plat::putLe32(h, 4, records);
  plat::putLe16(h, 8, headerLen);
  plat::putLe16(h, 10, recordLen);
  const struct {
    const char* name;
    std::uint8_t len;
  } fields[] = {{"NAZIV", 20}, {"OPIS", 40}};
  for (int f = 0; f < 2; ++f) {
    std::memcpy(&head[32 + 32 * f], fields[f].name, std::strlen(fields[f].name));
    head[32 + 32 * f + 11] = 'C';
    head[32 + 32 * f + 16] = fields[f].len;
  }
  head[headerLen - 1] = 0x0D;

  // Letters as names have them: mostly ASCII, some Croatian ones in the page's form.
  static const char kAscii[] = "ABCDEFGHIJKLMNOPRSTUVZabcdefghijklmnoprstuvz    ";
  static const char kCp852[] = "\xAC\x9F\x8F\x86\xD1\xD0\xE6\xE7\xA6\xA7";
  static const char kSeven[] = "^~]}\\|[{@`";
  const char* national = sevenBit ? kSeven : kCp852;
  std::mt19937 rng(12345);
  plat::File f = plat::File::create(path);
  std::vector<std::uint8_t> buf;
  buf.reserve(1 << 20);
  std::uint64_t at = 0;
  f.writeAt(at, head.data(), head.size());
  at += head.size();
  for (std::uint32_t r = 0; r < records; ++r) {
    std::uint8_t rec[recordLen];
    std::memset(rec, ' ', recordLen);
    rec[0] = (r % 50 == 7) ? '*' : ' ';
    for (int part = 0; part < 2; ++part) {
      int width = part == 0 ? 20 : 40, start = part == 0 ? 1 : 21;
      int len = 4 + static_cast<int>(rng() % static_cast<unsigned>(width - 4));
      for (int i = 0; i < len; ++i) {
        unsigned x = rng();
        rec[start + i] = static_cast<std::uint8_t>(x % 12 == 0 ? national[(x >> 8) % 10]
                                                               : kAscii[(x >> 8) % (sizeof kAscii - 1)]);
      }
    }
    buf.insert(buf.end(), rec, rec + recordLen);
    if (buf.size() >= (1 << 20)) {
      f.writeAt(at, buf.data(), buf.size());
      at += buf.size();
      buf.clear();
    }
  }
  buf.push_back(0x1A);
  f.writeAt(at, buf.data(), buf.size());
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
