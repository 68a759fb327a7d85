// The index-file discovery as a table of cases, over an in-memory folder whose
// listing behaves like the system's file search (attributes filtered as
// DIRECTORY filters them, and short-name aliases matching too).
#include "dorvest/run/index_discovery.h"

#include <gtest/gtest.h>

#include <cctype>

namespace dorvest {
namespace {

// bits holds plat attribute flags, as a DirEntry carries them.
struct FakeFile {
  FakeFile(const char* n, std::uint32_t b = 0, const char* alias = "") : name(n), bits(b), shortName(alias) {}
  std::string name;
  std::uint32_t bits;
  std::string shortName;  // the system's 8.3 alias, which its search matches as well
};

// Independent of the code under test: plain recursive matching, ASCII case ignored.
bool globMatch(const char* p, const char* n) {
  if (!*p) return !*n;
  if (*p == '*') return globMatch(p + 1, n) || (*n && globMatch(p, n + 1));
  if (!*n) return false;
  if (*p != '?' &&
      std::toupper(static_cast<unsigned char>(*p)) != std::toupper(static_cast<unsigned char>(*n)))
    return false;
  return globMatch(p + 1, n + 1);
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Builds a listing bound to one folder. The mask is split at its last backslash, and its folder
// part must equal the table's folder, case ignored. Entries pass the attribute filter, then match
// the pattern by long name or short alias. They come back in the given order, always under the
// long name.
DirectoryListing folderListing(const std::string& folder, const std::vector<FakeFile>& files) {
  return [folder, files](const std::string& mask, const std::string& attributes) {
    std::vector<plat::DirEntry> out;
    std::size_t cut = mask.rfind('\\');
    if (upper(mask.substr(0, cut + 1)) != upper(folder)) return out;  // wildcards in folders find nothing
    std::string pattern = mask.substr(cut + 1);
    for (const FakeFile& f : files) {
      if (!plat::directoryTakes(f.bits, attributes)) continue;
      bool hit = globMatch(pattern.c_str(), f.name.c_str()) ||
                 (!f.shortName.empty() && globMatch(pattern.c_str(), f.shortName.c_str()));
      if (hit) {
        plat::DirEntry e;
        e.name = f.name;
        e.bits = f.bits;
        out.push_back(e);
      }
    }
    return out;
  };
}

// Short names for the attribute flags used in the table.
constexpr std::uint32_t H = plat::kAttrHidden, S = plat::kAttrSystem, D = plat::kAttrDirectory;

struct Case {
  const char* what;
  const char* table;
  // The expected names, in the order the discovery should return them.
  std::vector<FakeFile> files;  // in the order the system lists them
  std::vector<std::string> want;
};

// Each case lists the table, the folder's files in system order, and the index names expected.
// Other tables in the same folder show which index names are left to them.
const Case kCases[] = {
    {"own base name index only",
     "C:\\DATA\\KD.DBF",
     {{"KD.DBF"}, {"KD_PB.NTX"}, {"KD.NTX"}, {"KD_VB.NTX"}},
     {"KD.NTX"}},
    {"base and underscore, in listing order",
     "C:\\DATA\\KD.DBF",
     {{"KD.DBF"}, {"KD_VB.NTX"}, {"KDX.NTX"}, {"KD_PB.NTX"}},
     {"KD_VB.NTX", "KD_PB.NTX"}},
    {"every match of base*",
     "C:\\DATA\\KD.DBF",
     {{"KD.DBF"}, {"KDB.NTX"}, {"KDA.NTX"}, {"KX.NTX"}},
     {"KDB.NTX", "KDA.NTX"}},
    {"names as the file system spells them", "C:\\DATA\\KD.DBF", {{"kd.dbf"}, {"kd.ntx"}}, {"kd.ntx"}},
    {"lower-case table path", "c:\\data\\kd.dbf", {{"KD.DBF"}, {"Kd.Ntx"}}, {"Kd.Ntx"}},
    {"nothing at all", "C:\\DATA\\KD.DBF", {{"KD.DBF"}, {"KD.CDX"}, {"K.NTX"}}, {}},
    {"three underscores become ??_",
     "C:\\DATA\\X___.DBF",
     {{"X___.DBF"}, {"X01_A.NTX"}, {"X0_A.NTX"}, {"X012_A.NTX"}, {"X1__B.NTX"}},
     {"X01_A.NTX", "X1__B.NTX"}},
    {"? stands for exactly one character", "C:\\DATA\\X___.DBF", {{"X___.DBF"}, {"X1_A.NTX"}}, {}},
    {"X____ files first",
     "C:\\DATA\\X___.DBF",
     {{"X___.DBF"}, {"X01_A.NTX"}, {"X____1.NTX"}},
     {"X____1.NTX"}},
    {"six underscores", "C:\\DATA\\AB______.DBF", {{"AB______.DBF"}, {"AB12_34_K.NTX"}}, {"AB12_34_K.NTX"}},
    {"hidden index taken, system and folder not",
     "C:\\DATA\\KD.DBF",
     {{"KD.DBF"},
      {"KD_A.NTX", H},
      {"KD_B.NTX", S},
      {"KD_C.NTX", H | S},
      {"KD_D.NTX", D},
      {"KD_E.NTX", plat::kAttrReadOnly}},
     {"KD_A.NTX", "KD_E.NTX"}},
    {"hidden base index", "C:\\DATA\\KD.DBF", {{"KD.DBF"}, {"KD.NTX", H}, {"KD_PB.NTX"}}, {"KD.NTX"}},
    {"system base index falls through",
     "C:\\DATA\\KD.DBF",
     {{"KD.DBF"}, {"KD.NTX", S}, {"KD_PB.NTX"}},
     {"KD_PB.NTX"}},
    {"short-name aliases do not count",
     "C:\\DATA\\KD.DBF",
     {{"KD.DBF"}, {"KD_PB.NTXOLD", 0, "KD_PB~1.NTX"}, {"KDOLD.NTX2", 0, "KDOLD~1.NTX"}},
     {}},
    // Other tables of the folder.
    {"another table's index by its name",
     "C:\\DATA\\KONTO.DBF",
     {{"KONTO.DBF"}, {"KONTO1.DBF"}, {"KONTO1.NTX"}},
     {}},
    {"another table's underscore index",
     "C:\\DATA\\KONTO.DBF",
     {{"KONTO.DBF"}, {"KONTO1.DBF"}, {"KONTO1_X.NTX"}, {"KONTOA.NTX"}},
     {"KONTOA.NTX"}},
    {"another table's name as any prefix",
     "C:\\DATA\\KONTO.DBF",
     {{"KONTO.DBF"}, {"KONTO1.DBF"}, {"KONTO1X.NTX"}, {"KONTO2.NTX"}},
     {"KONTO2.NTX"}},
    {"the other table itself keeps its index",
     "C:\\DATA\\KONTO1.DBF",
     {{"KONTO.DBF"}, {"KONTO1.DBF"}, {"KONTO1.NTX"}},
     {"KONTO1.NTX"}},
    {"the other table is hidden or system",
     "C:\\DATA\\KONTO.DBF",
     {{"KONTO.DBF"}, {"KONTO1.DBF", H}, {"KONTO2.DBF", S}, {"KONTO1.NTX"}, {"KONTO2.NTX"}, {"KONTO3.NTX"}},
     {"KONTO3.NTX"}},
    {"another table named with an underscore",
     "C:\\DATA\\KD.DBF",
     {{"KD.DBF"}, {"KD_OLD.DBF"}, {"KD_OLD.NTX"}, {"KD_PB.NTX"}, {"kd_old_2.ntx"}},
     {"KD_PB.NTX"}},
    {"letter case of other tables ignored",
     "C:\\DATA\\KONTO.DBF",
     {{"konto.dbf"}, {"Konto1.Dbf"}, {"KONTO1.NTX"}},
     {}},
    {"a shorter table is no claim",
     "C:\\DATA\\KONTO1.DBF",
     {{"KONTO.DBF"}, {"KONTO1.DBF"}, {"KONTO1_A.NTX"}},
     {"KONTO1_A.NTX"}},
    {"no later listing after leaving files out",
     "C:\\DATA\\KONTO.DBF",
     {{"KONTO.DBF"}, {"KONTO_1.DBF"}, {"KONTO_1.NTX"}, {"KONTOA.NTX"}},
     {}},
    {"same length table under ??_",
     "C:\\DATA\\X___.DBF",
     {{"X___.DBF"}, {"X01_.DBF"}, {"X01_A.NTX"}, {"X02_A.NTX"}},
     {"X02_A.NTX"}},
    {"a folder named like a table is no table",
     "C:\\DATA\\KONTO.DBF",
     {{"KONTO.DBF"}, {"KONTO1.DBF", D}, {"KONTO1.NTX"}},
     {"KONTO1.NTX"}},
    {"the exact index is never left out",
     "C:\\DATA\\KD.DBF",
     {{"KD.DBF"}, {"KD.NTX"}, {"KD.NTX.DBF"}},
     {"KD.NTX"}},
};

TEST(IndexDiscovery, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The folder runs up to and including the table path's last backslash.
    std::string folder = std::string(c.table).substr(0, std::string(c.table).rfind('\\') + 1);
    IndexFiles got = discoverIndexFiles(c.table, folderListing(folder, c.files));
    EXPECT_EQ(got.names, c.want);
    EXPECT_EQ(got.folder, folder);
  }
}

TEST(IndexDiscovery, FolderKeepsItsLettersAndTheBaseIsThePathLessFour) {
  std::vector<std::string> masks;
  // The spy records every mask asked for and lists nothing.
  DirectoryListing spy = [&](const std::string& mask, const std::string&) {
    masks.push_back(mask);
    return std::vector<plat::DirEntry>{};
  };
  IndexFiles got = discoverIndexFiles("c:\\My Data\\a___b\\X___.dbf", spy);
  EXPECT_EQ(got.folder, "c:\\My Data\\a___b\\");
  EXPECT_TRUE(got.names.empty());
  EXPECT_EQ(masks, (std::vector<std::string>{"c:\\My Data\\a___b\\X___.NTX", "c:\\My Data\\a___b\\X____*.NTX",
                                             "c:\\My Data\\a??_b\\X??_*.NTX"}));
}

}  // namespace
}  // namespace dorvest
