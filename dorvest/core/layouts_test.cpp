/*
 * Checks each layout against the sizes its created file must show and each field against the DBF
 * rules, then that every tailed layout is its plain one plus the tail, and pins single fields by
 * zero-based index.
 */
#include "dorvest/core/layouts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace dorvest {
namespace {

struct LayoutCase {
  const char* what;
  const plat::Layout& layout;
  int fields;
  int recordLen;
  int headerLen;
  bool memo;
};

// The sizes the business software's new release stores in the file headers.
TEST(Layouts, FieldCountRecordAndHeaderLength) {
  // Header length follows from the field count alone: 17 workstation fields give 32 + 32 * 17 + 2
  // = 578.
  const LayoutCase cases[] = {
      {"workstation", workstationLayout(), 17, 79, 578, false},
      {"printer", printerLayout(), 65, 3139, 2114, false},
      {"partner", partnerLayout(false), 68, 1148, 2210, true},
      {"partner+log", partnerLayout(true), 73, 1167, 2370, true},
      {"partner group", partnerGroupLayout(), 27, 190, 898, true},
      {"units", unitsLayout(false), 26, 667, 866, false},
      {"units+log", unitsLayout(true), 31, 686, 1026, false},
      {"accounts", accountsLayout(false), 44, 358, 1442, false},
      {"accounts+log", accountsLayout(true), 49, 377, 1602, false},
      {"asset groups", assetGroupsLayout(), 12, 128, 418, false},
      {"employees", employeesLayout(false), 133, 1263, 4290, false},
      {"employees+log", employeesLayout(true), 138, 1282, 4450, false},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(static_cast<int>(c.layout.size()), c.fields);
    // The tail adds 6 + 6 + 3 + 3 + 1 = 19 bytes, so partner records grow from 1148 to 1167.
    EXPECT_EQ(recordLength(c.layout), c.recordLen);
    EXPECT_EQ(headerLength(c.layout), c.headerLen);
    EXPECT_EQ(hasMemoField(c.layout), c.memo);
    std::set<std::string> names;
    for (const plat::FieldDesc& f : c.layout) {
      // insert's second member is false when the name is already in the set, which marks a
      // duplicate.
      EXPECT_TRUE(names.insert(f.name).second) << "duplicate " << f.name;
      EXPECT_LE(f.name.size(), 10u) << f.name;
      // npos means the type letter is none of C, N, D, M.
      EXPECT_NE(std::string("CNDM").find(f.type), std::string::npos) << f.name;
      EXPECT_TRUE(f.type != 'D' || f.len == 8) << f.name;
      EXPECT_TRUE(f.type != 'M' || f.len == 10) << f.name;
      // Decimals are allowed only on numeric fields; every other type must have 0.
      EXPECT_TRUE(f.type == 'N' || f.dec == 0) << f.name;
    }
  }
}

// A tailed layout is the plain one with the five audit fields behind it, so
// carrying by name puts the old audit values at the end.
TEST(Layouts, TailedLayoutIsPlainPlusTail) {
  const plat::Layout& tail = logFieldTail();
  ASSERT_EQ(tail.size(), 5u);
  EXPECT_EQ(tail[0], (plat::FieldDesc{"LG_DATUM", 'C', 6, 0}));
  EXPECT_EQ(tail[4], (plat::FieldDesc{"LG_POSAO", 'C', 1, 0}));
  const std::pair<const plat::Layout*, const plat::Layout*> pairs[] = {
      {&partnerLayout(false), &partnerLayout(true)},
      {&unitsLayout(false), &unitsLayout(true)},
      {&accountsLayout(false), &accountsLayout(true)},
      {&employeesLayout(false), &employeesLayout(true)},
  };
  for (auto [plain, tailed] : pairs) {
    ASSERT_EQ(tailed->size(), plain->size() + 5);
    // Plain fields keep their positions, and the five tail fields follow directly after them.
    for (std::size_t i = 0; i < plain->size(); ++i) EXPECT_EQ((*tailed)[i], (*plain)[i]);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ((*tailed)[plain->size() + i], tail[i]);
  }
}

// Fields whose definitions the migrations depend on by position or that differ
// from namesakes in other layouts.
TEST(Layouts, FieldsTheMigrationsRelyOn) {
  const plat::Layout& kd = partnerLayout(false);
  // kd[48] is field 49, the TIP_1 the frame repairs when an old table has it 40 wide; here it is 1
  // wide, and NAZIV1 at kd[52] is the 40-wide field.
  EXPECT_EQ(kd[33], (plat::FieldDesc{"OPIS", 'M', 10, 0}));
  EXPECT_EQ(kd[48], (plat::FieldDesc{"TIP_1", 'C', 1, 0}));
  EXPECT_EQ(kd[52], (plat::FieldDesc{"NAZIV1", 'C', 40, 0}));
  EXPECT_EQ(kd[54], (plat::FieldDesc{"POR_BR", 'C', 13, 0}));
  EXPECT_EQ(kd[55], (plat::FieldDesc{"VAN_BR", 'C', 20, 0}));
  EXPECT_EQ(kd[58], (plat::FieldDesc{"DUZINA", 'N', 10, 0}));
  // Namesakes differ: DUZINA has no decimals in partners but two in units, and POR_BR is 13 wide
  // in partners but 12 in employees.
  EXPECT_EQ(unitsLayout(false)[7], (plat::FieldDesc{"DUZINA", 'N', 10, 2}));
  EXPECT_EQ(partnerGroupLayout()[0], (plat::FieldDesc{"BROJ", 'C', 10, 0}));
  EXPECT_EQ(partnerGroupLayout()[7], (plat::FieldDesc{"ROK_PL", 'N', 6, 3}));
  EXPECT_EQ(employeesLayout(false)[55], (plat::FieldDesc{"POR_BR", 'C', 12, 0}));
  EXPECT_EQ(assetGroupsLayout()[2], (plat::FieldDesc{"STOPA", 'N', 6, 2}));

  const plat::Layout& printer = printerLayout();
  EXPECT_EQ(printer[10], (plat::FieldDesc{"KOD01", 'C', 60, 0}));
  EXPECT_EQ(printer[18], (plat::FieldDesc{"KOD09", 'C', 100, 0}));
  EXPECT_EQ(printer[59], (plat::FieldDesc{"KOD50", 'C', 60, 0}));
  EXPECT_EQ(printer[60], (plat::FieldDesc{"VRSTA", 'C', 1, 0}));
  EXPECT_EQ(printer[62], (plat::FieldDesc{"TIP_KOD", 'C', 1, 0}));

  int hFields = 0;
  for (const plat::FieldDesc& f : employeesLayout(false)) {
    // rfind from position 0 can match only at the start, so this is a prefix test for H_.
    if (f.name.rfind("H_", 0) != 0) continue;
    ++hFields;
    EXPECT_EQ(f, (plat::FieldDesc{f.name, 'N', 6, 2}));
  }
  EXPECT_EQ(hFields, 23);
}

}  // namespace
}  // namespace dorvest
