// The fault hook in a process of its own: this test program runs itself again
// with only the child test below selected and the hook's variables set, and
// checks where the child stopped, how, and what its trace says.
#include "platform/os/fault_hook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/os/atomic_file.h"
#include "platform/os/file.h"
#include "platform/os/files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// The process environment on POSIX, copied into the child's.
extern char** environ;
#endif

namespace plat {
namespace {

namespace fs = std::filesystem;

// The child test runs only when this variable is set, and it names the child's folder.
constexpr const char* kChildFolderVariable = "VENKOR_FAULT_HOOK_TEST_FOLDER";
// The filter that makes the child run this test and no other.
constexpr const char* kChildTest = "FaultHookChild.RunsTheScript";

std::string inFolder(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / name).string();
}

// The child's script: every kind of counted operation, in an order whose disk
// state after each step the parent can tell apart.
struct Step {
  const char* operation;
  const char* name;  // in the test folder
};
// The order must be exactly that of the counted operations runScript makes, one step per trace
// line. traceLine(n) reads step n - 1, so there are 16 steps and 16 lines.
const std::vector<Step>& script() {
  static const std::vector<Step> steps = {
      {"create", "A.BIN"},          {"write", "A.BIN"},          {"flush", "A.BIN"},
      {"truncate", "A.BIN"},        {"create", "~TMP~B.TXT"},    {"write", "~TMP~B.TXT"},
      {"flush", "~TMP~B.TXT"},      {"replace", "B.TXT"},        {"makedir", "SUB"},
      {"rename", "SUB/A.BIN"},      {"create", "~TMP~COPY.BIN"}, {"write", "~TMP~COPY.BIN"},
      {"settime", "~TMP~COPY.BIN"}, {"flush", "~TMP~COPY.BIN"},  {"replace", "COPY.BIN"},
      {"erase", "SUB/A.BIN"},
  };
  return steps;
}

// The trace numbers these calls' counted operations in script() order. Closing is not counted, so
// a.close() has no step.
void runScript(const std::string& folder) {
  auto at = [&](const char* name) { return inFolder(folder, name); };
  File a = File::create(at("A.BIN"));
  // 11 bytes; the truncation to 5 leaves "hello", which is also what COPY.BIN ends up holding.
  a.writeAt(0, "hello world", 11);
  a.flush();
  a.truncate(5);
  a.close();
  writeFileAtomically(at("B.TXT"), "whole");
  MAKEDIR(at("SUB"));
  FRENAME(at("A.BIN"), at("SUB/A.BIN"));
  FILECOPY(at("SUB/A.BIN"), at("COPY.BIN"));
  FERASE(at("SUB/A.BIN"));
}

// Runs in the child only: the parent selects it and names the folder.
TEST(FaultHookChild, RunsTheScript) {
  const char* folder = std::getenv(kChildFolderVariable);
  // In an ordinary run the variable is unset, so the test is skipped.
  if (!folder) GTEST_SKIP() << "runs as the child of FaultHook's tests";
  // A handler that an orderly end would run; a stop must not.
  std::atexit(
      [] { std::ofstream(inFolder(std::getenv(kChildFolderVariable), "ENDED.TXT")) << "orderly end"; });
  // With a stop set, the process ends inside this call and never gets back here.
  runScript(folder);
}

// The running test program itself, so that it can be started again as the child.
std::string selfPath() {
#ifdef _WIN32
  char buf[MAX_PATH];
  // The call returns the number of characters it copied into buf.
  DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
  return std::string(buf, n);
#else
  return fs::read_symlink("/proc/self/exe").string();
#endif
}

// Runs this program's child test with the extra variables; gives its exit code.
int runChild(const std::vector<std::pair<std::string, std::string>>& variables) {
  std::vector<std::string> environment;
#ifdef _WIN32
  char* inherited = GetEnvironmentStringsA();
  for (const char* v = inherited; *v; v += std::strlen(v) + 1) environment.emplace_back(v);
  FreeEnvironmentStringsA(inherited);
#else
  for (char** v = environ; *v; ++v) environment.emplace_back(*v);
#endif
  // Drops every inherited VENKOR_ variable, so the child sees only those given here. A stop or
  // trace set for the parent would otherwise reach the child.
  std::erase_if(environment, [](const std::string& v) { return v.rfind("VENKOR_", 0) == 0; });
  for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);
  std::string filter = std::string("--gtest_filter=") + kChildTest;
#ifdef _WIN32
  // A Windows environment block: each "name=value" ends in a NUL, and one more NUL ends the block.
  std::string block;
  for (const std::string& v : environment) {
    block += v;
    block.push_back('\0');
  }
  block.push_back('\0');
  std::string command = "\"";
  command += selfPath();
  command += "\" ";
  command += filter;
  // The handle is inheritable, and CreateProcessA is told to inherit handles, so the child can
  // write its output to NUL.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                           0, nullptr);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = si.hStdError = nul;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, block.data(), nullptr, &si, &pi))
    return -1;
  // Waits without limit: a stopped child ends at once, and an unstopped one finishes the script.
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  CloseHandle(nul);
  return static_cast<int>(code);
#else
  std::vector<char*> envp;
  for (std::string& v : environment) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string self = selfPath();
  char* argv[] = {self.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Sends the child's test output to /dev/null so it does not mix with the parent's.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  // Calls waitpid again until it succeeds, e.g. after an interruption by a signal.
  while (waitpid(pid, &status, 0) < 0) {
  }
  // A child killed by a signal reports 128 plus the signal number, which keeps it apart from a
  // normal exit code such as 86.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
}

class FaultHook : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    root_ = fs::temp_directory_path() /
            ("faulthook-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007) + "-" +
             std::to_string(rd()));
    fs::create_directories(root_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  struct Outcome {
    int exitCode;
    std::string folder;
    std::vector<std::string> trace;  // its lines
  };
  // One child in a fresh folder; stopAfter empty: no stop asked for.
  Outcome run(const std::string& stopAfter) {
    // Each run gets its own folder (run1, run2, ...) with its trace file next to it, so several
    // runs in one test do not see each other's files.
    std::string name = "run" + std::to_string(++runs_);
    fs::create_directories(root_ / name);
    Outcome o;
    o.folder = (root_ / name).string();
    std::string trace = (root_ / (name + ".trace")).string();
    std::vector<std::pair<std::string, std::string>> variables = {{kChildFolderVariable, o.folder},
                                                                  {"VENKOR_OP_TRACE", trace}};
    // An empty stopAfter leaves the variable unset. Any other text is passed as it is, for the
    // child to parse.
    if (!stopAfter.empty()) variables.emplace_back("VENKOR_STOP_AFTER", stopAfter);
    o.exitCode = runChild(variables);
    // A trace that was never written reads as no lines.
    std::ifstream lines(trace, std::ios::binary);
    for (std::string line; std::getline(lines, line);) o.trace.push_back(line);
    return o;
  }
  // The line the child should write for step n, counting from 1. For n = 8 that is "8", a tab,
  // "replace", a tab, then the folder's B.TXT.
  static std::string traceLine(const std::string& folder, std::size_t n) {
    const Step& s = script()[n - 1];
    return std::to_string(n) + "\t" + s.operation + "\t" + inFolder(folder, s.name);
  }
  static bool has(const Outcome& o, const char* name) { return fs::exists(fs::path(o.folder) / name); }
  static std::string read(const Outcome& o, const char* name) {
    std::ifstream f(fs::path(o.folder) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  fs::path root_;
  int runs_ = 0;
};

TEST_F(FaultHook, WithoutAStopTheTraceListsEveryCountedOperation) {
  // "" leaves the variable unset, while "0", "x" and "-3" are set but parse to 0, so none of these
  // runs stops.
  for (const char* stop : {"", "0", "x", "-3"}) {
    Outcome o = run(stop);
    EXPECT_EQ(o.exitCode, 0) << "VENKOR_STOP_AFTER=" << stop;
    ASSERT_EQ(o.trace.size(), script().size()) << "VENKOR_STOP_AFTER=" << stop;
    for (std::size_t n = 1; n <= o.trace.size(); ++n) EXPECT_EQ(o.trace[n - 1], traceLine(o.folder, n));
    // The atexit handler ran, so the run ended in order.
    EXPECT_TRUE(has(o, "ENDED.TXT"));
    EXPECT_EQ(read(o, "COPY.BIN"), "hello");
  }
}

// Each case stops after operation n and checks that its effects are on the disk and the effects of
// the steps after it are not. For example, stop 15 has replaced COPY.BIN but not yet erased
// SUB/A.BIN (step 16).
TEST_F(FaultHook, StopsAtOnceRightAfterTheNthOperation) {
  struct Case {
    std::size_t n;
    // what the disk shows of the operations up to n, and of none after it
    std::vector<std::pair<const char*, const char*>> contents;  // name, content
    std::vector<const char*> missing;
  } cases[] = {
      {1, {{"A.BIN", ""}}, {"~TMP~B.TXT"}},
      {2, {{"A.BIN", "hello world"}}, {}},
      {4, {{"A.BIN", "hello"}}, {"~TMP~B.TXT"}},
      {7, {{"~TMP~B.TXT", "whole"}}, {"B.TXT"}},
      {8, {{"B.TXT", "whole"}}, {"~TMP~B.TXT", "SUB"}},
      {10, {{"SUB/A.BIN", "hello"}}, {"A.BIN", "~TMP~COPY.BIN"}},
      {14, {{"~TMP~COPY.BIN", "hello"}}, {"COPY.BIN"}},
      {15, {{"COPY.BIN", "hello"}, {"SUB/A.BIN", "hello"}}, {"~TMP~COPY.BIN"}},
      {16, {{"COPY.BIN", "hello"}}, {"SUB/A.BIN"}},
  };
  for (const Case& c : cases) {
    Outcome o = run(std::to_string(c.n));
    EXPECT_EQ(o.exitCode, kFaultStopExitCode) << c.n;
    EXPECT_FALSE(has(o, "ENDED.TXT")) << "an exit handler ran after stop " << c.n;
    // Exactly n lines: the stopped operation's own line was written before the stop, and nothing
    // came after it.
    ASSERT_EQ(o.trace.size(), c.n);
    for (std::size_t n = 1; n <= c.n; ++n) EXPECT_EQ(o.trace[n - 1], traceLine(o.folder, n)) << c.n;
    for (const auto& [name, content] : c.contents) {
      EXPECT_TRUE(has(o, name)) << name << " after stop " << c.n;
      EXPECT_EQ(read(o, name), content) << name << " after stop " << c.n;
    }
    for (const char* name : c.missing) EXPECT_FALSE(has(o, name)) << name << " after stop " << c.n;
  }
  // One past the last: the run ends by itself.
  Outcome beyond = run(std::to_string(script().size() + 1));
  // A 17th operation is never made, so the count never reaches the stop and the run ends with 0.
  EXPECT_EQ(beyond.exitCode, 0);
  EXPECT_TRUE(has(beyond, "ENDED.TXT"));
}

// Runs in this process: parseStopAfter needs no child.
TEST(FaultHookSettings, StopAfterIsAPositiveDecimalNumberOrNothing) {
  struct Case {
    const char* text;
    std::uint64_t n;
  } cases[] = {{nullptr, 0}, {"", 0},   {"0", 0},  {"1", 1},  {"250", 250}, {"007", 7},
               {" 5", 0},    {"5 ", 0}, {"-5", 0}, {"+5", 0}, {"5x", 0},    {"99999999999999999999999", 0}};
  // "007" shows that leading zeros are accepted. The 23-digit text does not fit in 64 bits and
  // gives 0.
  for (const Case& c : cases) EXPECT_EQ(parseStopAfter(c.text), c.n) << (c.text ? c.text : "(unset)");
}

}  // namespace
}  // namespace plat
