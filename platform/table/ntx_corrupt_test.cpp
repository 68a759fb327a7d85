// Damaged NTX files: bytes changed at offsets computed from the layout. Each
// must give a clear error naming the file (and the offset, for corruption),
// never a crash, an endless walk or a write to the damaged file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/base/bytes.h"
#include "platform/table/ntx_index.h"
#include "platform/table/ntx_memory_table.h"
#include "platform/table/ntx_walk.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

using Bytes_ = std::vector<std::uint8_t>;

// Page offsets into `file`, read from the built index, so the damages can aim at real pages.
struct Fixture {
  Bytes_ file;
  std::uint32_t root = 0;
  std::uint32_t child0 = 0;  // left child of the root's first item
  std::uint32_t child1 = 0;  // left child of the root's second item
  std::uint32_t leaf = 0;    // a leaf page
};

// A three-level index of 3000 keys of 10 bytes (max 50, half 25).
const Fixture& fixture() {
  // Built once and shared; each damage works on its own copy of `file`.
  static const Fixture f = [] {
    MemoryTable t({{"K", 'C', 10, 0}});
    for (int i = 0; i < 3000; ++i) {
      // 7919 shares no factor with 3000, so i * 7919 mod 3000 yields each of 0..2999 once. The
      // keys are distinct and are added out of order.
      std::string k = std::to_string(100000 + (i * 7919) % 3000);
      t.add({Value::chr(k + std::string(10 - k.size(), ' '))});
    }
    fs::path p = fs::temp_directory_path() / "ntx_corrupt_fixture.ntx";
    // The returned handle is released at once, before the file is read back and removed.
    NtxIndex::create(p.string(), "K", false, t).reset();
    Fixture fx;
    {
      std::ifstream in(p, std::ios::binary);
      fx.file.assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove(p);
    Bytes b(fx.file);
    fx.root = getLe32(b, 4);
    // Follows the offset-table entry for `item` to its slot; the slot's first 4 bytes are the
    // child offset.
    auto childOf = [&](std::uint32_t page, int item) {
      return getLe32(b, page + getLe16(b, page + 2 + 2 * item));
    };
    fx.child0 = childOf(fx.root, 0);
    fx.child1 = childOf(fx.root, 1);
    // 3000 keys exceed the 2600 two levels hold, so the tree has three levels and child0's first
    // child is a leaf.
    fx.leaf = childOf(fx.child0, 0);
    return fx;
  }();
  return f;
}

struct Damage {
  const char* what;
  std::function<void(Bytes_&, const Fixture&)> apply;
  ErrorKind kind;
  // Header damages are also fed to NtxIndex::open; page damages are checked only by the walk.
  bool header;  // also refused by the open that a rebuild uses (header only)
};

void put16(Bytes_& b, std::size_t at, unsigned v) { putLe16(b, at, static_cast<std::uint16_t>(v)); }
void put32(Bytes_& b, std::size_t at, std::uint32_t v) { putLe32(b, at, v); }
// File offset of an item's slot: its child at +0, record number at +4, key at +8.
std::size_t slot(const Bytes_& b, std::uint32_t page, int item) {
  return page + getLe16(Bytes(b), page + 2 + 2 * item);
}

// Header offsets follow the layout in ntx_format.h. Max items 60 with key size 10 needs 2 + 122 +
// 61 * 18 = 1222 bytes, more than a page. Half page 26 exceeds 50 / 2.
const Damage kDamages[] = {
    {"signature", [](Bytes_& b, const Fixture&) { put16(b, 0, 0x99); }, ErrorKind::Corruption, true},
    {"conditional index", [](Bytes_& b, const Fixture&) { put16(b, 0, 7); }, ErrorKind::Unsupported, true},
    {"temporary index", [](Bytes_& b, const Fixture&) { put16(b, 0, 0x0E); }, ErrorKind::Unsupported, true},
    {"item size", [](Bytes_& b, const Fixture&) { put16(b, 12, 19); }, ErrorKind::Corruption, true},
    {"key size 0",
     [](Bytes_& b, const Fixture&) {
       // Item size is kept equal to key size + 8, so only the key size is wrong.
       put16(b, 14, 0);
       put16(b, 12, 8);
     },
     ErrorKind::Corruption, true},
    {"key size beyond a page",
     [](Bytes_& b, const Fixture&) {
       // 600 is above the 256-byte key limit, and its slot would not fit a page.
       put16(b, 14, 600);
       put16(b, 12, 608);
     },
     ErrorKind::Corruption, true},
    {"key size 300",
     [](Bytes_& b, const Fixture&) {
       // 300 is caught by the 256-byte limit alone, since 1022 / 310 - 1 = 2 items would still
       // fit.
       put16(b, 14, 300);
       put16(b, 12, 308);
     },
     ErrorKind::Corruption, true},
    {"max items beyond a page", [](Bytes_& b, const Fixture&) { put16(b, 18, 60); }, ErrorKind::Corruption,
     true},
    {"max items 1",
     [](Bytes_& b, const Fixture&) {
       // Max 1 breaks the two-key minimum; both fields are reported at offset 18.
       put16(b, 18, 1);
       put16(b, 20, 0);
     },
     ErrorKind::Corruption, true},
    {"half page 0", [](Bytes_& b, const Fixture&) { put16(b, 20, 0); }, ErrorKind::Corruption, true},
    {"half page above max/2", [](Bytes_& b, const Fixture&) { put16(b, 20, 26); }, ErrorKind::Corruption,
     true},
    {"key decimals", [](Bytes_& b, const Fixture&) { put16(b, 16, 10); }, ErrorKind::Corruption, true},
    {"root not on a page", [](Bytes_& b, const Fixture& f) { put32(b, 4, f.root + 1); },
     ErrorKind::Corruption, true},
    {"root past the end",
     [](Bytes_& b, const Fixture&) { put32(b, 4, static_cast<std::uint32_t>(b.size())); },
     ErrorKind::Corruption, true},
    {"root 0", [](Bytes_& b, const Fixture&) { put32(b, 4, 0); }, ErrorKind::Corruption, true},
    {"free list outside", [](Bytes_& b, const Fixture&) { put32(b, 8, 77); }, ErrorKind::Corruption, true},
    {"expression not terminated",
     [](Bytes_& b, const Fixture&) { std::fill(b.begin() + 22, b.begin() + 278, 'K'); },
     ErrorKind::Corruption, true},
    {"expression empty", [](Bytes_& b, const Fixture&) { b[22] = 0; }, ErrorKind::Corruption, true},
    {"unique flag", [](Bytes_& b, const Fixture&) { b[278] = 5; }, ErrorKind::Corruption, true},
    {"descending flag", [](Bytes_& b, const Fixture&) { b[280] = 1; }, ErrorKind::Unsupported, true},
    {"file cut inside the header", [](Bytes_& b, const Fixture&) { b.resize(1000); }, ErrorKind::Corruption,
     true},
    {"file cut inside the root", [](Bytes_& b, const Fixture&) { b.resize(b.size() - 512); },
     ErrorKind::Corruption, true},
    {"empty file", [](Bytes_& b, const Fixture&) { b.clear(); }, ErrorKind::Corruption, true},
    {"expression the table cannot serve",
     [](Bytes_& b, const Fixture&) { std::memcpy(&b[22], "NOFIELD", 8); }, ErrorKind::UndefinedName, true},
    // Pages: found by the walk.
    {"key count beyond max", [](Bytes_& b, const Fixture& f) { put16(b, f.root, 51); }, ErrorKind::Corruption,
     false},
    {"item offset past the page", [](Bytes_& b, const Fixture& f) { put16(b, f.root + 2, 1020); },
     ErrorKind::Corruption, false},
    {"item offset in the table", [](Bytes_& b, const Fixture& f) { put16(b, f.child0 + 4, 0); },
     ErrorKind::Corruption, false},
    {"child outside the file", [](Bytes_& b, const Fixture& f) { put32(b, slot(b, f.root, 0), 0x7FFFFC00); },
     ErrorKind::Corruption, false},
    {"child not on a page", [](Bytes_& b, const Fixture& f) { put32(b, slot(b, f.root, 0), f.child0 + 8); },
     ErrorKind::Corruption, false},
    {"child pointing at the header",
     [](Bytes_& b, const Fixture& f) {
       // The child field is the first 4 bytes of each slot, so these writes point both children at
       // offset 0.
       put32(b, slot(b, f.root, 0), 0);
       put32(b, slot(b, f.root, 1), 0);
     },
     ErrorKind::Corruption, false},
    {"cycle back to the root", [](Bytes_& b, const Fixture& f) { put32(b, slot(b, f.child0, 0), f.root); },
     ErrorKind::Corruption, false},
    {"page shared by two parents",
     [](Bytes_& b, const Fixture& f) { put32(b, slot(b, f.root, 1), f.child0); }, ErrorKind::Corruption,
     false},
    {"leaf with a child", [](Bytes_& b, const Fixture& f) { put32(b, slot(b, f.leaf, 3), f.child1); },
     ErrorKind::Corruption, false},
    {"keys out of order", [](Bytes_& b, const Fixture& f) { b[slot(b, f.leaf, 0) + 8] = '9'; },
     ErrorKind::Corruption, false},
    {"record number 0", [](Bytes_& b, const Fixture& f) { put32(b, slot(b, f.leaf, 2) + 4, 0); },
     ErrorKind::Corruption, false},
    {"record beyond the table", [](Bytes_& b, const Fixture& f) { put32(b, slot(b, f.leaf, 2) + 4, 3001); },
     ErrorKind::Corruption, false},
    {"record twice",
     [](Bytes_& b, const Fixture& f) {
       // Item 2 gets item 3's record number, so one record appears twice while the key count stays
       // the same.
       put32(b, slot(b, f.leaf, 2) + 4, getLe32(Bytes(b), slot(b, f.leaf, 3) + 4));
     },
     ErrorKind::Corruption, false},
    {"underfilled page", [](Bytes_& b, const Fixture& f) { put16(b, f.leaf, 3); }, ErrorKind::Corruption,
     false},
    {"free list in a cycle",
     [](Bytes_& b, const Fixture& f) {
       // The free list starts at the leaf, and the leaf's first four bytes hold its own offset, so
       // following that link returns to the same page.
       put32(b, 8, f.leaf);
       put32(b, f.leaf, f.leaf);
     },
     ErrorKind::Corruption, false},
};

TEST(NtxCorruption, EveryDamageIsAClearErrorNeverACrashOrAHang) {
  const Fixture& f = fixture();
  {
    // The undamaged file must pass, so any later error comes from the damage.
    NtxMemoryBytes good(f.file.data(), f.file.size());
    NtxCheckOptions o;
    o.recordCount = 3000;
    ASSERT_NO_THROW(ntxCheck(good, "GOOD.NTX", o));
  }
  fs::path dir = fs::temp_directory_path() / "ntx_corrupt_test";
  fs::create_directories(dir);
  // The open resolves the expression against this table, which has field K, so only the NOFIELD
  // damage fails with UndefinedName.
  MemoryTable table({{"K", 'C', 10, 0}});
  table.add({Value::chr("x")});
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.what);
    Bytes_ b = f.file;
    d.apply(b, f);
    NtxMemoryBytes bytes(b.data(), b.size());
    NtxCheckOptions o;
    o.recordCount = 3000;
    try {
      ntxCheck(bytes, "BAD.NTX", o);
      // The check may accept the unresolvable expression or raise any kind; open below must refuse
      // it as UndefinedName.
      if (d.kind != ErrorKind::UndefinedName) ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      if (d.kind != ErrorKind::UndefinedName) {
        EXPECT_EQ(e.info().kind, d.kind) << e.what();
      }
      EXPECT_EQ(e.info().file, "BAD.NTX");
      // Corruption errors must name where in the file they were found.
      if (e.info().kind == ErrorKind::Corruption) {
        EXPECT_NE(e.info().description.find("offset"), std::string::npos);
      }
    }
    // Page damages are skipped: the rebuild's open reads only the header.
    if (!d.header) continue;
    // The open that a rebuild starts with refuses it too, and leaves the bytes alone.
    std::string p = (dir / "BAD.NTX").string();
    {
      std::ofstream out(p, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    try {
      NtxIndex::open(p, table);
      ADD_FAILURE() << "opened";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.info().kind, d.kind) << e.what();
      EXPECT_EQ(e.info().file, p);
    }
    // A refused open must leave the damaged bytes on disk exactly as written.
    std::ifstream in(p, std::ios::binary);
    EXPECT_EQ(Bytes_(std::istreambuf_iterator<char>(in), {}), b);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace plat
