// The file handle: positioned I/O, and the share modes the table engine's
// NETERR depends on.
#include "platform/os/file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

namespace plat {
namespace {

class FileHandle : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("filehandle-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007) +
            "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "f.bin").string();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
  std::string path_;
};

bool sharingViolation(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const OsError& e) {
    return e.isSharingViolation();
  }
  return false;
}

TEST_F(FileHandle, PositionedReadsAndWrites) {
  File f = File::create(path_);
  EXPECT_EQ(f.size(), 0u);
  f.writeAt(0, "hello", 5);
  f.writeAt(10, "x", 1);  // past the end: the gap reads as zeros
  EXPECT_EQ(f.size(), 11u);
  char buf[16] = {};
  EXPECT_EQ(f.readAt(3, buf, sizeof buf), 8u);  // short only at the end
  EXPECT_EQ(std::string(buf, 8), std::string("lo\0\0\0\0\0x", 8));
  f.truncate(4);
  EXPECT_EQ(f.size(), 4u);
  File moved = std::move(f);
  EXPECT_FALSE(f.isOpen());
  EXPECT_TRUE(moved.isOpen());
  moved.close();
  File again = File::create(path_);  // replaces
  EXPECT_EQ(again.size(), 0u);
}

// What a stop right after a write finds: the write is in the file once
// writeAt returns, and the file ends where the writes end, never beyond
// them (no end moved ahead of a fill, no writes still waiting), also past
// the early flushes of a long fill. Seen through a second handle, as
// another process would see it.
TEST_F(FileHandle, AWriteIsInTheFileWhenItReturnsAndTheFileEndsWhereTheWritesEnd) {
  File f = File::create(path_, FileShare::DenyNone);
  File other = File::open(path_, FileAccess::Read, FileShare::DenyNone);
  std::vector<char> block(1u << 20);
  std::uint64_t at = 0;
  for (int i = 0; at <= WriteBehind::kRun + block.size(); ++i) {
    block.back() = static_cast<char>('a' + i % 26);
    f.writeAt(at, block.data(), block.size());
    at += block.size();
    ASSERT_EQ(other.size(), at) << "after write " << i;
    char last = 0;
    ASSERT_EQ(other.readAt(at - 1, &last, 1), 1u);
    ASSERT_EQ(last, block.back()) << "after write " << i;
  }
}

TEST_F(FileHandle, ShareModesRefuseWithASharingViolation) {
  File::create(path_).close();
  {
    File exclusive = File::open(path_, FileAccess::ReadWrite, FileShare::Exclusive);
    EXPECT_TRUE(sharingViolation([&] { File::open(path_, FileAccess::Read, FileShare::DenyNone); }));
    EXPECT_TRUE(sharingViolation([&] { File::open(path_, FileAccess::ReadWrite, FileShare::Exclusive); }));
    EXPECT_TRUE(sharingViolation([&] { File::create(path_); }));
  }
  {
    File shared = File::open(path_, FileAccess::Read, FileShare::DenyNone);
    File second = File::open(path_, FileAccess::Read, FileShare::DenyNone);
    EXPECT_TRUE(sharingViolation([&] { File::open(path_, FileAccess::ReadWrite, FileShare::Exclusive); }));
  }
  File::open(path_, FileAccess::ReadWrite, FileShare::Exclusive);  // free again
}

TEST_F(FileHandle, OtherFailuresAreNotSharingViolations) {
  try {
    File::open((dir_ / "missing.bin").string(), FileAccess::Read, FileShare::DenyNone);
    FAIL() << "opened a missing file";
  } catch (const OsError& e) {
    EXPECT_FALSE(e.isSharingViolation());
    EXPECT_NE(e.code(), 0u);
    EXPECT_EQ(e.info().file, (dir_ / "missing.bin").string());
    EXPECT_EQ(e.info().kind, ErrorKind::IOError);
  }
}

}  // namespace
}  // namespace plat
