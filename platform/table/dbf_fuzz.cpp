// Fuzz target over the table and memo readers (and the first memo write).
//
// The input is either the raw bytes of a table and its memo file (first byte
// odd: byte 1-2 = the table's length, LE), or a list of byte patches over a
// valid table of each memo form (first byte even: bit 1 picks the form, then
// pairs of a 16-bit offset into table + memo and a byte), which reaches the
// record and memo paths far sooner than raw bytes do. Either way the files are
// opened, every field of every record is read, and for a writable open one
// record with a memo text is appended and read back. Only RuntimeErrors may
// come out.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/error.h"
#include "platform/table/dbf.h"
#include "platform/table/table_names.h"

namespace {

using namespace plat;

// The scratch folder, removed when the fuzzer exits. Its name lives in a plain
// array, which outlives every destructor that runs at exit.
char scratch[] = "/tmp/dbf-fuzz-XXXXXX";

std::string dir() {
  static const bool made = [] {
    if (!mkdtemp(scratch)) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch, ec);
    });
    return true;
  }();
  (void)made;
  return scratch;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Seed {
  std::string dbf, memo;
};

// A valid table with every field type, three records, two memo texts.
Seed fptSeed() {
  std::string path = dir() + "/seed.dbf";
  DbfTable::create(path, {{"NAZIV", 'C', 8, 0}, {"IZNOS", 'N', 7, 2}, {"DAN", 'D', 8, 0}, {"OK", 'L', 1, 0},
                          {"OPIS", 'M', 10, 0}, {"R", 'F', 4, 1}});
  {
    auto t = DbfTable::open(path, {});
    for (int i = 0; i < 3; ++i) {
      t->appendBlank();
      t->putValue(0, Value::chr("Ime " + std::to_string(i)));
      t->putValue(1, Value::num(i * 12.25));
      t->putValue(2, Value::date(Date::fromYmd(2020 + i, 2, 29 - i)));
      t->putValue(3, Value::logical(i % 2 == 1));
      if (i != 1) t->putValue(4, Value::chr(std::string(40 + 30 * i, static_cast<char>('a' + i))));
      if (i == 2) t->setDeleted(true);
    }
    t->close();
  }
  return {readFile(path), readFile(memoFileOf(path, "fpt"))};
}

// The same as the old form: version 0x83 and a DBT memo file, written by hand.
Seed dbtSeed() {
  Seed s;
  std::string dbt(512, '\0');
  dbt[0] = 3;
  dbt[16] = 3;
  std::string first = "Prvi tekst\x1A\x1A";
  dbt += first + std::string(512 - first.size(), '\0');
  dbt += std::string(500, 'L') + "\x1A\x1A";
  std::string dbf(32, '\0');
  dbf[0] = static_cast<char>(0x83);
  dbf[1] = 99;
  dbf[2] = 1;
  dbf[3] = 1;
  dbf[4] = 3;
  dbf[8] = static_cast<char>(32 + 64 + 1);
  dbf[10] = 16;
  auto descriptor = [](const char* name, char type, int len) {
    std::string d(32, '\0');
    d.replace(0, std::string(name).size(), name);
    d[11] = type;
    d[16] = static_cast<char>(len);
    return d;
  };
  dbf += descriptor("BROJ", 'C', 5) + descriptor("OPIS", 'M', 10) + "\x0D";
  dbf += " 00001         1 00002         2*00003          \x1A";
  s.dbf = dbf;
  s.memo = dbt;
  return s;
}

struct Seeds {
  Seed fpt = fptSeed();
  Seed dbt = dbtSeed();
};

const Seeds& seeds() {
  static Seeds s;
  return s;
}

void readAll(DbfTable& t) {
  for (std::uint32_t r = 1; r <= t.recCount(); ++r) {
    t.goTo(r);
    (void)t.isDeleted();
    for (std::size_t f = 0; f < t.fieldCount(); ++f) (void)t.fieldValue(f);
  }
  t.goTo(t.recCount() + 1);
  for (std::size_t f = 0; f < t.fieldCount(); ++f) (void)t.fieldValue(f);
}

void exercise(const std::string& path) {
  {
    DbfOpenOptions shared;
    shared.shared = true;
    shared.readOnly = true;
    auto t = DbfTable::open(path, shared);
    readAll(*t);
  }
  auto t = DbfTable::open(path, {});
  t->appendBlank();
  for (std::size_t f = 0; f < t->fieldCount(); ++f)
    if (t->field(f).type == 'M') t->putValue(f, Value::chr("fuzz text"));
  t->close();
  auto again = DbfTable::open(path, {});
  readAll(*again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Seeds& s = seeds();
  if (size < 1) return 0;
  std::string dbf, memo;
  if (data[0] & 1) {
    if (size < 3) return 0;
    std::size_t tableLen = static_cast<std::size_t>(data[1] | (data[2] << 8));
    if (tableLen > size - 3) tableLen = size - 3;
    dbf.assign(reinterpret_cast<const char*>(data + 3), tableLen);
    memo.assign(reinterpret_cast<const char*>(data + 3 + tableLen), size - 3 - tableLen);
  } else {
    const Seed& seed = (data[0] & 2) ? s.dbt : s.fpt;
    std::string both = seed.dbf + seed.memo;
    for (std::size_t i = 1; i + 2 < size; i += 3) {
      std::size_t at = static_cast<std::size_t>(data[i] | (data[i + 1] << 8)) % both.size();
      both[at] = static_cast<char>(data[i + 2]);
    }
    // A last odd byte cuts the memo file short, a way for truncation to happen.
    if ((size - 1) % 3 == 1) both.resize(seed.dbf.size() + (data[size - 1] * seed.memo.size()) / 256);
    dbf = both.substr(0, seed.dbf.size());
    memo = both.substr(seed.dbf.size());
  }
  std::string path = dir() + "/t.dbf";
  writeFile(path, dbf);
  writeFile(dir() + "/t.dbt", memo);
  writeFile(dir() + "/t.fpt", memo);
  try {
    exercise(path);
  } catch (const RuntimeError&) {
  }
  return 0;
}
