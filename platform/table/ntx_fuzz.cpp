// libFuzzer target over the NTX reader: header decoding, the cycle-safe walk
// and the integrity check, on arbitrary bytes. Any RuntimeError is a correct
// answer; a crash, a sanitizer report or a hang is a fault.
#include <cstddef>
#include <cstdint>

#include "platform/base/error.h"
#include "platform/table/ntx_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::NtxMemoryBytes bytes(data, size);
  try {
    plat::NtxCheckOptions o;
    o.collation = plat::CodePage::HR852;
    o.strictFill = size % 2 == 0;
    if (size % 3 == 0) o.recordCount = static_cast<std::uint32_t>(size / 16);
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
  return 0;
}
