// libFuzzer target over the NTX reader: header decoding, the cycle-safe walk
// and the integrity check. Any RuntimeError is a correct answer; a crash, a
// sanitizer report or a hang is a fault.
//
// Inputs whose first byte is odd are taken as edits to a sound index built at
// start-up (300 keys, at most four per page, four levels): pairs of a 2-byte
// offset and a byte value, so that a run without a seed corpus still reaches
// the page walk. The others are read as a whole file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/error.h"
#include "platform/table/keyexpr.h"
#include "platform/table/ntx_memory_table.h"
#include "platform/table/ntx_rebuild.h"
#include "platform/table/ntx_walk.h"

namespace {

const std::vector<std::uint8_t>& soundIndex() {
  static const std::vector<std::uint8_t> file = [] {
    plat::MemoryTable t({{"K", 'C', 2, 0}});
    for (int i = 0; i < 300; ++i) {
      char k[2] = {static_cast<char>('A' + i % 26), static_cast<char>('a' + (i / 26) % 26)};
      t.add({plat::Value::chr(std::string(k, 2))});
    }
    plat::KeyExpression e = plat::KeyExpression::compile("K", t);
    plat::NtxBuild build(t, e, plat::NtxKeyFormat{plat::NtxKeyType::Character, 2, 0}, false);
    struct Sink : plat::ByteSink {
      std::vector<std::uint8_t> bytes;
      void write(const std::uint8_t* d, std::size_t n) override { bytes.insert(bytes.end(), d, d + n); }
    } sink;
    plat::NtxHeader h;
    h.expression = "K";
    h.maxItems = 4;  // small pages: a deep tree from few keys
    h.halfPage = 2;
    h.keySize = 2;
    build.write(sink, h);
    return sink.bytes;
  }();
  return file;
}

void check(const std::uint8_t* data, std::size_t size) {
  plat::NtxMemoryBytes bytes(data, size);
  try {
    plat::NtxCheckOptions o;
    o.collation = plat::CodePage::HR852;
    o.strictFill = size % 2 == 0;
    if (size % 3 == 0) o.recordCount = 300;
    plat::ntxCheck(bytes, "FUZZ.NTX", o);
  } catch (const plat::RuntimeError&) {
  }
  try {
    plat::NtxHeader h = plat::ntxReadHeader(bytes, "FUZZ.NTX");
    std::uint64_t seen = 0;
    plat::ntxWalk(bytes, h, "FUZZ.NTX", [&](const plat::NtxVisit& v) { seen += v.recNo + v.key[0]; });
    plat::ntxWalkPages(bytes, h, "FUZZ.NTX", [&](const plat::NtxPageVisit& p) { seen += p.view->count(); });
  } catch (const plat::RuntimeError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0 && (data[0] & 1)) {
    std::vector<std::uint8_t> file = soundIndex();
    for (std::size_t i = 1; i + 2 < size; i += 3) {
      std::size_t at =
          (static_cast<std::size_t>(data[i]) | static_cast<std::size_t>(data[i + 1]) << 8) * 7 % file.size();
      file[at] = data[i + 2];
    }
    if (size % 5 == 0 && !file.empty()) file.resize(file.size() - (data[size - 1] * 13u) % file.size());
    check(file.data(), file.size());
  } else {
    check(data, size);
  }
  return 0;
}
