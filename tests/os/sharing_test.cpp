// The engine's one soft failure, met the way the tool meets it: another
// process (the window driver's "hold") has the table, its memo file or an
// index file open with no sharing. The open sets NETERR, opens nothing and
// raises nothing; once the other process lets go, the same open succeeds.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/table/workareas.h"

namespace {

// The driver's path as the build knows it (a Unix path under Wine's Z: drive).
std::string windriverExe() {
  std::string p = VENKOR_WINDRIVER_EXE;
  if (!p.empty() && p[0] == '/') {
    for (char& c : p)
      if (c == '/') c = '\\';
    p.insert(0, "Z:");
  }
  return p;
}

// Another process holding a file exclusively until it is destroyed.
class Holder {
 public:
  explicit Holder(const std::string& path) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE write = nullptr;
    if (!CreatePipe(&read_, &write, &sa, 0)) return;
    SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write;
    si.hStdError = write;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::string cmd = windriverExe();
    cmd.insert(0, 1, '"');
    cmd += "\" hold \"";
    cmd += path;
    cmd += "\" 120";
    if (CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                       &pi_))
      held_ = waitForHeld();
    CloseHandle(write);
  }
  ~Holder() {
    if (pi_.hProcess) {
      TerminateProcess(pi_.hProcess, 0);
      WaitForSingleObject(pi_.hProcess, 10000);
      CloseHandle(pi_.hProcess);
      CloseHandle(pi_.hThread);
    }
    if (read_) CloseHandle(read_);
  }
  bool held() const { return held_; }

 private:
  // Reads the driver's output until "held", for at most 30 seconds.
  bool waitForHeld() {
    std::string out;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 30000;) {
      DWORD avail = 0;
      if (!PeekNamedPipe(read_, nullptr, 0, nullptr, &avail, nullptr)) return false;
      if (avail) {
        char buf[256];
        DWORD got = 0;
        ReadFile(read_, buf, sizeof buf < avail ? sizeof buf : avail, &got, nullptr);
        out.append(buf, got);
        if (out.find("held") != std::string::npos) return true;
      } else if (WaitForSingleObject(pi_.hProcess, 50) == WAIT_OBJECT_0) {
        return false;  // ended without holding: the file could not be opened
      }
    }
    return false;
  }

  HANDLE read_ = nullptr;
  PROCESS_INFORMATION pi_{};
  bool held_ = false;
};

class SharingViolation : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    dir_ = std::string(tmp) + "venkor_share_" + std::to_string(GetCurrentProcessId()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    CreateDirectoryA(dir_.c_str(), nullptr);
    table_ = dir_ + "\\KD.DBF";
    plat::DBCREATE(table_, {{"NAZIV", 'C', 10, 0}, {"OPIS", 'M', 10, 0}});
  }
  void TearDown() override {
    plat::DBCLOSEALL();
    for (const char* name : {"KD.DBF", "KD.FPT", "KD.NTX"}) DeleteFileA((dir_ + "\\" + name).c_str());
    RemoveDirectoryA(dir_.c_str());
  }

  void openExclusive() {
    plat::DBSELECTAREA("1");
    plat::DBUSEAREA(false, "", table_, "", false, false, "");
  }

  std::string dir_, table_;
};

TEST_F(SharingViolation, TableOrMemoHeldElsewhereSetsNetErrAndOpensNothing) {
  for (const char* held : {"KD.DBF", "KD.FPT"}) {
    SCOPED_TRACE(held);
    {
      Holder other(dir_ + "\\" + held);
      ASSERT_TRUE(other.held());
      ASSERT_NO_THROW(openExclusive());
      EXPECT_TRUE(plat::NETERR());
      EXPECT_FALSE(plat::USED());
      // A shared open fails the same way while the other process holds it exclusively.
      ASSERT_NO_THROW(plat::DBUSEAREA(false, "", table_, "", true, true, ""));
      EXPECT_TRUE(plat::NETERR());
      EXPECT_FALSE(plat::USED());
    }
    ASSERT_NO_THROW(openExclusive());
    EXPECT_FALSE(plat::NETERR());
    EXPECT_TRUE(plat::USED());
    plat::DBCLOSEAREA();
  }
}

TEST_F(SharingViolation, IndexHeldElsewhereSetsNetErr) {
  openExclusive();
  plat::DBCREATEINDEX(dir_ + "\\KD.NTX", "NAZIV");
  plat::DBCLOSEAREA();
  Holder other(dir_ + "\\KD.NTX");
  ASSERT_TRUE(other.held());
  openExclusive();
  ASSERT_TRUE(plat::USED());
  ASSERT_NO_THROW(plat::DBSETINDEX(dir_ + "\\KD.NTX"));
  EXPECT_TRUE(plat::NETERR());
  EXPECT_TRUE(plat::currentIndexes().empty());
}

}  // namespace
