// The keys of a rebuild, held flat and sorted once.
//
// Keys are evaluated once per record into one contiguous buffer (record i's
// key at i * keySize). Sorting never calls the collation per comparison: each
// key is transformed once into its collation ranks (one byte per key byte,
// since a code page's weights are 256 distinct values at most), so that two
// keys compare with memcmp; the first eight rank bytes ride along with the
// entry number as an integer prefix, which settles most comparisons without
// touching the key buffer. Equal keys keep ascending record order.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/table/codepage.h"
#include "platform/table/ntx_build.h"

namespace plat {

class NtxKeyTable {
 public:
  explicit NtxKeyTable(int keySize) : keySize_(static_cast<std::size_t>(keySize)) {}

  void reserve(std::size_t count) {
    keys_.reserve(count * keySize_);
    recNos_.reserve(count);
  }
  // Room for one more key of record `recNo`; the caller fills keySize bytes.
  std::uint8_t* append(std::uint32_t recNo) {
    recNos_.push_back(recNo);
    keys_.resize(keys_.size() + keySize_);
    return keys_.data() + keys_.size() - keySize_;
  }

  std::size_t count() const { return recNos_.size(); }
  std::size_t keySize() const { return keySize_; }
  const std::uint8_t* key(std::size_t i) const { return keys_.data() + i * keySize_; }
  std::uint32_t recNo(std::size_t i) const { return recNos_[i]; }

 private:
  std::size_t keySize_;
  std::vector<std::uint8_t> keys_;
  std::vector<std::uint32_t> recNos_;
};

// Entry indexes of `keys` in key order: by collation ranks of `page` when
// `collate` (character keys), else by bytes; then by record number (the
// table's entries are appended in record order). With `unique`, only the first
// record of each key value stays.
std::vector<std::uint32_t> ntxSortKeys(const NtxKeyTable& keys, bool collate, CodePage page, bool unique);

// The sorted entries as the tree writer reads them.
class NtxSortedEntries : public NtxEntries {
 public:
  NtxSortedEntries(const NtxKeyTable& keys, const std::vector<std::uint32_t>& order)
      : keys_(keys), order_(order) {}
  std::size_t count() const override { return order_.size(); }
  const std::uint8_t* key(std::size_t i) const override { return keys_.key(order_[i]); }
  std::uint32_t recNo(std::size_t i) const override { return keys_.recNo(order_[i]); }

 private:
  const NtxKeyTable& keys_;
  const std::vector<std::uint32_t>& order_;
};

}  // namespace plat
