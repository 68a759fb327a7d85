#include "platform/table/ntx_table_indexes.h"

#include <exception>
#include <memory>
#include <optional>

#include "platform/base/error.h"
#include "platform/os/atomic_file.h"
#include "platform/os/background.h"
#include "platform/os/file.h"
#include "platform/table/keyexpr.h"
#include "platform/table/ntx_format.h"
#include "platform/table/ntx_index.h"
#include "platform/table/ntx_key.h"
#include "platform/table/ntx_rebuild.h"
#include "platform/table/ntx_sort.h"
#include "platform/table/replacing_write.h"

namespace plat {

namespace {

struct Index {
  const NtxIndexJob* job = nullptr;
  bool heldElsewhere = false;
  std::exception_ptr failure;  // the first, raised at its turn

  // Set up before the pass.
  File held;        // a rebuild's file, open as DBSETINDEX opens it, until its move
  NtxHeader from;   // what the new header is made from
  std::optional<KeyExpression> expr;
  NtxKeyFormat format;

  // The pass, then the background task.
  std::optional<NtxKeyTable> keys;
  NtxHeader written;
  std::unique_ptr<ReplacingWrite> out;
  TaskGroup writing;  // last: destroyed first, so that its task ends before what it writes to

  bool usable() const { return !heldElsewhere && !failure; }
  const std::string& shown() const { return job->shownAs.empty() ? job->path : job->shownAs; }
  std::size_t passBytes(std::uint32_t records) const {
    return static_cast<std::size_t>(records) * (static_cast<std::size_t>(format.size) + sizeof(NtxSortItem));
  }
};

// What the one-by-one build does before it reads a record: the rebuild's
// open of the file (DBSETINDEX), the creation's checks; both compile the
// expression and take the first key's format on the current record.
void setUp(Index& x, RecordSource& table) {
  const NtxIndexJob& job = *x.job;
  try {
    if (job.create) {
      if (job.keyText.size() > kMaxKeyExpressionBytes)
        raise(ErrorKind::InvalidArgument,
              "key expression of " + std::to_string(job.keyText.size()) + " bytes does not fit the index header",
              "create index", x.shown());
      x.from.version = 0;  // written as version 1
      x.from.expression = job.keyText;
      x.from.unique = job.unique;
    } else {
      try {
        x.held = File::open(job.path, FileAccess::ReadWrite, FileShare::Exclusive);
      } catch (const OsError& e) {
        if (!e.isSharingViolation()) throw;
        x.heldElsewhere = true;
        return;
      }
      x.from = readNtxHeader(x.held, job.path);
    }
    x.expr = KeyExpression::compile(x.from.expression, table, x.shown());
    x.format = ntxKeyFormatOf(x.expr->evaluate(table), x.expr->file(), x.expr->text());
  } catch (...) {
    x.failure = std::current_exception();
  }
}

// One read of the table for every index of `pass`: each record's keys go to
// their record's place. An index whose key fails keeps that failure; a record
// that cannot be read fails every index still in the pass.
void takeKeys(RecordSource& table, const std::vector<Index*>& pass) {
  RecordPositionGuard guard(table);
  const std::uint32_t n = table.recCount();
  std::vector<Index*> taking;
  for (Index* x : pass) {
    try {
      x->keys.emplace(x->format.size);
      x->keys->resizeInRecordOrder(n);
      taking.push_back(x);
    } catch (...) {
      x->failure = std::current_exception();
    }
  }
  for (std::uint32_t rec = 1; rec <= n && !taking.empty(); ++rec) {
    try {
      table.goTo(rec);
    } catch (...) {
      for (Index* x : taking) x->failure = std::current_exception();
      break;
    }
    for (std::size_t i = 0; i < taking.size();) {
      Index& x = *taking[i];
      try {
        ntxWriteKey(table, *x.expr, x.format, x.keys->key(rec - 1));
        ++i;
      } catch (...) {
        x.failure = std::current_exception();
        taking.erase(taking.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  for (Index* x : pass)
    if (x->failure) x->keys.reset();
}

// Sorts the keys and writes the whole file under its temporary name.
void write(Index& x, CodePage page) {
  try {
    NtxBuild build(std::move(*x.keys), x.format, page, x.from.unique);
    x.keys.reset();
    NtxHeader h = x.from;
    h.version = static_cast<std::uint16_t>(x.from.version + 1);
    auto out = std::make_unique<ReplacingWrite>(x.job->path);
    x.written = ntxWriteTemporary(*out, build, h);
    x.out = std::move(out);
  } catch (...) {
    x.failure = std::current_exception();
    x.out.reset();  // its temporary goes with it
  }
}

// Raises `failure` naming the index as the operator knows it where it names
// the file written (the temporary) or the path it goes to.
[[noreturn]] void raiseNamed(const Index& x, const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const RuntimeError& e) {
    const std::string& file = e.info().file;
    if (file == x.shown() ||
        !(sameIndexPath(file, x.job->path) || sameIndexPath(file, temporaryPathFor(x.job->path))))
      throw;
    ErrorInfo info = e.info();
    info.file = x.shown();
    if (const auto* os = dynamic_cast<const OsError*>(&e)) throw OsError(info, os->isSharingViolation());
    throw RuntimeError(info);
  }
}

// The index's turn: its file moved into place, or its failure raised.
void moveIntoPlace(Index& x) {
  if (x.heldElsewhere) return;
  x.writing.wait();  // the task keeps its own failure
  if (x.failure) raiseNamed(x, x.failure);
  try {
    x.held.close();  // the system replaces no open file
    x.out->replace();
  } catch (...) {
    raiseNamed(x, std::current_exception());
  }
}

}  // namespace

void rebuildNtxIndexes(RecordSource& table, const std::vector<NtxIndexJob>& jobs,
                       const std::function<void(std::size_t)>& turn) {
  std::vector<std::unique_ptr<Index>> all;
  for (const NtxIndexJob& job : jobs) {
    all.push_back(std::make_unique<Index>());
    all.back()->job = &job;
    setUp(*all.back(), table);
  }
  const std::uint32_t records = table.recCount();
  const CodePage page = table.codePage();
  std::size_t next = 0;
  while (next < all.size()) {
    // The next pass: the indexes from `next` on that fit the budget together.
    std::size_t end = next;
    std::size_t bytes = 0;
    std::vector<Index*> pass;
    for (; end < all.size(); ++end) {
      Index& x = *all[end];
      if (!x.usable()) continue;
      const std::size_t more = x.passBytes(records);
      if (!pass.empty() && bytes + more > kNtxKeyBudget) break;
      bytes += more;
      pass.push_back(&x);
    }
    if (!pass.empty()) takeKeys(table, pass);
    for (Index* x : pass)
      if (!x->failure) x->writing.run([x, page] { write(*x, page); });
    for (; next < end; ++next) {
      if (turn) turn(next);
      moveIntoPlace(*all[next]);
    }
  }
}

}  // namespace plat
