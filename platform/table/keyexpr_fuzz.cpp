// libFuzzer target over the key-expression compiler and evaluator: arbitrary
// text compiled against a small table and evaluated on a record and on the
// blank record. Errors are RuntimeErrors; nothing else may escape.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/error.h"
#include "platform/table/keyexpr.h"
#include "platform/table/ntx_key.h"
#include "platform/table/ntx_memory_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static plat::MemoryTable table = [] {
    plat::MemoryTable t({{"NAZIV", 'C', 20, 0},
                         {"BROJ", 'N', 8, 2},
                         {"DATUM", 'D', 8, 0},
                         {"OK", 'L', 1, 0},
                         {"OPIS", 'M', 10, 0}});
    t.add({plat::Value::chr("Zagreb  \x9F\xAC ~^     "), plat::Value::num(-12.34, 8, 2),
           plat::Value::date(plat::Date::fromYmd(2001, 2, 3)), plat::Value::logical(true),
           plat::Value::chr("memo text")});
    return t;
  }();
  std::string text(reinterpret_cast<const char*>(data), size);
  for (std::uint32_t rec : {1u, 2u}) {
    try {
      table.goTo(rec);
      plat::KeyExpression e = plat::KeyExpression::compile(text, table, "FUZZ.NTX");
      plat::Value v = e.evaluate(table);
      plat::NtxKeyFormat f = plat::ntxKeyFormatOf(v, "FUZZ.NTX", text);
      std::string key(static_cast<std::size_t>(f.size), '\0');
      plat::ntxEncodeKey(v, f, reinterpret_cast<std::uint8_t*>(key.data()), "FUZZ.NTX", text);
    } catch (const plat::RuntimeError&) {
    }
  }
  return 0;
}
