// FILECOPY over the file handle (file.h), the same on every system; the
// little that differs is in files_system.h.
#include <atomic>
#include <vector>

#include "platform/os/atomic_file.h"
#include "platform/os/atomic_file_system.h"
#include "platform/os/file.h"
#include "platform/os/files.h"
#include "platform/os/files_system.h"

namespace plat {

namespace {

// A block per read and write call: smaller blocks cost a system call per
// few hundred bytes of a table that may hold gigabytes.
constexpr std::size_t kBlock = 1024 * 1024;

std::uint32_t codeOf(const OsError& e) { return e.code() ? e.code() : files_system::ioFailure(); }

// The copy into the temporary, up to its closing: 0 or the system error.
// made tells whether the temporary was created (and so is this copy's to remove).
std::uint32_t copyIntoTemporary(const File& in, const std::string& temporary, std::uint64_t& total, bool& made,
                                const std::atomic<bool>* stop) {
  try {
    File out = File::create(temporary, FileShare::Exclusive);
    made = true;
    std::vector<char> buffer(kBlock);
    for (;;) {
      if (stop && stop->load()) return files_system::cancelled();
      const std::size_t got = in.readAt(total, buffer.data(), kBlock);
      if (got == 0) break;
      out.writeAt(total, buffer.data(), got);
      total += got;
    }
    out.setLastWriteTime(in.lastWriteTime());
    out.flush();
    out.close();
    return 0;
  } catch (const OsError& e) {
    return codeOf(e);
  }
}

}  // namespace

struct PendingCopy {
  File in;
  std::string target;
  std::string temporary;
  std::uint64_t total = 0;
  bool made = false;  // the temporary is there, and this copy's to remove
  std::uint32_t failure = 0;
};

void PendingCopyDeleter::operator()(PendingCopy* copy) const {
  if (copy->made) atomic_file_system::eraseFile(copy->temporary);
  delete copy;  // closes the source
}

PendingCopyPtr copyToTemporary(const std::string& source, const std::string& target,
                               const std::atomic<bool>* stop) {
  PendingCopyPtr copy(new PendingCopy);
  copy->target = target;
  copy->temporary = temporaryPathFor(target);
  try {
    copy->in = File::open(source, FileAccess::Read, FileShare::DenyWrite);
  } catch (const OsError& e) {
    copy->failure = codeOf(e);
    return copy;
  }
  // Windows refuses to replace a read-only file; a process with the rights to
  // ignore the flag (an administrator, Wine or the twin run as root) must not
  // overwrite it either.
  if (files_system::isReadOnly(target)) {
    copy->failure = files_system::accessDenied();
    return copy;
  }
  copy->failure = copyIntoTemporary(copy->in, copy->temporary, copy->total, copy->made, stop);
  return copy;
}

std::uint64_t completeCopy(PendingCopyPtr copy) {
  if (!copy->failure) {
    try {
      replaceFile(copy->temporary, copy->target);
      copy->made = false;  // moved: it is the target now
    } catch (const OsError& e) {
      copy->failure = codeOf(e);
    }
  }
  const std::uint32_t failure = copy->failure;
  const std::uint64_t total = copy->total;
  copy.reset();  // the temporary of a failed copy removed, the source closed
  files_system::noteError(failure);
  return failure ? 0 : total;
}

std::uint64_t FILECOPY(const std::string& source, const std::string& target) {
  return completeCopy(copyToTemporary(source, target, nullptr));
}

}  // namespace plat
