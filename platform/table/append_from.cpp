#include "platform/table/append_from.h"

#include <cstring>
#include <vector>

#include "platform/base/error.h"

namespace plat {

namespace {

enum class Carry {
  Text,    // C into C: the bytes, cut or blank-padded
  Number,  // N/F into N/F of the same length and decimals: the bytes when canonical
  Value,   // anything else: read as a value, written as a field write stores it
};

struct FieldMap {
  std::size_t source;
  std::size_t target;
  Carry carry;
};

bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// True when the bytes are exactly what a field write of their value stores:
// right-aligned, no leading zeros, a '-' only before a non-zero value, and for
// dec > 0 the point with exactly dec digits. Such bytes can be carried as they are.
bool canonicalNumber(const std::uint8_t* p, int len, int dec) {
  int i = 0;
  while (i < len && p[i] == ' ') ++i;
  if (i == len) return false;
  bool negative = p[i] == '-';
  if (negative) ++i;
  int intStart = i;
  while (i < len && isDigit(p[i])) ++i;
  int intDigits = i - intStart;
  if (intDigits == 0 || (intDigits > 1 && p[intStart] == '0')) return false;
  bool nonZero = false;
  for (int k = intStart; k < i; ++k) nonZero = nonZero || p[k] != '0';
  if (dec > 0) {
    if (i != len - dec - 1 || p[i] != '.') return false;
    for (++i; i < len; ++i) {
      if (!isDigit(p[i])) return false;
      nonZero = nonZero || p[i] != '0';
    }
  }
  if (i != len) return false;
  return !negative || nonZero;
}

std::vector<FieldMap> mapByName(const DbfTable& target, const DbfTable& source) {
  std::vector<FieldMap> maps;
  for (std::size_t s = 0; s < source.fieldCount(); ++s) {
    int t = target.fieldIndex(source.field(s).name);
    if (t < 0) continue;
    const FieldDesc& from = source.field(s);
    const FieldDesc& to = target.field(static_cast<std::size_t>(t));
    Carry carry = Carry::Value;
    bool numeric = (from.type == 'N' || from.type == 'F') && (to.type == 'N' || to.type == 'F');
    if (from.type == 'C' && to.type == 'C') carry = Carry::Text;
    else if (numeric && from.len == to.len && from.dec == to.dec) carry = Carry::Number;
    maps.push_back({s, static_cast<std::size_t>(t), carry});
  }
  return maps;
}

}  // namespace

void appendFrom(DbfTable& target, DbfTable& source) {
  if (target.readOnly()) raise(ErrorKind::IOError, "the table is open read-only", "__DBAPP", target.path());
  std::vector<FieldMap> maps = mapByName(target, source);
  const DbfLayout& to = target.layout();
  const DbfLayout& from = source.layout();
  std::vector<std::uint8_t> image(to.recordLength);
  std::vector<std::pair<std::size_t, Value>> memos;

  for (std::uint32_t r = 1; r <= source.recCount(); ++r) {
    source.goTo(r);
    if (source.isDeleted()) continue;
    try {
      std::memset(image.data(), ' ', image.size());
      memos.clear();
      const std::uint8_t* rec = source.currentRecord();
      for (const FieldMap& m : maps) {
        const DbfField& sf = from.fields[m.source];
        const DbfField& tf = to.fields[m.target];
        std::uint8_t* out = image.data() + tf.offset;
        if (m.carry == Carry::Text) {
          std::size_t n = static_cast<std::size_t>(std::min(sf.desc.len, tf.desc.len));
          std::memcpy(out, rec + sf.offset, n);
          continue;
        }
        if (m.carry == Carry::Number && canonicalNumber(rec + sf.offset, sf.desc.len, sf.desc.dec)) {
          std::memcpy(out, rec + sf.offset, static_cast<std::size_t>(tf.desc.len));
          continue;
        }
        Value v = source.fieldValue(m.source);
        if (tf.desc.type == 'M')
          memos.emplace_back(m.target, std::move(v));
        else
          target.encodeField(m.target, v, out);
      }
      // Memo texts last, once everything else has fitted: a value that does not
      // fit must not leave texts behind for a record that is never appended.
      for (auto& [t, v] : memos)
        if (!v.isChr()) target.encodeField(t, v, image.data() + to.fields[t].offset);
      for (auto& [t, v] : memos) target.encodeField(t, v, image.data() + to.fields[t].offset);
    } catch (const RuntimeError& e) {
      ErrorInfo info = e.info();
      info.description = "record " + std::to_string(r) + " of " + source.path() + ": " + info.description;
      info.operation = "__DBAPP";
      throw RuntimeError(std::move(info));
    }
    target.appendRecord(image.data());
  }
}

}  // namespace plat
