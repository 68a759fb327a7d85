#include "platform/table/append_from.h"

#include <algorithm>
#include <cstring>

#include "platform/base/error.h"
#include "platform/table/numfmt.h"
#include "platform/table/short_bytes.h"

namespace plat {

namespace {

enum class Carry {
  Text,    // C into C: the bytes, cut or blank-padded
  Number,  // N/F into N/F of the same length and decimals: the bytes when canonical
  Memo,    // M into M: the text, through a buffer
  Value,   // anything else: read as a value, written as a field write stores it
};

Carry carryOf(const FieldDesc& from, const FieldDesc& to) {
  bool numeric = (from.type == 'N' || from.type == 'F') && (to.type == 'N' || to.type == 'F');
  if (from.type == 'C' && to.type == 'C') return Carry::Text;
  if (numeric && from.len == to.len && from.dec == to.dec) return Carry::Number;
  if (from.type == 'M' && to.type == 'M') return Carry::Memo;
  return Carry::Value;
}

struct FieldMap {
  std::size_t source;
  std::size_t target;
  Carry carry;
};

std::vector<FieldMap> mapByName(const DbfTable& target, const DbfTable& source) {
  std::vector<FieldMap> maps;
  for (std::size_t s = 0; s < source.fieldCount(); ++s) {
    int t = target.fieldIndex(source.field(s).name);
    if (t < 0) continue;
    std::size_t ti = static_cast<std::size_t>(t);
    maps.push_back({s, ti, carryOf(source.field(s), target.field(ti))});
  }
  return maps;
}

// Stores the fields that need no value; false for a field that does.
bool putStored(DbfTable& target, std::size_t t, const DbfField& sf, const std::uint8_t* rec, Carry carry,
               std::uint8_t* out) {
  const FieldDesc& to = target.layout().fields[t].desc;
  switch (carry) {
    case Carry::Text: {
      std::size_t n = static_cast<std::size_t>(std::min(sf.desc.len, to.len));
      copyShort(out, rec + sf.offset, n);
      fillShort(out + n, ' ', static_cast<std::size_t>(to.len) - n);
      return true;
    }
    case Carry::Number:
      if (!canonicalFieldNumber(rec + sf.offset, sf.desc.len, sf.desc.dec)) return false;
      copyShort(out, rec + sf.offset, static_cast<std::size_t>(to.len));
      return true;
    case Carry::Memo:
    case Carry::Value:
      return false;
  }
  return false;
}

}  // namespace

void appendFrom(DbfTable& target, DbfTable& source) {
  if (target.readOnly()) raise(ErrorKind::IOError, "the table is open read-only", "__DBAPP", target.path());
  std::vector<FieldMap> maps = mapByName(target, source);
  const DbfLayout& to = target.layout();
  const DbfLayout& from = source.layout();
  std::vector<std::uint8_t> image(to.recordLength);
  // Per map entry, kept across records: the memo text of an M into M field,
  // the value of a field that goes into a memo field from another type.
  std::vector<std::string> texts(maps.size());
  std::vector<Value> memoValues(maps.size());
  std::vector<std::size_t> memos;  // map entries that go into memo fields, in map order

  for (std::uint32_t r = 1; r <= source.recCount(); ++r) {
    source.goTo(r);
    if (source.isDeleted()) continue;
    try {
      std::memset(image.data(), ' ', image.size());
      memos.clear();
      const std::uint8_t* rec = source.currentRecord();
      for (std::size_t k = 0; k < maps.size(); ++k) {
        const FieldMap& m = maps[k];
        const DbfField& sf = from.fields[m.source];
        const DbfField& tf = to.fields[m.target];
        std::uint8_t* out = image.data() + tf.offset;
        if (putStored(target, m.target, sf, rec, m.carry, out)) continue;
        if (m.carry == Carry::Memo) {
          source.memoTextInto(m.source, texts[k]);
          memos.push_back(k);
        } else if (tf.desc.type == 'M') {
          memoValues[k] = source.fieldValue(m.source);
          memos.push_back(k);
        } else {
          target.encodeField(m.target, source.fieldValue(m.source), out);
        }
      }
      // Memo texts last, once everything else has fitted: a value that does not
      // fit must not leave texts behind for a record that is never appended.
      for (std::size_t k : memos)
        if (maps[k].carry != Carry::Memo && !memoValues[k].isChr())
          target.encodeField(maps[k].target, memoValues[k], image.data() + to.fields[maps[k].target].offset);
      for (std::size_t k : memos) {
        std::uint8_t* out = image.data() + to.fields[maps[k].target].offset;
        if (maps[k].carry == Carry::Memo)
          target.encodeMemoText(maps[k].target, texts[k], out);
        else
          target.encodeField(maps[k].target, memoValues[k], out);
      }
    } catch (const RuntimeError& e) {
      ErrorInfo info = e.info();
      info.description = "record " + std::to_string(r) + " of " + source.path() + ": " + info.description;
      info.operation = "__DBAPP";
      throw RuntimeError(std::move(info));
    }
    target.appendRecord(image.data());
  }
}

void readMemoTexts(DbfTable& source, const FieldTargets& targets, std::vector<std::string>& texts) {
  const DbfLayout& from = source.layout();
  if (texts.size() < from.fields.size()) texts.resize(from.fields.size());
  for (std::size_t i = 0; i < from.fields.size() && i < targets.size(); ++i)
    if (targets[i] != 0 && from.fields[i].desc.type == 'M') source.memoTextInto(i, texts[i]);
}

namespace {

// One source field as putFieldsMapped stores it when its bytes cannot simply go over.
void putOneField(DbfTable& target, DbfTable& source, const std::vector<std::string>& texts, std::size_t i,
                 std::size_t t, const std::uint8_t* rec, std::uint8_t* record) {
  const DbfField& sf = source.layout().fields[i];
  const DbfField& tf = target.layout().fields[t];
  std::uint8_t* out = record + tf.offset;
  if (putStored(target, t, sf, rec, carryOf(sf.desc, tf.desc), out)) return;
  if (sf.desc.type == 'M') {
    if (tf.desc.type == 'M')
      target.encodeMemoText(t, texts[i], out);
    else
      target.encodeField(t, Value::chr(texts[i]), out);
  } else {
    target.encodeField(t, source.fieldValue(i), out);
  }
}

// A carry's steps, worked out once for a pair of open tables and a target
// list: consecutive source fields that go to consecutive target fields of the
// same type and length (characters, or numbers of the same decimals) form one
// run whose bytes go over in one copy, when its numbers are canonical; every
// other carried field is a step of its own. Steps keep source field order.
struct CarryStep {
  std::size_t first = 0, last = 0;  // source fields
  std::size_t target = 0;           // of `first`; the run's others follow it
  std::uint32_t from = 0, to = 0, bytes = 0;
  bool run = false;
  bool numbers = false;
};

struct CarryPlan {
  std::uint64_t sourceOpen = 0, targetOpen = 0;
  FieldTargets targets;
  std::vector<CarryStep> steps;
  std::size_t handled = 0;
};

CarryPlan makePlan(const DbfTable& target, const DbfTable& source, const FieldTargets& targets) {
  CarryPlan plan;
  plan.sourceOpen = source.openNumber();
  plan.targetOpen = target.openNumber();
  plan.targets = targets;
  const DbfLayout& from = source.layout();
  const DbfLayout& to = target.layout();
  const std::size_t count = std::min(from.fields.size(), targets.size());
  plan.handled = count;
  for (std::size_t i = 0; i < count; ++i) {
    if (targets[i] == 0) continue;
    if (targets[i] < 0 || static_cast<std::size_t>(targets[i]) > to.fields.size()) {
      plan.handled = i;
      break;
    }
    const std::size_t t = static_cast<std::size_t>(targets[i] - 1);
    const DbfField& sf = from.fields[i];
    const DbfField& tf = to.fields[t];
    const Carry carry = carryOf(sf.desc, tf.desc);
    const bool asBytes = (carry == Carry::Text && sf.desc.len == tf.desc.len) || carry == Carry::Number;
    CarryStep* last = plan.steps.empty() ? nullptr : &plan.steps.back();
    if (asBytes && last && last->run && last->last + 1 == i && last->target + (i - last->first) == t &&
        last->from + last->bytes == sf.offset && last->to + last->bytes == tf.offset) {
      last->last = i;
      last->bytes += static_cast<std::uint32_t>(sf.desc.len);
      last->numbers = last->numbers || carry == Carry::Number;
      continue;
    }
    CarryStep step;
    step.first = step.last = i;
    step.target = t;
    step.run = asBytes;
    step.numbers = carry == Carry::Number;
    step.from = sf.offset;
    step.to = tf.offset;
    step.bytes = static_cast<std::uint32_t>(sf.desc.len);
    plan.steps.push_back(step);
  }
  return plan;
}

const CarryPlan& planFor(const DbfTable& target, const DbfTable& source, const FieldTargets& targets) {
  static CarryPlan plan;
  if (plan.sourceOpen != source.openNumber() || plan.targetOpen != target.openNumber() || plan.targets != targets)
    plan = makePlan(target, source, targets);
  return plan;
}

bool numbersCanonical(const DbfLayout& from, const CarryStep& run, const std::uint8_t* rec) {
  for (std::size_t i = run.first; i <= run.last; ++i) {
    const FieldDesc& f = from.fields[i].desc;
    if ((f.type == 'N' || f.type == 'F') && !canonicalFieldNumber(rec + from.fields[i].offset, f.len, f.dec))
      return false;
  }
  return true;
}

}  // namespace

std::size_t putFieldsMapped(DbfTable& target, DbfTable& source, const std::vector<std::string>& texts,
                            const FieldTargets& targets) {
  const CarryPlan& plan = planFor(target, source, targets);
  const DbfLayout& from = source.layout();
  const std::uint8_t* rec = source.currentRecord();
  std::uint8_t* record = target.recordForWrite("FIELDPUT");
  for (const CarryStep& step : plan.steps) {
    if (step.run && (!step.numbers || numbersCanonical(from, step, rec))) {
      std::memcpy(record + step.to, rec + step.from, step.bytes);
      continue;
    }
    for (std::size_t i = step.first; i <= step.last; ++i)
      putOneField(target, source, texts, i, step.target + (i - step.first), rec, record);
  }
  return plan.handled;
}

}  // namespace plat
