// Temporary names, the replacing move, whole-file writes and the cleanup of
// temporaries, on the real file system (natively, and under Wine in the
// Windows build).
#include "platform/os/atomic_file.h"

#include <gtest/gtest.h>

#include "tests/support/scratch_folder_fixture.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/os/file.h"

#include "tests/support/file_size_limit.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/xattr.h>
#endif

namespace plat {
namespace {

namespace fs = std::filesystem;

// Each case checks that the prefix goes right after the last '\' or '/', or after a drive's colon.
// The mixed path C:\ALAT/qoroib.bck\KD.DBF prefixes KD.DBF, a UNC path keeps its server and share,
// and the dot in D:\A.B is not taken for an extension.
TEST(TemporaryNames, PrefixTheFileNameInItsOwnFolder) {
  struct Case {
    const char* path;
    const char* temporary;
  } cases[] = {
      {"D:\\DATA\\KD.DBF", "D:\\DATA\\~TMP~KD.DBF"},
      {"D:\\DATA\\KD.FPT", "D:\\DATA\\~TMP~KD.FPT"},
      {"KD_PB.ntx", "~TMP~KD_PB.ntx"},
      {"C:KD.DBF", "C:~TMP~KD.DBF"},
      {"C:\\KD.DBF", "C:\\~TMP~KD.DBF"},
      {"\\\\SRV\\SHARE\\R1\\KONTO.DBF", "\\\\SRV\\SHARE\\R1\\~TMP~KONTO.DBF"},
      {"/tmp/r1/kd.dbf", "/tmp/r1/~TMP~kd.dbf"},
      {"C:\\ALAT/qoroib.bck\\KD.DBF", "C:\\ALAT/qoroib.bck\\~TMP~KD.DBF"},
      {"D:\\A.B\\KD", "D:\\A.B\\~TMP~KD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(temporaryPathFor(c.path), c.temporary) << c.path;
    // Every temporary name is recognised, and none of the original paths is, since no file name
    // among them begins with the prefix.
    EXPECT_TRUE(isTemporaryName(temporaryPathFor(c.path))) << c.path;
    EXPECT_FALSE(isTemporaryName(c.path)) << c.path;
  }
  // The engine names a memo file by the table's name: the temporary table's memo is the memo's temporary.
  std::string table = temporaryPathFor("D:\\DATA\\KD.DBF");
  // Dropping the last three characters of D:\DATA\~TMP~KD.DBF and appending FPT gives
  // D:\DATA\~TMP~KD.FPT, which equals the memo's own temporary path.
  EXPECT_EQ(table.substr(0, table.size() - 3) + "FPT", temporaryPathFor("D:\\DATA\\KD.FPT"));
}

TEST(TemporaryNames, RecognisedByThePrefixOfTheLastPartInAnyCase) {
  struct Case {
    const char* name;
    bool temporary;
  } cases[] = {
      {"~TMP~KD.DBF", true},   {"~tmp~kd.dbf", true},      {"~TmP~", true},
      {"D:\\R\\~tmp~X", true}, {"~TMP~\\KD.DBF", false},   {"KD~TMP~.DBF", false},
      {"~TMP", false},         {"TMP~KD.DBF", false},      {"", false},
      {"~TMQ~KD.DBF", false},  {"/a/~TMP~b/c.ntx", false}, {"/a/b/~TMP~c.ntx", true},
  };
  // Only the last part counts. /a/~TMP~b/c.ntx is false because the prefix is on a folder, and
  // ~TMP~\KD.DBF is false because its last part is KD.DBF. ~TmP~ matches at exactly the prefix's
  // length, while ~TMP and the empty name are too short.
  for (const Case& c : cases) EXPECT_EQ(isTemporaryName(c.name), c.temporary) << c.name;
}

class AtomicFile : public testing_support::ScratchFolderTest {
 protected:
  AtomicFile() : ScratchFolderTest("atomicfile-") {}
};

TEST_F(AtomicFile, ReplaceFileMovesOverAnExistingTargetOrMakesIt) {
  write("~TMP~KD.DBF", "new table");
  write("KD.DBF", "old table, longer than the new one");
  // The old target is longer than the new content, so the read also shows that none of the old
  // bytes remain past the new end.
  replaceFile(path("~TMP~KD.DBF"), path("KD.DBF"));
  EXPECT_EQ(read("KD.DBF"), "new table");
  EXPECT_FALSE(exists("~TMP~KD.DBF"));

  write("~TMP~KD_PB.ntx", "index");
  replaceFile(path("~TMP~KD_PB.ntx"), path("KD_PB.ntx"));
  EXPECT_EQ(read("KD_PB.ntx"), "index");
  EXPECT_FALSE(exists("~TMP~KD_PB.ntx"));
}

TEST_F(AtomicFile, ReplaceFileThatFailsChangesNothingAndNamesBothFiles) {
  write("KD.DBF", "old");
  try {
    // The source is missing, so the move fails; the error names the target as its file and carries
    // the source's path in its description.
    replaceFile(path("~TMP~MISSING.DBF"), path("KD.DBF"));
    FAIL() << "moved a missing file";
  } catch (const OsError& e) {
    EXPECT_EQ(e.info().file, path("KD.DBF"));
    EXPECT_EQ(e.info().operation, "replace");
    EXPECT_NE(e.info().description.find(path("~TMP~MISSING.DBF")), std::string::npos) << e.info().description;
    EXPECT_NE(e.code(), 0u);
  }
  EXPECT_EQ(read("KD.DBF"), "old");

  // A target still open (a table not closed before its switch) or read-only is refused.
  write("~TMP~KD.DBF", "new");
  {
    // An open handle on the target, even one that denies no sharing, makes the move refuse.
    File held = File::open(path("KD.DBF"), FileAccess::Read, FileShare::DenyNone);
    EXPECT_THROW(replaceFile(path("~TMP~KD.DBF"), path("KD.DBF")), OsError);
  }
  EXPECT_EQ(read("KD.DBF"), "old");
  // Removing every write bit makes the target read-only, which replaceFile refuses, so both the
  // target and the temporary keep their content.
  fs::permissions(dir_ / "KD.DBF", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_THROW(replaceFile(path("~TMP~KD.DBF"), path("KD.DBF")), OsError);
  EXPECT_EQ(read("KD.DBF"), "old");
  EXPECT_EQ(read("~TMP~KD.DBF"), "new");
}

#ifdef _WIN32
TEST_F(AtomicFile, ReplaceFileKeepsWhatTheReplacedFileWasMarkedAs) {
  const DWORD marks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
  auto marksOf = [&](const char* name) { return GetFileAttributesA(path(name).c_str()) & marks; };
  for (DWORD old : {DWORD(FILE_ATTRIBUTE_HIDDEN), DWORD(FILE_ATTRIBUTE_SYSTEM),
                    DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), DWORD(0)}) {
    write("~TMP~RADN_1.NTX", "new index");
    write("RADN_1.NTX", "old index");
    ASSERT_TRUE(SetFileAttributesA(path("RADN_1.NTX").c_str(), old ? old : FILE_ATTRIBUTE_NORMAL));
    replaceFile(path("~TMP~RADN_1.NTX"), path("RADN_1.NTX"));
    EXPECT_EQ(read("RADN_1.NTX"), "new index") << old;
    EXPECT_EQ(marksOf("RADN_1.NTX"), old);
    EXPECT_TRUE(GetFileAttributesA(path("RADN_1.NTX").c_str()) & FILE_ATTRIBUTE_ARCHIVE) << "new content";
    // The marks are cleared after each round, because the next round writes the file anew and the
    // system makes no file over a hidden or system one.
    SetFileAttributesA(path("RADN_1.NTX").c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  // A file made for the first time is an ordinary one.
  write("~TMP~KGRUPA.DBF", "groups");
  replaceFile(path("~TMP~KGRUPA.DBF"), path("KGRUPA.DBF"));
  EXPECT_EQ(marksOf("KGRUPA.DBF"), 0u);

  // A move that fails leaves the temporary as it was, so that it can be made anew.
  write("~TMP~KD.NTX", "new");
  write("KD.NTX", "old");
  ASSERT_TRUE(SetFileAttributesA(path("KD.NTX").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  {
    File held = File::open(path("KD.NTX"), FileAccess::Read, FileShare::DenyNone);
    EXPECT_THROW(replaceFile(path("~TMP~KD.NTX"), path("KD.NTX")), OsError);
  }
  // After the refused move the temporary has given back the hidden and system marks it was lent,
  // so a File::create over it succeeds.
  EXPECT_EQ(marksOf("~TMP~KD.NTX"), 0u);
  EXPECT_NO_THROW(File::create(path("~TMP~KD.NTX")));
  EXPECT_EQ(read("KD.NTX"), "old");
}
#else
TEST_F(AtomicFile, ReplaceFileKeepsTheReplacedFilesRightsAndDosAttributes) {
  const char kDos[] = "user.DOSATTRIB";
  auto dosOf = [&](const char* name) {
    char value[64];
    ssize_t n = ::getxattr(path(name).c_str(), kDos, value, sizeof value);
    return n < 0 ? std::string("none") : std::string(value, static_cast<std::size_t>(n));
  };
  auto modeOf = [&](const char* name) {
    struct stat st {};
    ::stat(path(name).c_str(), &st);
    return st.st_mode & 0777;
  };
  write("probe", "");
  const bool haveDos = ::setxattr(path("probe").c_str(), kDos, "0x2", 3, 0) == 0;
  struct Case {
    mode_t mode;
    const char* dos;  // nullptr: none
  } cases[] = {{0640, "0x2"}, {0600, "0x6"}, {0664, nullptr}, {0644, "0x22"}};
  for (const Case& c : cases) {
    // Removing the target each round keeps the attribute that the previous round moved onto it
    // from lingering into the next case.
    fs::remove(dir_ / "RADN_1.NTX");
    write("~TMP~RADN_1.NTX", "new index");
    write("RADN_1.NTX", "old index");
    if (haveDos) ::setxattr(path("~TMP~RADN_1.NTX").c_str(), kDos, "0x4", 3, 0);  // left by a stopped run
    ::chmod(path("RADN_1.NTX").c_str(), c.mode);
    if (haveDos && c.dos) ::setxattr(path("RADN_1.NTX").c_str(), kDos, c.dos, std::strlen(c.dos), 0);
    replaceFile(path("~TMP~RADN_1.NTX"), path("RADN_1.NTX"));
    EXPECT_EQ(read("RADN_1.NTX"), "new index");
    EXPECT_EQ(modeOf("RADN_1.NTX"), c.mode);
    if (haveDos) EXPECT_EQ(dosOf("RADN_1.NTX"), c.dos ? c.dos : "none") << c.mode;
  }
  // A file made for the first time keeps the rights it was made with.
  write("~TMP~KGRUPA.DBF", "groups");
  ::chmod(path("~TMP~KGRUPA.DBF").c_str(), 0604);
  replaceFile(path("~TMP~KGRUPA.DBF"), path("KGRUPA.DBF"));
  // With no target to copy from, the temporary keeps its own rights, 0604, and gains no DOS
  // attribute.
  EXPECT_EQ(modeOf("KGRUPA.DBF"), 0604u);
  if (haveDos) EXPECT_EQ(dosOf("KGRUPA.DBF"), "none");
}
#endif

TEST_F(AtomicFile, WriteFileAtomicallyGivesTheWholeNewContentAndNoTemporary) {
  writeFileAtomically(path("GOTOV.TXT"), "first");
  EXPECT_EQ(read("GOTOV.TXT"), "first");
  // A stale temporary with longer text already exists; the exclusive create empties it, so no tail
  // of it follows the new content.
  write("~TMP~GOTOV.TXT", "left by a stopped run");
  writeFileAtomically(path("GOTOV.TXT"), "second, longer");
  EXPECT_EQ(read("GOTOV.TXT"), "second, longer");
  // Empty content skips the write but still creates, flushes and moves the temporary, so the file
  // exists with zero bytes.
  writeFileAtomically(path("GOTOV.TXT"), "");
  EXPECT_TRUE(exists("GOTOV.TXT"));
  EXPECT_EQ(read("GOTOV.TXT"), "");
  EXPECT_FALSE(exists("~TMP~GOTOV.TXT"));
}

TEST_F(AtomicFile, WriteFileAtomicallyThatFailsLeavesTheOldContent) {
  write("ErrorLog.htm", "old log");
  {
    // The move fails after the temporary is written: the temporary goes, the old file stays.
    File held = File::open(path("ErrorLog.htm"), FileAccess::Read, FileShare::DenyNone);
    // The held target makes the move fail after the temporary is complete; the catch closes and
    // erases the temporary before rethrowing.
    EXPECT_THROW(writeFileAtomically(path("ErrorLog.htm"), "new log"), OsError);
  }
  EXPECT_EQ(read("ErrorLog.htm"), "old log");
  EXPECT_FALSE(exists("~TMP~ErrorLog.htm"));
  {
    // A temporary another handle is writing cannot be made, and is not removed either.
    File other = File::create(path("~TMP~ErrorLog.htm"));
    other.writeAt(0, "theirs", 6);
    // Another handle holds the temporary, so File::create throws before the try block, and the
    // temporary, which this call did not make, stays untouched.
    EXPECT_THROW(writeFileAtomically(path("ErrorLog.htm"), "new log"), OsError);
  }
  EXPECT_EQ(read("ErrorLog.htm"), "old log");
  EXPECT_EQ(read("~TMP~ErrorLog.htm"), "theirs");
  // A folder that is missing: nothing is made.
  EXPECT_THROW(writeFileAtomically(path("missing/GOTOV.TXT"), "x"), OsError);
  EXPECT_FALSE(exists("missing"));
}

#ifndef _WIN32
// The disk fills up part-way through the write (a file size limit stands for it).
TEST_F(AtomicFile, WriteFileAtomicallyCutShortByAFullDiskLeavesTheOldContent) {
  write("KGRUPA.DBF", "old groups");
  bool failed = false;
  {
    // A 4096-byte limit makes the 10000-byte write fail part-way; the error names the write and
    // the temporary, not the target.
    testing_support::FileSizeLimit full(4096);
    ASSERT_TRUE(full.active());
    try {
      writeFileAtomically(path("KGRUPA.DBF"), std::string(10000, 'g'));
    } catch (const OsError& e) {
      failed = true;
      EXPECT_EQ(e.info().operation, "write");
      EXPECT_EQ(e.info().file, path("~TMP~KGRUPA.DBF"));
    }
  }
  EXPECT_TRUE(failed);
  EXPECT_EQ(read("KGRUPA.DBF"), "old groups");
  EXPECT_FALSE(exists("~TMP~KGRUPA.DBF"));
}
#endif

TEST_F(AtomicFile, RemoveTemporaryFilesErasesOnlyTemporaryFilesOfThatFolder) {
  for (const char* name :
       {"~TMP~KD.DBF", "~tmp~kd.fpt", "~TMP~KD_PB.ntx", "KD.DBF", "KD~TMP~.DBF", "TMP.DBF"})
    write(name, "x");
  // The folder with the prefix is skipped because only regular files are erased, and the temporary
  // inside SUB stays because the scan does not descend into subfolders.
  fs::create_directories(dir_ / "~TMP~FOLDER");
  fs::create_directories(dir_ / "SUB");
  std::ofstream((dir_ / "SUB" / "~TMP~DEEPER.DBF").string()) << "x";
  {
    // The busy temporary cannot be taken while this handle holds it, so only the three unheld
    // temporaries count. KD~TMP~.DBF and TMP.DBF do not start with the prefix.
    File writing = File::create(path("~TMP~BUSY.DBF"));  // another run's copy in progress stays
    EXPECT_EQ(removeTemporaryFiles(dir_.string()), 3);
  }
  for (const char* gone : {"~TMP~KD.DBF", "~tmp~kd.fpt", "~TMP~KD_PB.ntx"})
    EXPECT_FALSE(exists(gone)) << gone;
  for (const char* kept :
       {"KD.DBF", "KD~TMP~.DBF", "TMP.DBF", "~TMP~FOLDER", "SUB/~TMP~DEEPER.DBF", "~TMP~BUSY.DBF"})
    EXPECT_TRUE(exists(kept)) << kept;
  std::string withSeparator = dir_.string() + static_cast<char>(fs::path::preferred_separator);
  // With the handle closed and a trailing separator on the folder, the busy file is the one left
  // to erase.
  EXPECT_EQ(removeTemporaryFiles(withSeparator), 1);  // the busy one, now free
  // A second pass finds nothing, and a missing folder gives 0 and raises no error.
  EXPECT_EQ(removeTemporaryFiles(dir_.string()), 0);
  EXPECT_EQ(removeTemporaryFiles(path("missing")), 0);
}

}  // namespace
}  // namespace plat
