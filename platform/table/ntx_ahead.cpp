#include "platform/table/ntx_ahead.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <thread>

#include "platform/base/error.h"
#include "platform/os/file.h"
#include "platform/table/keyexpr.h"
#include "platform/table/ntx_index.h"
#include "platform/table/ntx_rebuild.h"
#include "platform/table/ntx_sort.h"

namespace plat {

struct NtxAhead::Entry {
  std::string path;
  bool creating = false;
  NtxHeader from;  // a rebuild's header as read; a creation's expression and uniqueness
  NtxKeyFormat format;
  std::string stamp;
  CodePage page = CodePage::EN;

  // The pass.
  std::optional<KeyExpression> expr;
  std::optional<NtxKeyTable> keys;
  std::atomic<bool> failed{false};

  // The thread and what it leaves.
  std::thread worker;
  bool built = false;
  NtxHeader written;
  std::unique_ptr<ReplacingWrite> file;
  bool taken = false;
};

namespace {

// The entries of every live NtxAhead, for the rebuilds and creations to find.
std::vector<NtxAhead::Entry*>& registry() {
  static std::vector<NtxAhead::Entry*> entries;
  return entries;
}

bool sameFormat(const NtxKeyFormat& a, const NtxKeyFormat& b) {
  return a.type == b.type && a.size == b.size && a.decimals == b.decimals;
}

bool sameHeader(const NtxHeader& a, const NtxHeader& b) {
  std::array<std::uint8_t, kNtxPageSize> x{}, y{};
  encodeNtxHeader(a, x);
  encodeNtxHeader(b, y);
  return x == y;
}

std::optional<NtxHeader> readHeader(const std::string& path) {
  try {
    File f = File::open(path, FileAccess::Read, FileShare::DenyNone);
    std::array<std::uint8_t, kNtxPageSize> page{};
    if (f.readAt(0, page.data(), page.size()) != page.size()) return std::nullopt;
    return decodeNtxHeader(page, f.size(), path);
  } catch (...) {
    return std::nullopt;  // the rebuild at its turn meets it and reports it
  }
}

// Compiles the entry's expression and takes its first key's format on the
// table's current record, as the open of the index does.
bool prepare(NtxAhead::Entry& e, RecordSource& table) {
  try {
    e.expr = KeyExpression::compile(e.from.expression, table, e.path);
    e.format = ntxKeyFormatOf(e.expr->evaluate(table), e.expr->file(), e.expr->text());
    return true;
  } catch (...) {
    return false;
  }
}

// What one index's build holds over `records` records: its keys, and its
// sort order (an NtxSortItem a key).
std::size_t keyBytes(std::uint32_t records, int keySize) {
  return static_cast<std::size_t>(records) * static_cast<std::size_t>(keySize);
}
std::size_t orderBytes(std::uint32_t records) {
  return static_cast<std::size_t>(records) * sizeof(NtxSortItem);
}

std::size_t bytesFor(const NtxAhead::Entry& e, std::uint32_t records) {
  return keyBytes(records, e.format.size) + orderBytes(records);
}

// The records of one stretch [first, last], every entry's key of each, read
// through `table`. An entry whose key fails is marked failed; a record that
// cannot be read fails them all.
void keysOfStretch(RecordSource& table, std::vector<NtxAhead::Entry*>& entries, std::uint32_t first,
                   std::uint32_t last) {
  try {
    for (std::uint32_t rec = first; rec <= last; ++rec) {
      table.goTo(rec);
      for (NtxAhead::Entry* e : entries) {
        if (e->failed.load(std::memory_order_relaxed)) continue;
        try {
          ntxWriteKey(table, *e->expr, e->format, e->keys->key(rec - 1));
        } catch (...) {
          e->failed = true;
        }
      }
    }
  } catch (...) {
    for (NtxAhead::Entry* e : entries) e->failed = true;
  }
}

// Records below this many are read by one thread: starting others costs more.
constexpr std::uint32_t kRecordsPerThread = 16384;
constexpr unsigned kMostThreads = 4;

// One pass over the records for every entry. The records are split into
// stretches, one per thread, each read through a reader of its own
// (RecordSource::readerForThread); the first through `table` itself. Keys go
// to their record's place, so the tables come out in record order whatever
// the threads' pace.
void takeKeys(RecordSource& table, std::vector<NtxAhead::Entry*>& entries) {
  const std::uint32_t start = table.recNo();
  const std::uint32_t n = table.recCount();
  try {
    for (NtxAhead::Entry* e : entries) {
      e->keys.emplace(e->format.size);
      e->keys->resizeInRecordOrder(n);
    }
    unsigned threads = std::max(1u, std::min(kMostThreads, std::thread::hardware_concurrency()));
    threads = std::min<unsigned>(threads, std::max<std::uint32_t>(1, n / kRecordsPerThread));
    std::vector<std::unique_ptr<RecordSource>> readers;
    for (unsigned t = 1; t < threads; ++t) {
      std::unique_ptr<RecordSource> reader = table.readerForThread();
      if (!reader) break;
      readers.push_back(std::move(reader));
    }
    const std::uint32_t stretches = static_cast<std::uint32_t>(readers.size()) + 1;
    const std::uint32_t each = (n + stretches - 1) / stretches;
    std::vector<std::thread> running;
    for (std::uint32_t t = 1; t < stretches; ++t) {
      const std::uint32_t first = t * each + 1, last = std::min(n, (t + 1) * each);
      if (first > last) break;
      RecordSource& reader = *readers[t - 1];
      try {
        running.emplace_back([&reader, &entries, first, last] { keysOfStretch(reader, entries, first, last); });
      } catch (...) {
        keysOfStretch(reader, entries, first, last);  // no thread to be had: this one reads it
      }
    }
    keysOfStretch(table, entries, 1, std::min(n, each));
    for (std::thread& t : running) t.join();
  } catch (...) {
    for (NtxAhead::Entry* e : entries) e->failed = true;
  }
  for (NtxAhead::Entry* e : entries)
    if (e->failed) e->keys.reset();
  try {
    table.goTo(start);
  } catch (...) {
    // The table's own rebuild positions it anew.
  }
}

// Sorts and writes on the entry's own thread.
void startWriting(NtxAhead::Entry& e) {
  e.worker = std::thread([&e] {
    try {
      NtxBuild build(std::move(*e.keys), e.format, e.page, e.from.unique);
      e.keys.reset();
      NtxHeader h = e.from;
      h.version = e.creating ? 1 : static_cast<std::uint16_t>(e.from.version + 1);
      auto out = std::make_unique<ReplacingWrite>(e.path);
      e.written = ntxWriteTemporary(*out, build, h);
      e.file = std::move(out);
      e.built = true;
    } catch (...) {
      e.file.reset();  // its temporary goes with it; the turn builds it anew
    }
  });
}

std::optional<NtxBuiltAhead> take(const std::string& path, bool creating, const NtxHeader& from,
                                  const NtxKeyFormat& format, const RecordSource& table) {
  for (NtxAhead::Entry* e : registry()) {
    if (e->taken || e->creating != creating || !sameIndexPath(e->path, path)) continue;
    if (e->worker.joinable()) e->worker.join();
    if (!e->built || !sameFormat(e->format, format) || !sameHeader(e->from, from)) continue;
    std::string stamp;
    try {
      stamp = table.contentStamp();
    } catch (const RuntimeError&) {
      return std::nullopt;  // the rebuild itself meets it
    }
    if (stamp.empty() || stamp != e->stamp) continue;
    e->taken = true;
    return NtxBuiltAhead{std::move(e->file), e->written};
  }
  return std::nullopt;
}

}  // namespace

NtxAhead::NtxAhead() = default;
NtxAhead::NtxAhead(NtxAhead&&) noexcept = default;

NtxAhead& NtxAhead::operator=(NtxAhead&& other) noexcept {
  if (this != &other) {
    NtxAhead gone(std::move(*this));
    entries_ = std::move(other.entries_);
  }
  return *this;
}

std::size_t NtxAhead::takenCount() const {
  std::size_t n = 0;
  for (const auto& e : entries_) n += e->taken ? 1 : 0;
  return n;
}

NtxAhead::~NtxAhead() {
  auto& all = registry();
  for (auto& e : entries_) {
    if (e->worker.joinable()) e->worker.join();
    all.erase(std::remove(all.begin(), all.end(), e.get()), all.end());
  }
  // Files nobody took are removed with their ReplacingWrite.
}

namespace {

// The pass over `wanted`, and a thread for each entry that came through it;
// those go to `kept`.
void start(RecordSource& table, std::vector<std::unique_ptr<NtxAhead::Entry>> wanted,
           std::vector<std::unique_ptr<NtxAhead::Entry>>& kept) {
  std::string stamp;
  try {
    stamp = table.contentStamp();
  } catch (const RuntimeError&) {
    return;  // the rebuilds at their turns meet it
  }
  if (stamp.empty()) return;
  std::vector<NtxAhead::Entry*> pass;
  std::size_t budget = NtxAhead::kKeyBudget;
  for (auto& e : wanted) {
    if (!prepare(*e, table)) continue;
    const std::size_t bytes = bytesFor(*e, table.recCount());
    if (bytes > budget) continue;
    budget -= bytes;
    e->stamp = stamp;
    e->page = table.codePage();
    pass.push_back(e.get());
  }
  if (pass.empty()) return;
  takeKeys(table, pass);
  for (auto& e : wanted) {
    if (!e->keys || e->failed) continue;
    e->expr.reset();
    try {
      startWriting(*e);
    } catch (const std::exception&) {
      continue;  // no thread to be had: this index is built at its turn
    }
    registry().push_back(e.get());
    kept.push_back(std::move(e));
  }
}

}  // namespace

NtxAhead NtxAhead::rebuilds(RecordSource& table, const std::vector<std::string>& paths) {
  std::vector<std::unique_ptr<Entry>> wanted;
  for (const std::string& path : paths) {
    std::optional<NtxHeader> h = readHeader(path);
    if (!h) continue;
    auto e = std::make_unique<Entry>();
    e->path = path;
    e->from = *h;
    wanted.push_back(std::move(e));
  }
  NtxAhead ahead;
  start(table, std::move(wanted), ahead.entries_);
  return ahead;
}

NtxAhead NtxAhead::creations(RecordSource& table, const std::vector<Creation>& wanted) {
  std::vector<std::unique_ptr<Entry>> entries;
  for (const Creation& c : wanted) {
    if (c.keyText.size() > kMaxKeyExpressionBytes) continue;
    auto e = std::make_unique<Entry>();
    e->path = c.path;
    e->creating = true;
    e->from.expression = c.keyText;
    e->from.unique = c.unique;
    e->from.version = 0;
    entries.push_back(std::move(e));
  }
  NtxAhead ahead;
  start(table, std::move(entries), ahead.entries_);
  return ahead;
}

std::optional<NtxBuiltAhead> takeNtxRebuiltAhead(const std::string& path, const NtxHeader& current,
                                                 const NtxKeyFormat& format, const RecordSource& table) {
  if (registry().empty()) return std::nullopt;
  return take(path, false, current, format, table);
}

std::optional<NtxBuiltAhead> takeNtxCreatedAhead(const std::string& path, const std::string& keyText, bool unique,
                                                 const NtxKeyFormat& format, const RecordSource& table) {
  if (registry().empty()) return std::nullopt;
  NtxHeader from;
  from.expression = keyText;
  from.unique = unique;
  from.version = 0;
  return take(path, true, from, format, table);
}

}  // namespace plat
