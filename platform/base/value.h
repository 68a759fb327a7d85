// The dynamic value that crosses the platform's interfaces: a field's value, a
// key expression's result, a control property, a record image.
//
// Character values are byte strings in whatever code page the table or the tool
// holds them (no translation ever happens here). A numeric value carries the
// width and decimals that the runtime needs for STR() defaults and field
// writes: a value read from an N field carries the field's length and decimals;
// a computed value has width -1 ("not from a field").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace plat {

// A calendar date as a day number (days since 4713 BC, as Julian day numbers
// count them); 0 is the empty date.
struct Date {
  std::int32_t julian = 0;
  bool empty() const { return julian == 0; }
  static Date fromYmd(int year, int month, int day);  // empty when invalid
  void toYmd(int& year, int& month, int& day) const;   // 0,0,0 for the empty date
  std::string dtos() const;                            // "YYYYMMDD", 8 blanks when empty
  static Date fromDtos(const std::string& s);          // empty on blanks or invalid text
  friend bool operator==(Date a, Date b) { return a.julian == b.julian; }
};

struct Number {
  double value = 0;
  int width = -1;    // -1: computed, STR() uses its default width
  int decimals = 0;
};

class Value;
using Array = std::vector<Value>;

class Value {
 public:
  enum class Type { Nil, Character, Numeric, Date, Logical, Array };

  Value() = default;
  static Value chr(std::string bytes) { Value v; v.v_ = std::move(bytes); return v; }
  static Value num(double n, int width = -1, int decimals = 0) { Value v; v.v_ = Number{n, width, decimals}; return v; }
  static Value date(Date d) { Value v; v.v_ = d; return v; }
  static Value logical(bool b) { Value v; v.v_ = b; return v; }
  static Value array(Array items) { Value v; v.v_ = std::make_shared<Array>(std::move(items)); return v; }

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isNil() const { return type() == Type::Nil; }
  bool isChr() const { return type() == Type::Character; }
  bool isNum() const { return type() == Type::Numeric; }
  bool isDate() const { return type() == Type::Date; }
  bool isLogical() const { return type() == Type::Logical; }
  bool isArray() const { return type() == Type::Array; }

  // Accessors; calling one on a value of another type is a TypeMismatch error.
  const std::string& chr() const;
  const Number& number() const;
  double num() const { return number().value; }
  Date date() const;
  bool logical() const;
  const Array& array() const;
  Array& array();

  // The xBase type letter: "C", "N", "D", "L", "A", or "U" for nil.
  char typeLetter() const;

 private:
  std::variant<std::monostate, std::string, Number, Date, bool, std::shared_ptr<Array>> v_;
};

}  // namespace plat
